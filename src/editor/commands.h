// The editing commands of the main dialog: Max, Max all, Delete, Replace and
// the class radios of the Replace list; and the commands that open the
// sub-dialogs. Each tests its own guard (LOAD, EQP) and does nothing when it fails.
#pragma once

#include "platform/win.h"

void CmdMax(HWND dlg);                        // IDC_MAX
void CmdMaxAll(HWND dlg);                     // IDC_MAXALL
void CmdDelete(HWND dlg);                     // IDC_DELETE
void CmdReplace(HWND dlg);                    // IDC_REPLACE
void CmdReplaceList(HWND dlg, WORD notify);   // IDC_REPLACEMENTS
void CmdClassRadio(HWND dlg);                 // IDC_INFANTRY to IDC_SHOW_ALL
void CmdChange(HWND dlg);                     // IDC_CHANGE, Transport dialog
void CmdInfo(HWND dlg);                       // IDC_INFO, Information dialog
void CmdView(HWND dlg);                       // IDC_VIEW, View Statistics
void CmdOptions(HWND dlg);                    // IDC_OPTIONS, Options
