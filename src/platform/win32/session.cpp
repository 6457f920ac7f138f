// The end of the desktop session: the reason the program keeps it from
// ending, in the program's 8-bit text.
#include "platform/win.h"

BOOL ShutdownBlockReasonCreate(HWND wnd, const char* reason)
{
    wchar_t wide[256];
    if (!MultiByteToWideChar(CP_ACP, 0, reason, -1, wide, 256))
        return FALSE;
    return ::ShutdownBlockReasonCreate(wnd, wide);
}
