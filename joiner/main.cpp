#include <cstdio>
int main() { std::puts("Tovrin: the window is not built yet."); return 0; }
