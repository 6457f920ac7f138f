// The dialog layer: the small set of window-system calls the dialog
// procedures are written against, carried out on Qt 6 Widgets.
//
// Every text crossing this interface is 8-bit text in the Western Windows
// code page (cp1252), zero-terminated, exactly as the game's files hold it;
// the layer converts to and from what the widgets show.
#pragma once

#include <cstdint>
#include <initializer_list>

class QWidget;

using HWND = QWidget*;
using HINSTANCE = void*;
using BOOL = int;
using UINT = unsigned int;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// A dialog procedure: answers WM_INITDIALOG (lParam is the creation
// parameter) and WM_COMMAND (wParam is the control id, the high word of
// lParam the notification code).
using DLGPROC = BOOL (*)(HWND, UINT, WPARAM, LPARAM);
// A window procedure, for the program's one main window.
using WNDPROCFN = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

enum : UINT {
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_CLOSE = 0x0010,
    WM_QUERYENDSESSION = 0x0011,
    WM_QUIT = 0x0012,
    WM_INITDIALOG = 0x0110,
    WM_COMMAND = 0x0111,
};

enum : UINT {
    LB_ADDSTRING = 0x0180,
    LB_INSERTSTRING = 0x0181,
    LB_DELETESTRING = 0x0182,
    LB_RESETCONTENT = 0x0184,
    LB_SETCURSEL = 0x0186,
    LB_GETCURSEL = 0x0188,
    LB_GETTEXT = 0x0189,
    LB_GETTEXTLEN = 0x018A,
    LB_GETCOUNT = 0x018B,
};
constexpr LRESULT LB_ERR = -1;

enum : WORD { BN_CLICKED = 0, LBN_SELCHANGE = 1, LBN_DBLCLK = 2 };

enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

enum : UINT {
    MB_OK = 0x0000,
    MB_YESNO = 0x0004,
    MB_ICONEXCLAMATION = 0x0030,
    MB_DEFBUTTON2 = 0x0100,
};

enum : UINT { BST_UNCHECKED = 0, BST_CHECKED = 1 };

constexpr WORD LOWORD(LPARAM v) { return static_cast<WORD>(static_cast<uintptr_t>(v) & 0xFFFF); }
constexpr WORD HIWORD(LPARAM v) { return static_cast<WORD>((static_cast<uintptr_t>(v) >> 16) & 0xFFFF); }
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return static_cast<LPARAM>(static_cast<uint32_t>(lo) | (static_cast<uint32_t>(hi) << 16)); }

// ---- modal dialogs ----------------------------------------------------------

// Runs the template named templ (looked up regardless of case) modally over
// owner, with proc as its procedure, and returns the value given to
// EndDialog. A template that cannot be found or is damaged stops the
// program with a message naming it.
int DialogBox(HINSTANCE inst, const char* templ, HWND owner, DLGPROC proc);
int DialogBoxParam(HINSTANCE inst, const char* templ, HWND owner, DLGPROC proc, LPARAM param);
// Ends the dialog once the current message has been handled.
void EndDialog(HWND dlg, int result);

// Sent to a dialog: runs its procedure at once and returns what it answered.
// Sent to a list box: carries out the list operation (LB_*); LB_ADDSTRING and
// LB_INSERTSTRING take the text in lParam, LB_GETTEXT writes into the buffer
// in lParam (which must hold LB_GETTEXTLEN + 1 bytes).
LRESULT SendMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendDlgItemMessage(HWND dlg, int id, UINT msg, WPARAM wParam, LPARAM lParam);
// Queues the message; it is handled once the running message loop takes it.
BOOL PostMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

// ---- controls --------------------------------------------------------------

HWND GetDlgItem(HWND dlg, int id);
// Copies at most max - 1 characters and a terminating zero; returns the
// number of characters copied.
int GetDlgItemText(HWND dlg, int id, char* buf, int max);
void SetDlgItemText(HWND dlg, int id, const char* text);
void SetWindowText(HWND wnd, const char* text);
HWND SetFocus(HWND wnd);
HWND GetFocus();
BOOL EnableWindow(HWND wnd, BOOL enable);
void CheckDlgButton(HWND dlg, int id, UINT check);
void CheckRadioButton(HWND dlg, int first, int last, int check);
UINT IsDlgButtonChecked(HWND dlg, int id);

// Fails loudly (a message naming the template and the id, then the program
// ends) unless every id is a control of the dialog. Procedures call it while
// handling WM_INITDIALOG with every id they use.
void RequireControls(HWND dlg, std::initializer_list<int> ids);

// A modal message box owned by owner, with caption and text as given.
// MB_ICONEXCLAMATION shows the exclamation icon; MB_OK gives one OK button
// (returns IDOK), MB_YESNO gives Yes and No (returns IDYES or IDNO, No is the
// default with MB_DEFBUTTON2).
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);

// ---- the File Open chooser ------------------------------------------------

enum : DWORD { OFN_PATHMUSTEXIST = 0x0800, OFN_FILEMUSTEXIST = 0x1000 };

struct OPENFILENAME {
    DWORD lStructSize = 0;
    HWND hwndOwner = nullptr;
    // Pairs of zero-terminated description and pattern, ended by an empty string.
    const char* lpstrFilter = nullptr;
    DWORD nFilterIndex = 0;
    char* lpstrFile = nullptr;
    DWORD nMaxFile = 0;
    char* lpstrFileTitle = nullptr;
    DWORD nMaxFileTitle = 0;
    const char* lpstrInitialDir = nullptr;
    DWORD Flags = 0;
    WORD nFileOffset = 0;
};

// Shows the chooser; on a choice writes the full path into lpstrFile and the
// position of the file name in it into nFileOffset and returns 1. Returns 0
// when cancelled or when the path does not fit in nMaxFile.
BOOL GetOpenFileName(OPENFILENAME* ofn);

// ---- the main window and the program ---------------------------------------

struct WNDCLASS {
    UINT style = 0;
    WNDPROCFN lpfnWndProc = nullptr;
    HINSTANCE hInstance = nullptr;
    const char* lpszClassName = nullptr;
};

BOOL RegisterClass(const WNDCLASS* cls);
// Creates the main window of a registered class: an owner for dialogs that
// is never seen while they run. WM_CREATE is sent to its procedure before
// CreateWindow returns. Returns null when the class is unknown.
HWND CreateWindow(const char* cls, const char* title);
// Another running program's main window of that class, or null.
HWND FindWindow(const char* cls, const char* title);
void PostQuitMessage(int code);
// Runs the main message loop until the quit message; returns its code.
int RunMessageLoop();

// The full path of the running program's file (see module.h).
#include "platform/module.h"

// Defined by the program: its entry point, called by the layer's main().
// prev is non-null when the same program already runs (same user, same
// program folder).
int WINMAIN(HINSTANCE inst, HINSTANCE prev, const char* cmdLine, int show);

// The program's icon, set on every dialog.
void SetProgramIcon(const char* resourcePath);
