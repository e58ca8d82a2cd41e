#include <cstdio>
int main() { std::puts("Kardel: the window is not built yet."); return 0; }
