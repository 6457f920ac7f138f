// The procedures the main dialog's commands share: the unit list, showing a
// unit and the prestige, testing the edit boxes and the write-back.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor/limits/limits.h"
#include "editor/state.h"
#include "editor/tvkedit.h"
#include "files/equipment.h"
#include "files/savegame.h"
#include "shell/eqplist.h"
#include "resource.h"

namespace {

constexpr int kFirstBox = IDC_EXPERIENCE;   // box IDC_EXPERIENCE + i belongs to Lim entry i
constexpr int kPrestigeBox = IDC_PRESTIGE;
constexpr int kTransportBox = IDC_TRANSPORT;

// What showing the unit at rec puts into box IDC_EXPERIENCE + i, for i from 0 to 7.
void UnitBoxText(uint16_t rec, int i, char out[16])
{
    static constexpr UnitByteField kFields[8] = {U_EXPLOW, U_STRENGTH, U_FUEL, U_AMMO,
                                                 U_ENTRENCH, U_MOVES, U_X, U_Y};
    const unsigned v = i == 0 ? GetExp(rec) : GetUnitByte(rec, kFields[i]);
    std::snprintf(out, 16, "%u", v);
}

void PrestigeText(char out[16])
{
    std::snprintf(out, 16, "%u", static_cast<unsigned>(GetPrestige(AXIS)));
}

bool BoxShows(HWND dlg, int id, const char* expected)
{
    char text[32];
    GetDlgItemText(dlg, id, text, sizeof text);
    return std::strcmp(text, expected) == 0;
}

} // namespace

int UnitCount(HWND dlg)
{
    const LRESULT n = SendDlgItemMessage(dlg, IDC_UNITS, LB_GETCOUNT, 0, 0);
    return n < 0 ? 0 : static_cast<int>(n);
}

void Add2List(HWND dlg, int side)
{
    UnitSlot slots[kSlots];
    const int n = EnumSide(side, slots);
    ListBoxList list(dlg, IDC_UNITS);
    list.Reset(n);
    for (int k = 0; k < n; ++k) {
        list.Add(slots[k].name);
        PosArr[k] = slots[k].offset;
    }
    list.SelectFirst();
    list.Done();
}

void ShowUnitAt(HWND dlg, uint16_t rec)
{
    char text[16];
    for (int i = 0; i < 8; ++i) {
        UnitBoxText(rec, i, text);
        SetDlgItemText(dlg, kFirstBox + i, text);
    }
    ShowTrans(dlg, rec);
}

void ShowUnit(HWND dlg)
{
    ShowUnitAt(dlg, CurPos);
}

void ShowTrans(HWND dlg, uint16_t rec)
{
    if (!EQP)
        return;
    // The transport word is the 1-based equipment index, 0 for none; a word
    // above the catalogue's 424 entries names nothing and shows as none.
    const uint16_t t = GetUnitWord(rec, U_TRANSPORT);
    if (t == 0 || t > kEqpCount) {
        SetDlgItemText(dlg, kTransportBox, "");
        return;
    }
    char name[sizeof eqpStr[0] + 1] = {};
    std::memcpy(name, eqpStr[t - 1], sizeof eqpStr[0]);
    SetDlgItemText(dlg, kTransportBox, name);
}

void ShowPrestige(HWND dlg)
{
    char text[16];
    PrestigeText(text);
    SetDlgItemText(dlg, kPrestigeBox, text);
}

void ShowSide(HWND dlg)
{
    Add2List(dlg, AXIS);
    CurIdx = 0;
    CurPos = PosArr[0];
    const bool any = UnitCount(dlg) > 0;
    // A side without units has no record to show or store: its boxes stay
    // empty and cannot be typed into.
    for (int id = kFirstBox; id < kFirstBox + 8; ++id) {
        EnableWindow(GetDlgItem(dlg, id), any);
        if (!any)
            SetDlgItemText(dlg, id, "");
    }
    EnableWindow(GetDlgItem(dlg, kTransportBox), any);
    if (any)
        ShowUnit(dlg);
    else
        SetDlgItemText(dlg, kTransportBox, "");
    ShowPrestige(dlg);
}

int TestBoxes(HWND dlg, int last, long values[9])
{
    const bool unitShown = UnitCount(dlg) > 0;
    for (int i = 0; i <= last; ++i) {
        values[i] = 0;
        // Without a listed unit only the prestige is stored, so only it is tested.
        if (i < 8 && !unitShown)
            continue;
        char text[8];  // at most 7 characters of a box count
        GetDlgItemText(dlg, kFirstBox + i, text, sizeof text);
        if (!TestBox(text, i, &values[i])) {
            MessageBox(dlg, "Illegal Value!", "Error", MB_OK | MB_ICONEXCLAMATION);
            GotoDlgCtrl(dlg, GetDlgItem(dlg, kFirstBox + i));
            return 0;
        }
    }
    return 1;
}

void WriteBack(HWND dlg, const long values[9], bool prestige)
{
    if (UnitCount(dlg) > 0) {
        SetExp(CurPos, static_cast<unsigned>(values[0]));
        static constexpr UnitByteField kFields[7] = {U_STRENGTH, U_FUEL, U_AMMO, U_ENTRENCH,
                                                     U_MOVES, U_X, U_Y};
        for (int i = 0; i < 7; ++i)
            SetUnitByte(CurPos, kFields[i], static_cast<uint8_t>(values[i + 1]));
    }
    if (prestige)
        SetPrestige(AXIS, static_cast<uint16_t>(values[8]));
}

void SetCaption(HWND dlg)
{
    // The title runs up to its zero; the whole of it is shown.
    std::vector<char> title(static_cast<size_t>(Size) + 1, '\0');
    GetTitle(title.data(), title.size());
    std::string caption(title.data());
    caption += AXIS ? " - Axis" : " - Allies";
    SetWindowText(dlg, caption.c_str());
}

int EditsPending(HWND dlg)
{
    if (!LOAD)
        return 0;
    if (ImageModified())
        return 1;
    char text[16];
    if (UnitCount(dlg) > 0) {
        for (int i = 0; i < 8; ++i) {
            UnitBoxText(CurPos, i, text);
            if (!BoxShows(dlg, kFirstBox + i, text))
                return 1;
        }
    }
    PrestigeText(text);
    return BoxShows(dlg, kPrestigeBox, text) ? 0 : 1;
}
