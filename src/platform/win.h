// The window-system calls the dialog procedures are written against. On
// Windows they are the real USER32, KERNEL32, GDI32 and COMDLG32 functions in
// their ANSI forms (platform/win32/win32.h); on Linux the dialog layer
// carries them out on Qt 6 Widgets (platform/qt/qtwin.h). The procedures are the
// same source for both.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#if defined(_WIN32)
#include "platform/win32/win32.h"
#else
#include "platform/qt/qtwin.h"
#endif

// WM_COMMAND as Win32 packs it: the control id in the low word of wParam,
// the notification code in its high word, the control's window in lParam.
// (Windows 3.1 had the id alone in wParam and the code in the high word of
// lParam.) Both editions pack it this way; procedures unpack it only with
// these, as programs ported from 16 to 32 bits did.
#ifndef GET_WM_COMMAND_ID
#define GET_WM_COMMAND_ID(wp, lp) (static_cast<void>(lp), static_cast<int>(LOWORD(wp)))
#define GET_WM_COMMAND_HWND(wp, lp) (static_cast<void>(wp), reinterpret_cast<HWND>(lp))
#define GET_WM_COMMAND_CMD(wp, lp) (static_cast<void>(lp), static_cast<WORD>(HIWORD(wp)))
#define GET_WM_COMMAND_MPS(id, hwnd, cmd) \
    static_cast<WPARAM>(MAKELONG(static_cast<WORD>(id), static_cast<WORD>(cmd))), reinterpret_cast<LPARAM>(hwnd)
#endif

// Puts the focus on a control of a dialog as the dialog manager does for
// the keyboard (WM_NEXTDLGCTL): the default push button's look follows the
// focus, and an edit box's text is selected, so that typing replaces it.
// SetFocus alone would leave the look on the button the player pressed,
// while Enter runs the dialog's default.
inline void GotoDlgCtrl(HWND dlg, HWND ctl)
{
    SendMessage(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(ctl), TRUE);
}

// Fails loudly (a message naming the template and the id, then the program
// ends) unless every id is a control of the dialog. Procedures call it while
// handling WM_INITDIALOG with every id they use.
void RequireControls(HWND dlg, std::initializer_list<int> ids);
// Ends the program at once, exit code 3, after telling why (on the error
// output and in a message box): a template missing or damaged, or not the
// one its procedure needs, is a fault of the program, not of the player's
// files. why is UTF-8.
[[noreturn]] void Die(const std::string& why);

// The file's name within path, without its folders, as the system shows
// it (by the system's own rules: in a double-byte code page a separator's
// byte may be half of a letter).
const char* BaseName(const char* path);

// Defined by the program: its entry point, called by the layer's main() or
// WinMain.
int WINMAIN(HINSTANCE inst, HINSTANCE prev, const char* cmdLine, int show);
