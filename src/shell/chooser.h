// The file chooser and the radio-group index shared by the dialogs.
#pragma once

#include "platform/win.h"

// Shows the File Open chooser for filter (pairs of description and pattern,
// each followed by the text's last character), opening in szDirName. 1 with
// the full path in result (80 bytes) and its directory in szDirName; 0 with
// both unchanged.
int OpenFileName(char* result, const char* filter);
// Position, from 0 at first, of the first checked button of first..last; 1 if none.
int CheckR(HWND dlg, int first, int last);
