// The program's entry on Windows: the common controls up (version 6, as the
// manifest asks), the program's name taken, the command line in the
// program's code page, then the program's own WINMAIN.
#include "platform/win.h"

#include <string>

namespace {

// Whether the command line holds more than the program's own name.
bool HasArguments(const wchar_t* line)
{
    if (!line)
        return false;
    if (*line == L'"') {
        ++line;
        while (*line && *line != L'"')
            ++line;
        if (*line)
            ++line;
    } else {
        while (*line && *line != L' ' && *line != L'\t')
            ++line;
    }
    while (*line == L' ' || *line == L'\t')
        ++line;
    return *line != 0;
}

// The game given on the command line ("Open with", a file dropped on the
// program) in the ANSI code page, in quotes; empty without one, or for a
// path the code page cannot hold, which is told first. (The system's own
// ANSI command line would hold a '?' or a look-alike letter there.)
std::string CommandLine()
{
    const wchar_t* whole = GetCommandLineW();
    using Split = LPWSTR*(WINAPI*)(LPCWSTR, int*);
    const Split split = HasArguments(whole) ? ShellFunction<Split>("CommandLineToArgvW") : nullptr;
    int count = 0;
    LPWSTR* args = split ? split(whole, &count) : nullptr;
    if (!args)
        return std::string();
    std::string line;
    if (count >= 2 && args[1][0]) {
        std::wstring full(32768, L'\0');
        const DWORD n = GetFullPathNameW(args[1], static_cast<DWORD>(full.size()), full.data(), nullptr);
        full.resize(n > 0 && n < full.size() ? n : 0);
        if (full.empty())
            full = args[1];
        std::string ansi, unusable;
        if (ToAnsiExactly(full.c_str(), -1, &ansi, &unusable))
            line = '"' + ansi + '"';
        else
            TellUnusablePath(nullptr, full.c_str(), unusable);
    }
    LocalFree(args);
    return line;
}

} // namespace

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR, int show)
{
    SearchSystemLibrariesOnly();
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    // The editor that owns this mutex is the running one; it owns it from
    // before its main window exists until it ends, so that two editors
    // started at the same moment do not both run. A later start is told of
    // it as a previous instance, and finds its window.
    HANDLE running = CreateMutexA(nullptr, FALSE, "Local\\REDAR Tvk Edit");
    HINSTANCE prev = nullptr;
    if (running) {
        const DWORD got = WaitForSingleObject(running, 0);
        if (got != WAIT_OBJECT_0 && got != WAIT_ABANDONED)
            prev = inst;
    }
    const std::string cmdLine = CommandLine();
    return WINMAIN(inst, prev, cmdLine.c_str(), show);
}
