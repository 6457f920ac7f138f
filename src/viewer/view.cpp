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
#include "resource.h"

namespace {

// Boxes IDC_STAT_VAL to IDC_STAT_CD and the record byte each shows.
constexpr int kStatByte[14] = {41, 36, 33, 37, 38, 31, 32, 21, 22, 23, 24, 25, 26, 27};
constexpr int kDateHigh = 46, kDateLow = 47, kTargetType = 28;
// The last record byte the boxes show; a record that does not reach it
// within the image shows nothing.
constexpr int kLastShown = 47;

void ClearStats(HWND dlg)
{
    for (int id = IDC_STAT_DATE; id <= IDC_STAT_TT; ++id)
        SetDlgItemText(dlg, id, "");
}

void FillViewList(HWND dlg, int filter)
{
    ListBoxList list(dlg, IDC_STAT_LIST);
    GetViewList(list, static_cast<uint16_t>(filter));
}

} // namespace

void ShowStats(HWND dlg)
{
    const LRESULT sel = SendDlgItemMessage(dlg, IDC_STAT_LIST, LB_GETCURSEL, 0, 0);
    const LRESULT len = sel == LB_ERR ? -1 : SendDlgItemMessage(dlg, IDC_STAT_LIST, LB_GETTEXTLEN, sel, 0);
    char text[64];
    if (len < 0 || len >= static_cast<LRESULT>(sizeof text)) {
        ClearStats(dlg);
        return;
    }
    SendDlgItemMessage(dlg, IDC_STAT_LIST, LB_GETTEXT, sel, reinterpret_cast<LPARAM>(text));
    // By name, not by list position: of two equal names the lower entry counts.
    const int e = FindEqp(text);
    if (e < 0 || EqpStat(e, kLastShown) < 0) {
        ClearStats(dlg);
        return;
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d/%d", EqpStat(e, kDateHigh), EqpStat(e, kDateLow));
    SetDlgItemText(dlg, IDC_STAT_DATE, buf);
    for (int i = 0; i < 14; ++i) {
        std::snprintf(buf, sizeof buf, "%d", EqpStat(e, kStatByte[i]));
        SetDlgItemText(dlg, IDC_STAT_VAL + i, buf);
    }
    // Target types 0 to 3 have names; any other code is shown as its number.
    const int tt = EqpStat(e, kTargetType);
    if (tt >= 0 && tt <= 3)
        SetDlgItemText(dlg, IDC_STAT_TT, kTargetNames[tt]);
    else {
        std::snprintf(buf, sizeof buf, "%d", tt);
        SetDlgItemText(dlg, IDC_STAT_TT, buf);
    }
}

int View(HWND owner)
{
    return static_cast<int>(DialogBox(hInst, "Stat", owner, VIEWDLGPROC));
}

INT_PTR CALLBACK VIEWDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        RequireControls(dlg, {IDOK, IDC_STAT_LIST, IDC_STAT_DATE, IDC_STAT_VAL, IDC_STAT_MVT, IDC_STAT_SPT,
                              IDC_STAT_FUEL, IDC_STAT_AMM, IDC_STAT_INT, IDC_STAT_RNG, IDC_STAT_SA,
                              IDC_STAT_HA, IDC_STAT_AA, IDC_STAT_NA, IDC_STAT_GD, IDC_STAT_AD, IDC_STAT_CD,
                              IDC_STAT_TT, IDC_STAT_GROUP, IDC_INFANTRY, IDC_TANK, IDC_RECON, IDC_ANTITANK,
                              IDC_ARTILLERY, IDC_ANTIAIRCRAFT, IDC_AIRDEFENSE, IDC_FORTIFICATION, IDC_FIGHTER,
                              IDC_TACBOMBER, IDC_LEVELBOMBER, IDC_SUBMARINE, IDC_DESTROYER, IDC_CAPITALSHIP,
                              IDC_CARRIER, IDC_LANDTRANSPORT, IDC_AIRTRANSPORT, IDC_ALL});
        if (!LoadAllEqp(szEqpName)) {
            // Closes through OK as soon as the dialog's loop runs; no message,
            // but for a file another program holds: it is there, and the
            // player must know why it cannot be read.
            if (EqpOpenFailure == OpenFailure::InUse)
                TellInUse(dlg, szEqpName);
            PostMessage(dlg, WM_COMMAND, GET_WM_COMMAND_MPS(IDOK, GetDlgItem(dlg, IDOK), BN_CLICKED));
            return FALSE;
        }
        CheckRadioButton(dlg, IDC_INFANTRY, IDC_ALL, IDC_INFANTRY);
        FillViewList(dlg, 0);
        ShowStats(dlg);
        return TRUE;
    }
    if (msg != WM_COMMAND)
        return FALSE;
    const int id = GET_WM_COMMAND_ID(wParam, lParam);
    if (id >= IDC_INFANTRY && id <= IDC_ALL) {
        FillViewList(dlg, CheckR(dlg, IDC_INFANTRY, IDC_ALL));
        ShowStats(dlg);
        return TRUE;
    }
    switch (id) {
    case IDOK:
        FreeAllEqp();
        EndDialog(dlg, 1);
        return TRUE;
    case IDC_STAT_LIST:
        if (GET_WM_COMMAND_CMD(wParam, lParam) == LBN_SELCHANGE)
            ShowStats(dlg);
        return TRUE;
    }
    // Esc (2) is left alone: the dialog has no Cancel.
    return FALSE;
}
