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
        SendDlgItemMessage(dlg, IDC_UNITS, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
        ShowUnitAt(dlg, rec);
        // The focus goes to the box once it shows the unit, so that its
        // text is selected.
        GotoDlgCtrl(dlg, GetDlgItem(dlg, failBox));
        *index = static_cast<int16_t>(i);
        return 0;
    }
    return 1;
}

namespace {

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

// The questions of a Save, each with No as its default: a newer game
// written by another program is not overwritten unasked, nor a file that
// the last Save left part written, and a copy that cannot be kept is the
// player's decision. true for Yes.
bool AskBeforeSave(HWND dlg, SaveQuestion question, const std::string& copy, WriteFailure why)
{
    char text[480];
    switch (question) {
    case SaveQuestion::ChangedOnDisk:
        std::snprintf(text, sizeof text,
                      "%s\nhas changed on disk since it was loaded.\n\n"
                      "Overwrite it with the edited game?",
                      szFileName);
        break;
    case SaveQuestion::LastSaveFailed:
        std::snprintf(text, sizeof text,
                      "The last Save of\n%s\nfailed part way: the saved game on disk may be damaged.\n\n"
                      "Overwrite it with the edited game?",
                      szFileName);
        break;
    case SaveQuestion::NoCopy:
        std::snprintf(text, sizeof text,
                      "Cannot keep a copy of the saved game as\n%s:\n%s\n\n"
                      "Save over %s without a copy?",
                      copy.c_str(), WriteFailureText(why), szFileName);
        break;
    }
    return MessageBox(dlg, text, "Note", MB_YESNO | MB_DEFBUTTON2 | MB_ICONEXCLAMATION) == IDYES;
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
    const SaveOutcome done = SaveOver([dlg](SaveQuestion question, const std::string& copy, WriteFailure why) {
        return AskBeforeSave(dlg, question, copy, why);
    });
    if (done == SaveOutcome::Failed)
        TellSaveFailed(dlg);
    else if (done == SaveOutcome::Saved)
        EditsGone();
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
