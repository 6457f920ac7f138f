// The program's entry on Windows: the common controls up (version 6, as the
// manifest asks), then the program's own WINMAIN. Also the layer's own
// helpers around the system: the session-end reason in the program's 8-bit
// text, and system libraries loaded on first use.
#include "platform/win.h"

#include <string>

int WINAPI WinMain(HINSTANCE inst, HINSTANCE prev, LPSTR cmdLine, int show)
{
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    return WINMAIN(inst, prev, cmdLine, show);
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
