// Save and the side switch, with the save-time position check.
#pragma once

#include "platform/win.h"

// 1 when every listed unit of strength above 0 lies on the map; otherwise
// reports the last failing one in the list, selects and shows it, stores its
// index into *index and returns 0.
int TestLim(HWND dlg, int16_t* index);
void CmdSave(HWND dlg);    // IDC_SAVE
void CmdSwitch(HWND dlg);  // IDC_SIDE
