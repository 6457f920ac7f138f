// The Transport dialog: any equipment type of the catalogue, or none, as
// the selected unit's transport.
#include "editor/transport.h"
#include "shell/eqplist.h"
#include "files/equipment.h"
#include "files/savegame.h"
#include "shell/app.h"
#include "shell/chooser.h"
#include "resource.h"

namespace {

uint16_t transRec; // record offset of the unit, while the dialog is open

// "<None>" is always item 0; a refill selects it again, so OK after a
// change of class stores no transport.
void FillTransportList(HWND dlg, int filter)
{
    ListBoxList list(dlg, IDC_TRANS_LIST);
    GetTransList(list, static_cast<uint16_t>(filter));
    SendDlgItemMessage(dlg, IDC_TRANS_LIST, LB_SETCURSEL, 0, 0);
}

// The equipment index of the chosen item: entry + 1 of its name, 0 for
// "<None>" or a name that is not in the catalogue.
uint16_t Chosen(HWND dlg)
{
    const LRESULT sel = SendDlgItemMessage(dlg, IDC_TRANS_LIST, LB_GETCURSEL, 0, 0);
    if (sel <= 0)
        return 0;
    const LRESULT len = SendDlgItemMessage(dlg, IDC_TRANS_LIST, LB_GETTEXTLEN, sel, 0);
    char text[64];
    if (len < 0 || len >= static_cast<LRESULT>(sizeof text))
        return 0;
    SendDlgItemMessage(dlg, IDC_TRANS_LIST, LB_GETTEXT, sel, reinterpret_cast<LPARAM>(text));
    const int e = FindEqp(text);
    return e < 0 ? 0 : static_cast<uint16_t>(e + 1);
}

} // namespace

int ChTrans(HWND owner, long recordOffset)
{
    return static_cast<int>(DialogBoxParam(hInst, "Transport", owner, TRANSDLGPROC, static_cast<LPARAM>(recordOffset)));
}

INT_PTR CALLBACK TRANSDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        RequireControls(dlg, {IDOK, IDCANCEL, IDC_TRANS_LIST, IDC_TRANS_GROUP, IDC_INFANTRY, IDC_TANK,
                              IDC_RECON, IDC_ANTITANK, IDC_ARTILLERY, IDC_ANTIAIRCRAFT, IDC_AIRDEFENSE,
                              IDC_FORTIFICATION, IDC_FIGHTER, IDC_TACBOMBER, IDC_LEVELBOMBER, IDC_SUBMARINE,
                              IDC_DESTROYER, IDC_CAPITALSHIP, IDC_CARRIER, IDC_LANDTRANSPORT,
                              IDC_AIRTRANSPORT, IDC_ALL});
        transRec = static_cast<uint16_t>(lParam);
        CheckRadioButton(dlg, IDC_INFANTRY, IDC_ALL, IDC_INFANTRY);
        FillTransportList(dlg, 0);
        return TRUE;
    }
    if (msg != WM_COMMAND)
        return FALSE;
    const int id = GET_WM_COMMAND_ID(wParam, lParam);
    if (id >= IDC_INFANTRY && id <= IDC_ALL) {
        FillTransportList(dlg, CheckR(dlg, IDC_INFANTRY, IDC_ALL));
        return TRUE;
    }
    switch (id) {
    case IDOK:
        // transport: the word at +23, low byte first.
        SetUnitWord(transRec, U_TRANSPORT, Chosen(dlg));
        EndDialog(dlg, 1);
        return TRUE;
    case IDCANCEL:
        EndDialog(dlg, 0);
        return TRUE;
    }
    return FALSE;
}
