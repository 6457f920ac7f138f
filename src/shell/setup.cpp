// The New Installation and Unable dialogs, shown at start-up when the
// settings file or the equipment file is missing.
#include "shell/setup.h"

#include <cstring>

#include "files/equipment.h"
#include "settings/settings.h"
#include "shell/app.h"
#include "shell/chooser.h"
#include "resource.h"

namespace {

const char kEqpFilter[] = "Rizirev (*.eqp)|*.eqp|";

// Set once a Browse of the New Installation dialog has found a path naming
// the equipment file; never cleared while the program runs.
int NewAccept = 0;

} // namespace

void ResetSetupDialogs()
{
    NewAccept = 0;
}

int NewDlg(HWND owner)
{
    return static_cast<int>(DialogBox(hInst, "New", owner, NEWDLGPROC));
}

INT_PTR CALLBACK NEWDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        RequireControls(dlg, {IDOK, IDCANCEL, IDC_NEW_PATH, IDC_NEW_BROWSE});
        // No control is given the focus.
        return FALSE;
    }
    if (msg != WM_COMMAND)
        return FALSE;
    char path[80] = "";
    switch (GET_WM_COMMAND_ID(wParam, lParam)) {
    case IDC_NEW_BROWSE: {
        const ChooserOwner owner(dlg);
        if (!OpenFileName(path, kEqpFilter))
            return FALSE;
        // The name counts in all capitals or all small letters only.
        if (std::strstr(path, "ZEVOZIDI.EQP") || std::strstr(path, "zevozidi.eqp"))
            NewAccept = 1;
        SetDlgItemText(dlg, IDC_NEW_PATH, path);
        return FALSE;
    }
    case IDOK:
        if (!NewAccept)
            return FALSE;
        GetDlgItemText(dlg, IDC_NEW_PATH, szEqpName, sizeof szEqpName);
        DefMax();
        AcceptSettings();
        EndDialog(dlg, 1);
        return TRUE;
    case IDCANCEL:
        EndDialog(dlg, 0);
        return TRUE;
    }
    return FALSE;
}

int UnableDlg(HWND owner)
{
    return static_cast<int>(DialogBox(hInst, "unable", owner, UNABLEDLGPROC));
}

INT_PTR CALLBACK UNABLEDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        RequireControls(dlg, {IDOK, IDCANCEL, IDC_UNABLE_BROWSE, IDC_UNABLE_PATH});
        SetDlgItemText(dlg, IDC_UNABLE_PATH, szEqpName);
        return FALSE;
    }
    if (msg != WM_COMMAND)
        return FALSE;
    char path[80] = "";
    switch (GET_WM_COMMAND_ID(wParam, lParam)) {
    case IDOK:
        GetDlgItemText(dlg, IDC_UNABLE_PATH, path, sizeof path);
        if (!LoadEQP(path)) {
            // A file another program holds is there: "not found" would send
            // the player looking for it.
            if (EqpOpenFailure == OpenFailure::InUse)
                TellInUse(dlg, path);
            else
                MessageBox(dlg, "zevozidi.eqp not found", "Error", MB_ICONEXCLAMATION | MB_OK);
            return FALSE;
        }
        std::memcpy(szEqpName, path, sizeof szEqpName);
        EndDialog(dlg, 1);
        return TRUE;
    case IDCANCEL:
        MessageBox(dlg, "Some features will not work", "Note", MB_ICONEXCLAMATION | MB_OK);
        EndDialog(dlg, 0);
        return TRUE;
    case IDC_UNABLE_BROWSE: {
        // Nothing is loaded and the name is not tested until Retry.
        const ChooserOwner owner(dlg);
        if (OpenFileName(path, kEqpFilter))
            SetDlgItemText(dlg, IDC_UNABLE_PATH, path);
        return FALSE;
    }
    }
    return FALSE;
}
