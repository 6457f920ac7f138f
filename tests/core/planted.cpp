// A library planted beside a test program, under a name of its own: a
// program that searches its own folder for libraries loads it.
#include <windows.h>

extern "C" __declspec(dllexport) int Planted()
{
    return 1;
}
