// Replace and the Replace list: give the selected unit another equipment
// type from the catalogue and rename it after that type.
#include <cstring>

#include "editor/commands.h"
#include "shell/eqplist.h"
#include "editor/state.h"
#include "editor/tvkedit.h"
#include "files/equipment.h"
#include "files/savegame.h"
#include "shell/chooser.h"
#include "resource.h"

namespace {

// The unit's new name: the old one up to and including its first blank,
// then the equipment name. The name field is 20 bytes, so at most 19
// characters are kept, the equipment name cut first. A name without a
// blank becomes the equipment name alone.
void NewName(const char* old, const char* eqp, char* out /* kNameSize */)
{
    size_t keep = 0;
    if (const char* blank = std::strchr(old, ' '))
        keep = static_cast<size_t>(blank - old) + 1;
    if (keep > kNameSize - 1)
        keep = kNameSize - 1;
    std::memcpy(out, old, keep);
    size_t n = keep;
    for (const char* s = eqp; *s && n < kNameSize - 1; ++s)
        out[n++] = *s;
    out[n] = '\0';
}

} // namespace

void CmdReplace(HWND dlg)
{
    if (!LOAD || !EQP || UnitCount(dlg) == 0)
        return;
    const LRESULT sel = SendDlgItemMessage(dlg, IDC_REPLACEMENTS, LB_GETCURSEL, 0, 0);
    if (sel == LB_ERR)
        return;
    const LRESULT len = SendDlgItemMessage(dlg, IDC_REPLACEMENTS, LB_GETTEXTLEN, sel, 0);
    char text[64];
    if (len < 0 || len >= static_cast<LRESULT>(sizeof text))
        return;
    SendDlgItemMessage(dlg, IDC_REPLACEMENTS, LB_GETTEXT, sel, reinterpret_cast<LPARAM>(text));
    const int e = FindEqp(text);
    if (e < 0)
        return;
    uint8_t* field = UnitNameField(CurPos);
    if (!field)
        return;

    char old[kNameSize + 1];
    GetUnitName(CurPos, old);
    char name[kNameSize];
    NewName(old, eqpStr[e], name);
    // Only the new text and its terminator are written; name bytes after
    // the terminator keep what the game left there.
    std::memcpy(field, name, std::strlen(name) + 1);
    SetUnitWord(CurPos, U_EQUIP, static_cast<uint16_t>(e + 1));

    // The item is replaced in place; selecting it again from here is no
    // change of selection, so nothing is written back and the boxes keep
    // what the user typed.
    const WPARAM p = static_cast<WPARAM>(CurIdx);
    SendDlgItemMessage(dlg, IDC_UNITS, LB_DELETESTRING, p, 0);
    SendDlgItemMessage(dlg, IDC_UNITS, LB_INSERTSTRING, p, reinterpret_cast<LPARAM>(name));
    SendDlgItemMessage(dlg, IDC_UNITS, LB_SETCURSEL, p, 0);
    GotoDlgCtrl(dlg, GetDlgItem(dlg, IDC_UNITS));
}

void CmdReplaceList(HWND dlg, WORD notify)
{
    if (!LOAD || notify != LBN_DBLCLK)
        return;
    SendMessage(dlg, WM_COMMAND, GET_WM_COMMAND_MPS(IDC_REPLACE, GetDlgItem(dlg, IDC_REPLACE), BN_CLICKED));
}

void CmdClassRadio(HWND dlg)
{
    ListBoxList list(dlg, IDC_REPLACEMENTS);
    GetList2(list, static_cast<uint16_t>(CheckR(dlg, IDC_INFANTRY, IDC_SHOW_ALL)));
}
