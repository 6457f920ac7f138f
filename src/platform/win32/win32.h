// The Windows edition of the window-system calls: the real USER32, KERNEL32,
// GDI32 and COMDLG32 functions in their ANSI forms. Included through
// platform/win.h. Only three calls are the layer's own, because the program
// asks more of them than Windows does by itself: DialogBox and
// DialogBoxParam build the dialog from the program's template text, and
// GetOpenFileName refuses a path that would not fit the caller's buffer.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
// The program's main window procedure keeps the name it has always had,
// WNDPROC, which the procedure's own source shares with the Linux edition;
// Windows uses that name for the type of such a procedure, so while the
// system's headers are read their type is called Win32WndProc instead.
#define WNDPROC Win32WndProc
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#undef WNDPROC

#undef DialogBox
#undef DialogBoxParam
#undef GetOpenFileName

// Runs the template named templ (resources/<templ>.dlg, looked up regardless
// of case) modally over owner, with proc as its procedure, and returns the
// value given to EndDialog. A template that cannot be found or is damaged
// stops the program with a message naming it. Every dialog carries the
// program's icon.
INT_PTR DialogBox(HINSTANCE inst, const char* templ, HWND owner, DLGPROC proc);
INT_PTR DialogBoxParam(HINSTANCE inst, const char* templ, HWND owner, DLGPROC proc, LPARAM param);

// The system's File Open chooser, modal to hwndOwner or, without one, to the
// program's active window. A chosen path that does not fit in
// nMaxFile is refused with a message, and the chooser opens again in the
// same folder, instead of failing as if cancelled.
BOOL GetOpenFileName(OPENFILENAMEA* ofn);

// ---- the code page of the program's 8-bit text (codepage.cpp) ---------------

// The wide text (length characters, -1 up to its zero) in the ANSI code
// page in *out; false when it holds a character the page cannot hold, the
// first of which is then given in *unusable (UTF-8, when asked for).
#include <string>
bool ToAnsiExactly(const wchar_t* text, int length, std::string* out, std::string* unusable);
// The same in code page codePage (1252, 1250, 932, 65001 for UTF-8, ...),
// converted by convert (the system's WideCharToMultiByte unless told).
using WideToBytes = int(WINAPI*)(UINT, DWORD, LPCWCH, int, LPSTR, int, LPCCH, LPBOOL);
bool ToCodePageExactly(UINT codePage, const wchar_t* text, int length, std::string* out, std::string* unusable,
                       WideToBytes convert = ::WideCharToMultiByte);
// Tells the player, in a message box owned by owner, that path cannot be
// used for the character given (UTF-8).
void TellUnusablePath(HWND owner, const wchar_t* path, const std::string& character);
// The file's name within path (in code page codePage): what follows the
// last '\', '/' or ':' that is a character of its own (BaseName's rule).
const char* BaseNameIn(UINT codePage, const char* path);

// ---- files dropped on a window (drop.cpp) ------------------------------------

// Files dropped on a window: the shell's calls, loaded from the system's
// shell library at their first use (the library and what it pulls in would
// slow every start); DragAcceptFiles sets WS_EX_ACCEPTFILES, as the
// shell's does.
DECLARE_HANDLE(HDROP);
void DragAcceptFiles(HWND wnd, BOOL accept);
UINT DragQueryFile(HDROP drop, UINT index, char* buf, UINT size);
UINT DragQueryFileW(HDROP drop, UINT index, wchar_t* buf, UINT size);
void DragFinish(HDROP drop);

// false, once the player has been told in a message box owned by dlg and
// the drop is finished, when the path of the drop's first file (the one the
// program takes) has a character the code page cannot hold. The dialog's
// own drop handler asks it, so that the message is one of the dialog's.
bool DropIsUsable(HWND dlg, HDROP drop);

// ---- the end of the desktop session (session.cpp) ----------------------------

// Windows asks no program to talk to the player while the session ends: a
// program that must keep it from ending refuses WM_QUERYENDSESSION and gives
// its reason, which the system shows on its own screen.
inline BOOL MayAskAtEndSession(LPARAM)
{
    return FALSE;
}
// The reason in the program's 8-bit text (the ANSI code page), beside the
// system's wide form.
BOOL ShutdownBlockReasonCreate(HWND wnd, const char* reason);

// ---- system libraries (libraries.cpp) ----------------------------------------

// Before anything else runs: the libraries the system loads for the
// program's own (and what those pull in) are searched in the system folder
// only, never in the program's folder.
void SearchSystemLibrariesOnly();
// A system library loaded when it is first needed, from the system folder
// only, never from beside the program; null when it cannot be loaded.
HMODULE SystemLibrary(const char* name);
// A function of the shell's library (shell32.dll, loaded at the first
// call), null when it cannot be had.
FARPROC ShellProc(const char* name);
template <class F> F ShellFunction(const char* name)
{
    return reinterpret_cast<F>(reinterpret_cast<void*>(ShellProc(name)));
}
