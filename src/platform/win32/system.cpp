// The Windows layer's own helpers around the system: the session-end reason
// in the program's 8-bit text, system libraries loaded on first use, and the
// few calls of the shell's library the program makes, loaded only when a
// game comes from outside (the library and what it pulls in would slow
// every start).
#include "platform/win.h"

#include <string>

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

FARPROC ShellProc(const char* name)
{
    static HMODULE dll = SystemLibrary("shell32.dll");
    return dll ? GetProcAddress(dll, name) : nullptr;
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
    static const Query query = ShellFunction<Query>("DragQueryFileA");
    return query ? query(drop, index, buf, size) : 0;
}

UINT DragQueryFileW(HDROP drop, UINT index, wchar_t* buf, UINT size)
{
    using Query = UINT(WINAPI*)(HDROP, UINT, LPWSTR, UINT);
    static const Query query = ShellFunction<Query>("DragQueryFileW");
    return query ? query(drop, index, buf, size) : 0;
}

void DragFinish(HDROP drop)
{
    using Finish = void(WINAPI*)(HDROP);
    static const Finish finish = ShellFunction<Finish>("DragFinish");
    if (finish)
        finish(drop);
}
