// Save and the side switch. Both take over the boxes, prestige included,
// and then test every listed unit's stored position against the map size,
// since units the user never selected may stand off the map.
#include "editor/savecmd.h"

#include <cstdio>
#include <string>

#include "editor/limits/limits.h"
#include "editor/state.h"
#include "editor/tvkedit.h"
#include "files/fileio.h"
#include "files/savegame.h"
#include "resource.h"

int TestLim(HWND dlg, int16_t* index)
{
    for (int i = UnitCount(dlg) - 1; i >= 0; --i) {
        const uint16_t rec = PosArr[i];
        if (GetUnitByte(rec, U_STRENGTH) == 0)
            continue;
        // Coordinates are read as signed bytes: 128 to 255 always fail. The
        // minimum is not tested here, so 0 passes.
        int failBox = 0;
        const int x = static_cast<int8_t>(GetUnitByte(rec, U_X));
        const int y = static_cast<int8_t>(GetUnitByte(rec, U_Y));
        if (x < 0 || x > Lim[6].max)
            failBox = IDC_XCOORD;
        else if (y < 0 || y > Lim[7].max)
            failBox = IDC_YCOORD;
        if (!failBox)
            continue;
        MessageBox(dlg, "Illegal Value!\n", "Error", MB_OK | MB_ICONEXCLAMATION);
        SetFocus(GetDlgItem(dlg, failBox));
        SendDlgItemMessage(dlg, IDC_UNITS, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
        ShowUnitAt(dlg, rec);
        *index = static_cast<int16_t>(i);
        return 0;
    }
    return 1;
}

namespace {

// Only a regular file that may still be read can hold a newer game to
// protect. A path that is gone or unreadable, or that now names a folder, a
// FIFO or a device, can never take the game: Save then reports why it
// cannot write there, without asking first. The open never blocks (a FIFO
// opens at once), and the facts are those of what was opened.
bool MayHoldNewerGame(const char* path)
{
    FileHandle file = OpenRegular(path);
    if (file == kNoFile)
        return false;
    CloseFile(file);
    return true;
}

// Takes over the nine boxes and tests the positions; 0 when the command
// must stop. What the write-back stored stays in the image either way.
int TakeOverBoxes(HWND dlg)
{
    long values[9];
    if (!TestBoxes(dlg, 8, values))
        return 0;
    WriteBack(dlg, values, true);
    if (!TestLim(dlg, &CurIdx)) {
        CurPos = PosArr[CurIdx];
        return 0;
    }
    return 1;
}

// Before the first Save over the loaded game, what the file holds is kept
// in "<file>.bak" beside it; when that cannot be done the player decides
// whether to save without it. 0 when Save must not go on.
int KeepCopyFirst(HWND dlg)
{
    if (!BackupDue())
        return 1;
    WriteFailure why = WriteFailure::None;
    if (KeepBackup(&why))
        return 1;
    const std::string copy = BackupName();
    char text[480];
    std::snprintf(text, sizeof text,
                  "Cannot keep a copy of the saved game as\n%s:\n%s\n\n"
                  "Save over %s without a copy?",
                  copy.c_str(), WriteFailureText(why), szFileName);
    if (MessageBox(dlg, text, "Note", MB_YESNO | MB_DEFBUTTON2 | MB_ICONEXCLAMATION) != IDYES)
        return 0;
    SkipBackup();
    return 1;
}

void TellSaveFailed(HWND dlg)
{
    std::string text = std::string("Cannot save ") + szFileName + ":\n" + FileErrorText(LastFileError);
    // A write that failed after it had changed the file leaves it part new,
    // part old: the player must know, and where the game as it was is kept.
    if (SaveDamaged()) {
        text += "\n\nThe saved game on disk may be damaged.";
        if (BackupKept())
            text += " The copy from before,\n" + BackupName() + ",\nholds the game as it was.";
        else
            text += " No copy of it was kept.";
        text += "\n\nThe edits are kept: Save again once the cause is put right.";
    }
    MessageBox(dlg, text.c_str(), "Error", MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

void CmdSave(HWND dlg)
{
    if (!LOAD || !TakeOverBoxes(dlg))
        return;
    // A newer game written by another program is not overwritten unasked,
    // and when it is, the copy is made again from it: it is never lost.
    const bool onDisk = MayHoldNewerGame(szFileName);
    if (onDisk && DiskChanged()) {
        char text[240];
        std::snprintf(text, sizeof text,
                      "%s\nhas changed on disk since it was loaded.\n\n"
                      "Overwrite it with the edited game?",
                      szFileName);
        if (MessageBox(dlg, text, "Note", MB_YESNO | MB_DEFBUTTON2 | MB_ICONEXCLAMATION) != IDYES)
            return;
        BackupAgain();
    }
    // A file that is gone or cannot be read has nothing to copy; Save then
    // tells why it cannot write there.
    if (onDisk && !KeepCopyFirst(dlg))
        return;
    if (!Save()) {
        TellSaveFailed(dlg);
        return;
    }
    EditsSaved();
}

void CmdSwitch(HWND dlg)
{
    if (!LOAD || !TakeOverBoxes(dlg))
        return;
    AXIS = 1 - AXIS;
    ShowSide(dlg);
    // The button names the side the next switch shows.
    SetDlgItemText(dlg, IDC_SIDE, AXIS ? "Allies >>" : "Axis >>");
    SetCaption(dlg);
}
