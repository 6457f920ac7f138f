// The Options dialog: the six Max entries and the equipment file's path.
#include <cstdio>

#include "shell/options.h"
#include "settings/settings.h"
#include "shell/app.h"
#include "shell/chooser.h"

LimPair OptLim[6];

namespace {

// Every value is tested before anything is stored; 0 and the first box
// that fails otherwise.
bool TestAll(HWND dlg, long values[6])
{
    for (int k = 0; k < 6; ++k) {
        // At most seven characters count, read like atol.
        char buf[8];
        GetDlgItemText(dlg, 102 + k, buf, sizeof buf);
        const long v = Atol7(buf);
        if (v > static_cast<long>(OptLim[k].max) || v < static_cast<long>(OptLim[k].min)) {
            MessageBox(dlg, "Illegal Value!", "Error", MB_OK | MB_ICONEXCLAMATION);
            SetFocus(GetDlgItem(dlg, 102 + k));
            return false;
        }
        values[k] = v;
    }
    return true;
}

} // namespace

int Option(HWND owner)
{
    return static_cast<int>(DialogBox(hInst, "Options", owner, OPTDLGPROC));
}

INT_PTR CALLBACK OPTDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        RequireControls(dlg, {1, 2, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111,
                              112, 113, 114});
        for (int k = 0; k < 6; ++k)
            OptLim[k] = {kFieldMax[k], 0};
        for (int k = 0; k < 6; ++k) {
            SetDlgItemText(dlg, 102 + k, MaxArr[k]);
            CheckDlgButton(dlg, 109 + k, MaxTrue[k] ? BST_CHECKED : BST_UNCHECKED);
        }
        SetDlgItemText(dlg, 101, szEqpName);
        return TRUE;
    }
    if (msg != WM_COMMAND)
        return FALSE;
    switch (GET_WM_COMMAND_ID(wParam, lParam)) {
    case 1: {
        long values[6];
        if (!TestAll(dlg, values))
            return TRUE;
        for (int k = 0; k < 6; ++k)
            MaxTrue[k] = IsDlgButtonChecked(dlg, 109 + k) == BST_CHECKED ? 1 : 0;
        for (int k = 0; k < 6; ++k)
            std::snprintf(MaxArr[k], sizeof MaxArr[k], "%ld", values[k]);
        GetDlgItemText(dlg, 101, szEqpName, sizeof szEqpName);
        EndDialog(dlg, 1);
        return TRUE;
    }
    case 2:
        EndDialog(dlg, 0);
        return TRUE;
    case 108: {
        char path[80] = "";
        if (OpenFileName(path, "Rizirev (*.eqp)|*.eqp|"))
            SetDlgItemText(dlg, 101, path);
        return FALSE;
    }
    }
    return FALSE;
}
