// The program's entry on Windows: the common controls up (version 6, as the
// manifest asks), the program's name taken, the command line in the
// program's code page, then the program's own WINMAIN. Also the layer's own
// helpers around the system: the session-end reason in the program's 8-bit
// text, system libraries loaded on first use, and the few calls of the
// shell's library the program makes, loaded only when a game comes from
// outside (the library and what it pulls in would slow every start).
#include "platform/win.h"

#include <string>

namespace {

// The shell library's function called name, loaded at its first use.
template <class F> F Shell(const char* name)
{
    static HMODULE dll = SystemLibrary("shell32.dll");
    return dll ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(dll, name))) : nullptr;
}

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
    const Split split = HasArguments(whole) ? Shell<Split>("CommandLineToArgvW") : nullptr;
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

BOOL ShutdownBlockReasonCreate(HWND wnd, const char* reason)
{
    wchar_t wide[256];
    if (!MultiByteToWideChar(CP_ACP, 0, reason, -1, wide, 256))
        return FALSE;
    return ::ShutdownBlockReasonCreate(wnd, wide);
}

HMODULE SystemLibrary(const char* name)
{
    char dir[MAX_PATH];
    const UINT n = GetSystemDirectoryA(dir, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return nullptr;
    const std::string path = std::string(dir, n) + "\\" + name;
    return LoadLibraryA(path.c_str());
}

// A window with WS_EX_ACCEPTFILES takes files dropped on it, which is all
// the shell's DragAcceptFiles does.
void DragAcceptFiles(HWND wnd, BOOL accept)
{
    const LONG_PTR ex = GetWindowLongPtrA(wnd, GWL_EXSTYLE);
    SetWindowLongPtrA(wnd, GWL_EXSTYLE, accept ? (ex | WS_EX_ACCEPTFILES) : (ex & ~LONG_PTR(WS_EX_ACCEPTFILES)));
}

UINT DragQueryFile(HDROP drop, UINT index, char* buf, UINT size)
{
    using Query = UINT(WINAPI*)(HDROP, UINT, LPSTR, UINT);
    static const Query query = Shell<Query>("DragQueryFileA");
    return query ? query(drop, index, buf, size) : 0;
}

UINT DragQueryFileW(HDROP drop, UINT index, wchar_t* buf, UINT size)
{
    using Query = UINT(WINAPI*)(HDROP, UINT, LPWSTR, UINT);
    static const Query query = Shell<Query>("DragQueryFileW");
    return query ? query(drop, index, buf, size) : 0;
}

void DragFinish(HDROP drop)
{
    using Finish = void(WINAPI*)(HDROP);
    static const Finish finish = Shell<Finish>("DragFinish");
    if (finish)
        finish(drop);
}
