// System libraries the program loads itself, when first needed: from the
// system folder only. The program's own folder is often one anybody may
// write to (Downloads, C:\TvkEdit), so neither a library nor anything it
// pulls in is ever searched there.
#include "platform/win.h"

#include <string>

void SearchSystemLibrariesOnly()
{
    // Windows 8 and later, and Windows 7 with its update KB2533623.
    using SetDirs = BOOL(WINAPI*)(DWORD);
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    const auto set =
        kernel ? reinterpret_cast<SetDirs>(reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")))
               : nullptr;
    if (set)
        set(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

HMODULE SystemLibrary(const char* name)
{
    // The library and what it needs, from the system folder alone.
    if (HMODULE dll = LoadLibraryExA(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32))
        return dll;
    if (GetLastError() != ERROR_INVALID_PARAMETER)
        return nullptr;
    // A system without the search flags: at least the library itself from
    // the system folder.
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
