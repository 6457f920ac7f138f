// The main editor dialog "Tarvok2" and the procedures its commands share.
#pragma once

#include "platform/win.h"

int TvkEdit(HWND owner);
// The main editor dialog while it is open, else null.
extern HWND hDlgEdit;
// The desktop session asks to end (WM_QUERYENDSESSION to the main window
// wnd): 1 when nothing unsaved stands in the way, or when the player, asked
// where the platform allows it, agrees to discard the edits. Otherwise 0,
// with a reason that names the game given to the system; the dialog and
// its edits stay as they are.
int MayEndSession(HWND wnd, LPARAM lParam);
// The editor is asked to close from outside: WM_CLOSE to the main window
// (the system's task list, taskkill, an installer closing programs) or to
// the main dialog (its title bar's close, Alt+F4, the taskbar's "Close
// window", the window manager). With the main dialog open it ends as at
// Exit: unsaved edits are asked about first, and No keeps them; while
// anything of the editor asks the player (a command's own dialog, chooser
// or message box, or this question itself), nothing happens (ending that
// loop would end the main dialog's under it).
// true when the main dialog was open, false when there was none.
bool CloseEditor();
// The edits were saved or discarded: nothing keeps the session from ending
// now, and the file that kept them goes.
void EditsGone();
// While edits are unsaved (pending), the main window asks the system to
// hold the session's end, with the reason "Unsaved edits in <file name>";
// once none are, it withdraws that.
void HoldEndForEdits(bool pending);
INT_PTR CALLBACK TVKDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
// true when nothing unsaved is loaded, or the player agrees to discard it.
bool MayDiscard(HWND dlg);
// Reads path as the game, shows it, or tells why it cannot be loaded.
void LoadAndShow(HWND dlg, const char* path);
// The games loaded so far in this run (LoadAndShow's that succeeded).
unsigned GamesLoaded();

// Fills the unit list and PosArr with the used slots of side (what the list
// held before is cleared), selects entry 0.
void Add2List(HWND dlg, int side);
// Number of units in the unit list (PosArr entries in use).
int UnitCount(HWND dlg);
// Boxes IDC_EXPERIENCE to IDC_YCOORD and IDC_TRANSPORT from the record at CurPos.
void ShowUnit(HWND dlg);
// Box IDC_TRANSPORT: the transport name of the record at rec (nothing while EQP is 0).
void ShowTrans(HWND dlg, uint16_t rec);
// Box IDC_PRESTIGE: the prestige of the shown side.
void ShowPrestige(HWND dlg);
// Tests boxes IDC_EXPERIENCE .. IDC_EXPERIENCE + last; on the first failure shows "Illegal Value!",
// focuses that box and returns 0. values receives the accepted numbers.
int TestBoxes(HWND dlg, int last, long values[9]);
// Stores the tested values into the record at CurPos (when a unit is
// listed) and, with prestige, the prestige of the shown side.
void WriteBack(HWND dlg, const long values[9], bool prestige);
// Caption: the title followed by " - Axis" or " - Allies".
void SetCaption(HWND dlg);

// Boxes IDC_EXPERIENCE to IDC_YCOORD and IDC_TRANSPORT from the record at rec (TestLim shows a unit
// before it becomes the selected one).
void ShowUnitAt(HWND dlg, uint16_t rec);
// Refills the unit list with the side AXIS, selects its first unit and shows
// it and the side's prestige. While the side has no unit, boxes IDC_EXPERIENCE to IDC_YCOORD
// and IDC_TRANSPORT are emptied and disabled.
void ShowSide(HWND dlg);
// 1 when a loaded game holds changes no Save has written: in the image, or
// typed into the boxes (their texts differ from what showing the selected
// unit and the prestige would put there).
int EditsPending(HWND dlg);
// The flags and selection at program start (AXIS 1, LOAD 0, EQP 1, CurPos 0, CurIdx 0).
void ResetEditorState();
