// The program's entry on Windows: the common controls up (version 6, as the
// manifest asks), then the program's own WINMAIN.
#include "platform/win.h"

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
