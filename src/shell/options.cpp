// The Options dialog: the six Max entries and the equipment file's path.
#include <cstdio>

#include "shell/options.h"
#include "settings/settings.h"
#include "shell/app.h"
#include "shell/chooser.h"
#include "resource.h"

LimPair OptLim[6];

namespace {

// Every value is tested before anything is stored; 0 and the first box
// that fails otherwise.
bool TestAll(HWND dlg, long values[6])
{
    // The index k ties everything together: the six box ids must be consecutive, in the order of
    // OptLim, kFieldMax, MaxArr and MaxTrue.
    for (int k = 0; k < 6; ++k) {
        // At most seven characters count, read like atol.
        char buf[8];
        GetDlgItemText(dlg, IDC_OPT_EXPERIENCE + k, buf, sizeof buf);
        const long v = Atol7(buf);
        // The casts keep the comparison signed, so a negative entry falls below a minimum of 0.
        if (v > static_cast<long>(OptLim[k].max) || v < static_cast<long>(OptLim[k].min)) {
            MessageBox(dlg, "Illegal Value!", "Error", MB_OK | MB_ICONEXCLAMATION);
            GotoDlgCtrl(dlg, GetDlgItem(dlg, IDC_OPT_EXPERIENCE + k));
            return false;
        }
        values[k] = v;
    }
    return true;
}

} // namespace

// Returns 1 after OK and 0 after Cancel, the values the procedure hands to EndDialog.
int Option(HWND owner)
{
    return static_cast<int>(DialogBox(hInst, "Options", owner, OPTDLGPROC));
}

INT_PTR CALLBACK OPTDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        RequireControls(dlg, {IDOK, IDCANCEL, IDC_OPT_PATH, IDC_OPT_EXPERIENCE, IDC_OPT_STRENGTH,
                              IDC_OPT_FUEL, IDC_OPT_AMMO, IDC_OPT_ENTRENCHMENT, IDC_OPT_MOVES, IDC_OPT_BROWSE,
                              IDC_OPT_MAX_EXPERIENCE, IDC_OPT_MAX_STRENGTH, IDC_OPT_MAX_FUEL,
                              IDC_OPT_MAX_AMMO, IDC_OPT_MAX_ENTRENCHMENT, IDC_OPT_MAX_MOVES});
        for (int k = 0; k < 6; ++k)
            OptLim[k] = {kFieldMax[k], 0};
        for (int k = 0; k < 6; ++k) {
            SetDlgItemText(dlg, IDC_OPT_EXPERIENCE + k, MaxArr[k]);
            CheckDlgButton(dlg, IDC_OPT_MAX_EXPERIENCE + k, MaxTrue[k] ? BST_CHECKED : BST_UNCHECKED);
        }
        SetDlgItemText(dlg, IDC_OPT_PATH, szEqpName);
        return TRUE;
    }
    if (msg != WM_COMMAND)
        return FALSE;
    switch (GET_WM_COMMAND_ID(wParam, lParam)) {
    case IDOK: {
        long values[6];
        // A refused value leaves the dialog open, with the settings untouched and the focus in the
        // failing box.
        if (!TestAll(dlg, values))
            return TRUE;
        for (int k = 0; k < 6; ++k)
            MaxTrue[k] = IsDlgButtonChecked(dlg, IDC_OPT_MAX_EXPERIENCE + k) == BST_CHECKED ? 1 : 0;
        // The text is made anew from the number, so an entry of "007" is stored as "7".
        for (int k = 0; k < 6; ++k)
            std::snprintf(MaxArr[k], sizeof MaxArr[k], "%ld", values[k]);
        GetDlgItemText(dlg, IDC_OPT_PATH, szEqpName, sizeof szEqpName);
        EndDialog(dlg, 1);
        return TRUE;
    }
    // Nothing needs undoing: edits stay in the controls until OK copies them to the settings.
    case IDCANCEL:
        EndDialog(dlg, 0);
        return TRUE;
    case IDC_OPT_BROWSE: {
        char path[80] = "";
        // Must stand until OpenFileName returns, so that the chooser opens over this dialog. If
        // the chooser is cancelled, the path box keeps its text.
        const ChooserOwner owner(dlg);
        if (OpenFileName(path, "Rizirev (*.eqp)|*.eqp|"))
            SetDlgItemText(dlg, IDC_OPT_PATH, path);
        return FALSE;
    }
    }
    return FALSE;
}
