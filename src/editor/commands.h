// The editing commands of the main dialog: Max, Max all, Delete, Replace and
// the class radios of the Replace list; and the commands that open the
// sub-dialogs. Each tests its own guard (LOAD, EQP) and does nothing when it fails.
#pragma once

#include "platform/win.h"

void CmdMax(HWND dlg);                        // 113
void CmdMaxAll(HWND dlg);                     // 133
void CmdDelete(HWND dlg);                     // 118
void CmdReplace(HWND dlg);                    // 111
void CmdReplaceList(HWND dlg, WORD notify);   // 117
void CmdClassRadio(HWND dlg);                 // 120 to 131
void CmdChange(HWND dlg);                     // 114, Transport dialog
void CmdInfo(HWND dlg);                       // 134, Information dialog
void CmdView(HWND dlg);                       // 135, View Statistics
void CmdOptions(HWND dlg);                    // 132, Options
