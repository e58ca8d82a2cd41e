#include "splitter/ui/WindowProgram.h"

// The splitter's window, started by the kardel program with its arguments.
int main(int argc, char* argv[])
{
    return kardel::runWindowProgram(argc, argv);
}
