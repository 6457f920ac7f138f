// The Linux edition of the window-system calls: declared here, carried out
// by the dialog layer on Qt 6 Widgets. Included through platform/win.h.
//
// Every text crossing this interface is 8-bit text in the Western Windows
// code page (cp1252), zero-terminated, exactly as the game's files hold it;
// the layer converts to and from what the widgets show.
#pragma once

#include <cstdint>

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
using ULONG_PTR = uintptr_t;
using DWORD_PTR = uintptr_t;
using UINT_PTR = uintptr_t;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

using INT_PTR = intptr_t;
using HICON = void*;
using HCURSOR = void*;
using HBRUSH = void*;
using HGDIOBJ = void*;
using HMENU = void*;

#define CALLBACK

// A dialog procedure: answers WM_INITDIALOG (lParam is the creation
// parameter) and WM_COMMAND (packed as Win32 packs it, see win.h).
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
// A window procedure, for the program's one main window.
using WNDPROCFN = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

enum : UINT {
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_SETREDRAW = 0x000B,
    WM_CLOSE = 0x0010,
    WM_QUERYENDSESSION = 0x0011,
    WM_QUIT = 0x0012,
    WM_ENDSESSION = 0x0016,
    WM_NEXTDLGCTL = 0x0028,
    WM_COPYDATA = 0x004A,
    WM_INITDIALOG = 0x0110,
    WM_COMMAND = 0x0111,
    WM_TIMER = 0x0113,
    WM_DROPFILES = 0x0233,
};

enum : UINT { DM_GETDEFID = 0x0400, DM_SETDEFID = 0x0401 };
enum : WORD { DC_HASDEFID = 0x534B };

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
    LB_INITSTORAGE = 0x01A8,
};
constexpr LRESULT LB_ERR = -1;

enum : WORD { BN_CLICKED = 0, LBN_SELCHANGE = 1, LBN_DBLCLK = 2, EN_CHANGE = 0x0300 };

enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

enum : UINT {
    MB_OK = 0x0000,
    MB_YESNO = 0x0004,
    MB_ICONEXCLAMATION = 0x0030,
    MB_DEFBUTTON2 = 0x0100,
};

enum : UINT { BST_UNCHECKED = 0, BST_CHECKED = 1 };

enum : UINT { CS_VREDRAW = 0x0001, CS_HREDRAW = 0x0002 };
enum : DWORD {
    WS_OVERLAPPEDWINDOW = 0x00CF0000,
    WS_CLIPCHILDREN = 0x02000000,
    WS_VISIBLE = 0x10000000,
};
enum : int { WHITE_BRUSH = 0 };

constexpr WORD LOWORD(uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr DWORD MAKELONG(WORD lo, WORD hi) { return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16); }
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return MAKELONG(lo, hi); }
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return static_cast<LPARAM>(MAKELONG(lo, hi)); }
// A resource named by its number.
inline const char* MAKEINTRESOURCE(int id)
{
    return reinterpret_cast<const char*>(static_cast<uintptr_t>(static_cast<WORD>(id)));
}
#define IDC_ARROW MAKEINTRESOURCE(32512)

// ---- modal dialogs ----------------------------------------------------------

// Runs the template named templ (looked up regardless of case) modally over
// owner, with proc as its procedure, and returns the value given to
// EndDialog. A template that cannot be found or is damaged stops the
// program with a message naming it.
INT_PTR DialogBox(HINSTANCE inst, const char* templ, HWND owner, DLGPROC proc);
INT_PTR DialogBoxParam(HINSTANCE inst, const char* templ, HWND owner, DLGPROC proc, LPARAM param);
// Ends the dialog once the current message has been handled.
BOOL EndDialog(HWND dlg, INT_PTR result);

// Sent to a dialog: runs its procedure at once and returns what it answered.
// What the procedure leaves (answers FALSE to), the dialog manager answers:
// WM_NEXTDLGCTL moves the focus to the control in wParam (lParam TRUE), or
// to the next tab stop (lParam FALSE, wParam 0; the previous one, wParam not
// 0), as Tab does: the default push button's look goes to a push button that
// takes the focus and back to the dialog's default button otherwise, and an
// edit box's text is selected. DM_GETDEFID answers MAKELONG(id, DC_HASDEFID)
// for the dialog's default button (the template's DEFPUSHBUTTON, or the id
// DM_SETDEFID gave in wParam), 0 when it has none.
// Sent to a list box: carries out the list operation (LB_*); LB_ADDSTRING and
// LB_INSERTSTRING take the text in lParam, LB_GETTEXT writes into the buffer
// in lParam (which must hold LB_GETTEXTLEN + 1 bytes).
// WM_SETREDRAW to a list box: with FALSE in wParam the list is not repainted
// (its items and selection still change), with TRUE it is repainted once.
// LB_INITSTORAGE answers the number of items there is room for; Qt's list
// makes room as items come.
LRESULT SendMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendDlgItemMessage(HWND dlg, int id, UINT msg, WPARAM wParam, LPARAM lParam);
// SendMessage that gives up on a program that does not answer: for the
// running program's window (FindWindow), the answer of that program's main
// window comes back in *result within timeout ms; TRUE when it came, FALSE
// (and 0 in *result) when it did not.
enum : UINT { SMTO_ABORTIFHUNG = 0x0002 };
LRESULT SendMessageTimeout(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeout,
                           DWORD_PTR* result);
// Queues the message; it is handled once the running message loop takes it.
BOOL PostMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

// ---- controls --------------------------------------------------------------

HWND GetDlgItem(HWND dlg, int id);
struct RECT {
    LONG left, top, right, bottom;
};
// Marks rect of the window (all of it when null) for repainting.
BOOL InvalidateRect(HWND wnd, const RECT* rect, BOOL erase);
// Copies at most max - 1 characters and a terminating zero; returns the
// number of characters copied.
int GetDlgItemText(HWND dlg, int id, char* buf, int max);
void SetDlgItemText(HWND dlg, int id, const char* text);
void SetWindowText(HWND wnd, const char* text);
// Moves the focus only, as on Windows: the default look stays where it was.
// Dialogs move the focus with WM_NEXTDLGCTL (GotoDlgCtrl).
HWND SetFocus(HWND wnd);
HWND GetFocus();
BOOL EnableWindow(HWND wnd, BOOL enable);
void CheckDlgButton(HWND dlg, int id, UINT check);
void CheckRadioButton(HWND dlg, int first, int last, int check);
UINT IsDlgButtonChecked(HWND dlg, int id);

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

// ---- files dropped on a dialog ------------------------------------------------

// The files of one drop, in the program's 8-bit text. A drop of files from
// the desktop on a dialog that accepts them comes to its procedure as
// WM_DROPFILES, posted, with the drop in wParam, a path the code page
// cannot hold too (DropIsUsable refuses it).
struct DropFiles;
using HDROP = DropFiles*;
void DragAcceptFiles(HWND wnd, BOOL accept);
// index 0xFFFFFFFF: the number of files. buf null: the length of file
// index's path. Else copies at most size - 1 characters of it and a zero
// into buf and returns the number copied.
UINT DragQueryFile(HDROP drop, UINT index, char* buf, UINT size);
// The drop is used up: its handle is no longer valid.
void DragFinish(HDROP drop);
// false, once the player has been told in a message box owned by dlg and
// the drop is finished, when the path of the drop's first file (the one the
// program takes) has a character the code page cannot hold. The dialog's
// own drop handler asks it, so that the message is one of the dialog's.
bool DropIsUsable(HWND dlg, HDROP drop);

// ---- the main window and the program ---------------------------------------

struct WNDCLASS {
    UINT style;
    WNDPROCFN lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    const char* lpszMenuName;
    const char* lpszClassName;
};

// The program's icon (resource 1 is the only one), a cursor, a stock brush.
// The icon of the class becomes the icon of every dialog.
HICON LoadIcon(HINSTANCE inst, const char* name);
HCURSOR LoadCursor(HINSTANCE inst, const char* name);
HGDIOBJ GetStockObject(int object);

BOOL RegisterClass(const WNDCLASS* cls);
// Creates the main window of a registered class: an owner for dialogs that
// is never seen while they run. WM_CREATE is sent to its procedure before
// CreateWindow returns. Returns null when the class is unknown. Style,
// place and size are those of a window that is never shown.
HWND CreateWindow(const char* cls, const char* title, DWORD style, int x, int y, int cx, int cy,
                  HWND parent, HMENU menu, HINSTANCE inst, void* param);
LRESULT DefWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Data handed to another program's window with WM_COPYDATA (lParam points
// to it): the receiver reads it while the message is handled.
struct COPYDATASTRUCT {
    ULONG_PTR dwData;
    DWORD cbData;
    void* lpData;
};
// The main window of the same program already running for this user from
// this program folder, or null.
HWND FindWindow(const char* cls, const char* title);
// The window's dialog that was active last (the window itself here).
HWND GetLastActivePopup(HWND wnd);
// Brings a window to the front; for the running program's window, asks that
// program to bring its dialog forward.
BOOL SetForegroundWindow(HWND wnd);

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// The main message loop: GetMessage waits for the quit message (the only
// message the program's main window is ever left to take) and answers 0
// with it, its code in wParam.
BOOL GetMessage(MSG* msg, HWND wnd, UINT first, UINT last);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
void PostQuitMessage(int code);
// Waits ms milliseconds.
void Sleep(DWORD ms);
// Ends the program at once with code (only at the end of a desktop session).
[[noreturn]] void ExitProcess(UINT code);

// ---- timers -----------------------------------------------------------------

// Called at each tick in place of WM_TIMER when given to SetTimer.
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
// Every elapse ms, until KillTimer, the window's procedure gets WM_TIMER
// with id in wParam (from the event loop, as a posted message comes; a
// dialog's modal loop and a message box's deliver it too). A timer of the
// same window and id is set anew: its time starts again. id, or 0 when no
// window is given (timers without a window are not kept here).
UINT_PTR SetTimer(HWND wnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
// Stops the timer; FALSE when the window has no timer of that id.
BOOL KillTimer(HWND wnd, UINT_PTR id);

// ---- the end of the desktop session -----------------------------------------

// When the session manager asks whether the session may end (Qt's commit-data
// request), the main window gets WM_QUERYENDSESSION; TRUE lets the session
// end, FALSE cancels it. When the session ends with a signal (SIGTERM,
// SIGHUP, SIGINT), it gets WM_ENDSESSION (TRUE) from the event loop that
// runs, and the program ends with 0 after it. MayAskAtEndSession(lParam) tells whether the
// program may ask the player first (the session manager allowed it).
BOOL MayAskAtEndSession(LPARAM lParam);
// The reason the program gives while it keeps the session from ending: the
// desktop portal is asked to hold the logout for it (where the desktop
// ends programs instead of asking them), at once and without waiting for
// an answer; a second reason replaces the first, Destroy withdraws it.
// Where no portal answers, the reason is only kept.
BOOL ShutdownBlockReasonCreate(HWND wnd, const char* reason);
BOOL ShutdownBlockReasonDestroy(HWND wnd);
