// The file chooser and the radio-group index shared by the dialogs.
#pragma once

#include "platform/win.h"

// Shows the File Open chooser for filter (pairs of description and pattern,
// each followed by the text's last character), opening in szDirName. 1 with
// the full path in result (80 bytes) and its directory in szDirName; 0 with
// both unchanged.
int OpenFileName(char* result, const char* filter);

// While one stands, the chooser that OpenFileName shows is dlg's: it opens
// over dlg, modal to it, as Windows opens a chooser over its owner. The
// dialog whose command asks for a file sets one around the call.
class ChooserOwner {
public:
    explicit ChooserOwner(HWND dlg);
    ~ChooserOwner();
    ChooserOwner(const ChooserOwner&) = delete;
    ChooserOwner& operator=(const ChooserOwner&) = delete;

private:
    HWND previous_;
};
// Position, from 0 at first, of the first checked button of first..last; 1 if none.
int CheckR(HWND dlg, int first, int last);
