// System libraries the program loads itself, when first needed: from the
// system folder only, never from beside the program.
#include "platform/win.h"

#include <string>

HMODULE SystemLibrary(const char* name)
{
    char dir[MAX_PATH];
    const UINT n = GetSystemDirectoryA(dir, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return nullptr;
    const std::string path = std::string(dir, n) + "\\" + name;
    return LoadLibraryA(path.c_str());
}

FARPROC ShellProc(const char* name)
{
    static HMODULE dll = SystemLibrary("shell32.dll");
    return dll ? GetProcAddress(dll, name) : nullptr;
}
