// The Information dialog: a unit's name, country and kills, and its three
// flags Mounted, Visible and Has moved.
#include <cstdio>
#include <cstring>

#include "editor/info.h"
#include "files/savegame.h"
#include "shell/app.h"
#include "resource.h"

namespace {

uint16_t infoRec; // record offset of the unit shown, while the dialog is open

struct Country {
    int code;
    const char* name;
};
constexpr Country kCountries[] = {
    {2, "Belgium"},   {3, "Bulgaria"},       {7, "France"},   {8, "Germany"},
    {9, "Greece"},    {10, "United States"}, {11, "Hungary"}, {13, "Italy"},
    {15, "Norway"},   {16, "Poland"},        {18, "Romania"}, {20, "Russia"},
    {23, "England"},  {24, "Yugoslavia"},    {32, "Netherlands"},
};

BYTE Flag(HWND dlg, int id)
{
    return IsDlgButtonChecked(dlg, id) == BST_CHECKED ? 1 : 0;
}

} // namespace

void GetCountry(char* buffer, int code)
{
    const char* name = "Unidentified";
    for (const Country& c : kCountries)
        if (c.code == code)
            name = c.name;
    std::snprintf(buffer, 14, "%s", name);
}

int InfoDlg(HWND owner, long offset)
{
    return static_cast<int>(DialogBoxParam(hInst, "Info", owner, INFODLGPROC, static_cast<LPARAM>(offset)));
}

INT_PTR CALLBACK INFODLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        RequireControls(dlg, {IDOK, IDCANCEL, IDC_INFO_NAME, IDC_INFO_COUNTRY, IDC_INFO_MOUNTED,
                              IDC_INFO_VISIBLE, IDC_INFO_MOVED, IDC_INFO_KILLS});
        infoRec = static_cast<uint16_t>(lParam);
        char text[kNameSize + 1];
        GetUnitName(infoRec, text);
        SetDlgItemText(dlg, IDC_INFO_NAME, text);
        GetCountry(text, GetUnitByte(infoRec, U_COUNTRY));
        SetDlgItemText(dlg, IDC_INFO_COUNTRY, text);
        std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(GetUnitByte(infoRec, U_KILLS)));
        SetDlgItemText(dlg, IDC_INFO_KILLS, text);
        // A flag byte counts as set when it is not 0.
        CheckDlgButton(dlg, IDC_INFO_MOUNTED, GetUnitByte(infoRec, U_MOUNTED) ? BST_CHECKED : BST_UNCHECKED);
        // Without a transport there is nothing to mount; the box still shows
        // the byte and OK still writes it.
        if (GetUnitWord(infoRec, U_TRANSPORT) == 0)
            EnableWindow(GetDlgItem(dlg, IDC_INFO_MOUNTED), FALSE);
        CheckDlgButton(dlg, IDC_INFO_VISIBLE, GetUnitByte(infoRec, U_VISIBLE) ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dlg, IDC_INFO_MOVED, GetUnitByte(infoRec, U_MOVED) ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    if (msg != WM_COMMAND)
        return FALSE;
    switch (GET_WM_COMMAND_ID(wParam, lParam)) {
    case IDOK: {
        // The game keeps a second copy of Visible (+32) and of Has moved (+44).
        SetUnitByte(infoRec, U_MOUNTED, Flag(dlg, IDC_INFO_MOUNTED));
        const BYTE visible = Flag(dlg, IDC_INFO_VISIBLE);
        SetUnitByte(infoRec, U_VISIBLEALT, visible);
        SetUnitByte(infoRec, U_VISIBLE, visible);
        const BYTE moved = Flag(dlg, IDC_INFO_MOVED);
        SetUnitByte(infoRec, U_MOVEDALT, moved);
        SetUnitByte(infoRec, U_MOVED, moved);
        EndDialog(dlg, 1);
        return TRUE;
    }
    case IDCANCEL:
        EndDialog(dlg, 0);
        return TRUE;
    }
    return FALSE;
}
