// Files dropped on a window: the few calls of the shell's library the
// program makes, loaded only when a game comes from outside (the library
// and what it pulls in would slow every start), and the check of the
// dropped path's characters.
#include "platform/win.h"

#include <string>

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

bool DropIsUsable(HWND dlg, HDROP drop)
{
    const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
    if (length == 0)
        return true;
    std::wstring path(length + 1, L'\0');
    DragQueryFileW(drop, 0, path.data(), length + 1);
    path.resize(length);
    std::string ansi, unusable;
    if (ToAnsiExactly(path.c_str(), -1, &ansi, &unusable))
        return true;
    DragFinish(drop);
    TellUnusablePath(dlg, path.c_str(), unusable);
    return false;
}
