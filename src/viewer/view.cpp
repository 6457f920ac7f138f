// The View Statistics dialog: a read-only browser of the equipment file's
// statistics, by class. The whole file is read when the dialog opens and
// released when it closes.
#include <cstdio>

#include "viewer/view.h"
#include "shell/eqplist.h"
#include "files/equipment.h"
#include "shell/app.h"
#include "settings/settings.h"
#include "shell/chooser.h"

namespace {

// Boxes 103 to 116 and the record byte each shows.
constexpr int kStatByte[14] = {41, 36, 33, 37, 38, 31, 32, 21, 22, 23, 24, 25, 26, 27};
constexpr int kDateHigh = 46, kDateLow = 47, kTargetType = 28;
// The last record byte the boxes show; a record that does not reach it
// within the image shows nothing.
constexpr int kLastShown = 47;

void ClearStats(HWND dlg)
{
    for (int id = 102; id <= 117; ++id)
        SetDlgItemText(dlg, id, "");
}

void FillViewList(HWND dlg, int filter)
{
    ListBoxList list(dlg, 101);
    GetViewList(list, static_cast<uint16_t>(filter));
}

} // namespace

void ShowStats(HWND dlg)
{
    const LRESULT sel = SendDlgItemMessage(dlg, 101, LB_GETCURSEL, 0, 0);
    const LRESULT len = sel == LB_ERR ? -1 : SendDlgItemMessage(dlg, 101, LB_GETTEXTLEN, sel, 0);
    char text[64];
    if (len < 0 || len >= static_cast<LRESULT>(sizeof text)) {
        ClearStats(dlg);
        return;
    }
    SendDlgItemMessage(dlg, 101, LB_GETTEXT, sel, reinterpret_cast<LPARAM>(text));
    // By name, not by list position: of two equal names the lower entry counts.
    const int e = FindEqp(text);
    if (e < 0 || EqpStat(e, kLastShown) < 0) {
        ClearStats(dlg);
        return;
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d/%d", EqpStat(e, kDateHigh), EqpStat(e, kDateLow));
    SetDlgItemText(dlg, 102, buf);
    for (int i = 0; i < 14; ++i) {
        std::snprintf(buf, sizeof buf, "%d", EqpStat(e, kStatByte[i]));
        SetDlgItemText(dlg, 103 + i, buf);
    }
    // Target types 0 to 3 have names; any other code is shown as its number.
    const int tt = EqpStat(e, kTargetType);
    if (tt >= 0 && tt <= 3)
        SetDlgItemText(dlg, 117, kTargetNames[tt]);
    else {
        std::snprintf(buf, sizeof buf, "%d", tt);
        SetDlgItemText(dlg, 117, buf);
    }
}

int View(HWND owner)
{
    return static_cast<int>(DialogBox(hInst, "Stat", owner, VIEWDLGPROC));
}

INT_PTR CALLBACK VIEWDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        RequireControls(dlg, {1, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112,
                              113, 114, 115, 116, 117, 119, 120, 121, 122, 123, 124, 125, 126,
                              127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137});
        if (!LoadAllEqp()) {
            // Closes through OK as soon as the dialog's loop runs; no message,
            // but for a file another program holds: it is there, and the
            // player must know why it cannot be read.
            if (EqpOpenFailure == OpenFailure::InUse)
                TellInUse(dlg, szEqpName);
            PostMessage(dlg, WM_COMMAND, GET_WM_COMMAND_MPS(IDOK, GetDlgItem(dlg, IDOK), BN_CLICKED));
            return FALSE;
        }
        CheckRadioButton(dlg, 120, 137, 120);
        FillViewList(dlg, 0);
        ShowStats(dlg);
        return TRUE;
    }
    if (msg != WM_COMMAND)
        return FALSE;
    const int id = GET_WM_COMMAND_ID(wParam, lParam);
    if (id >= 120 && id <= 137) {
        FillViewList(dlg, CheckR(dlg, 120, 137));
        ShowStats(dlg);
        return TRUE;
    }
    switch (id) {
    case 1:
        FreeAllEqp();
        EndDialog(dlg, 1);
        return TRUE;
    case 101:
        if (GET_WM_COMMAND_CMD(wParam, lParam) == LBN_SELCHANGE)
            ShowStats(dlg);
        return TRUE;
    }
    // Esc (2) is left alone: the dialog has no Cancel.
    return FALSE;
}
