// Max, Max all and Delete: the commands that give units preset values.
#include <cctype>

#include "editor/commands.h"
#include "editor/limits/limits.h"
#include "editor/state.h"
#include "editor/tvkedit.h"
#include "files/equipment.h"
#include "files/savegame.h"
#include "settings/settings.h"
#include "resource.h"

namespace {

constexpr int kEntEntry = 4;

// Fighters, tactical and level bombers (classes 8, 9, 10) never entrench.
// A unit whose equip word names no catalogue entry (0, or above 424) has no
// class of its own and is treated like a ground unit.
bool KeepsEntrenchment(uint16_t rec)
{
    const uint16_t equip = GetUnitWord(rec, U_EQUIP);
    if (equip == 0 || equip > kEqpCount)
        return false;
    const uint8_t cls = eqpClass[equip - 1];
    return cls == 8 || cls == 9 || cls == 10;
}

// The number Max value k stands for, when it is one the field can hold.
// Only a hand-edited settings file gives anything else: a text that is not
// a plain decimal number, or one out of range, is refused, so that Max all
// never stores a value the field cannot hold (nor, say, strength 0 from
// a stray word).
bool MaxNumber(int k, long* value)
{
    const char* s = MaxArr[k];
    while (*s == ' ' || *s == '\t')
        ++s;
    bool negative = false;
    if (*s == '+' || *s == '-')
        negative = *s++ == '-';
    if (!std::isdigit(static_cast<unsigned char>(*s)))
        return false;
    long v = 0;
    for (; std::isdigit(static_cast<unsigned char>(*s)); ++s) {
        v = v * 10 + (*s - '0');
        if (v > kFieldMax[k])
            return false;
    }
    if (*s != '\0')
        return false;
    if (negative && v != 0)
        return false;
    *value = v;
    return true;
}

void StoreMax(uint16_t rec, int k, long v)
{
    const auto byte = static_cast<uint8_t>(v);
    switch (k) {
    case 0: SetExp(rec, static_cast<unsigned>(v)); break;
    case 1: SetUnitByte(rec, U_STRENGTH, byte); break;
    case 2: SetUnitByte(rec, U_FUEL, byte); break;
    case 3: SetUnitByte(rec, U_AMMO, byte); break;
    case 4: SetUnitByte(rec, U_ENTRENCH, byte); break;
    case 5: SetUnitByte(rec, U_MOVES, byte); break;
    }
}

} // namespace

void CmdMax(HWND dlg)
{
    if (!LOAD || UnitCount(dlg) == 0)
        return;
    for (int k = 0; k < 6; ++k) {
        if (!MaxTrue[k])
            continue;
        if (k == kEntEntry && KeepsEntrenchment(CurPos))
            continue;
        SetDlgItemText(dlg, IDC_EXPERIENCE + k, MaxArr[k]);
    }
}

void CmdMaxAll(HWND dlg)
{
    if (!LOAD)
        return;
    long value[6];
    bool use[6];
    for (int k = 0; k < 6; ++k)
        use[k] = MaxTrue[k] && MaxNumber(k, &value[k]);

    const int n = UnitCount(dlg);
    for (int p = 0; p < n; ++p) {
        const uint16_t rec = PosArr[p];
        for (int k = 0; k < 6; ++k) {
            if (!use[k])
                continue;
            if (k == kEntEntry && KeepsEntrenchment(rec))
                continue;
            StoreMax(rec, k, value[k]);
        }
    }
    // Max then shows the values just written in the selected unit's boxes.
    SendMessage(dlg, WM_COMMAND, GET_WM_COMMAND_MPS(IDC_MAX, GetDlgItem(dlg, IDC_MAX), BN_CLICKED));
}

void CmdDelete(HWND dlg)
{
    if (!LOAD || UnitCount(dlg) == 0)
        return;
    // A unit of strength 0 is deleted; the next write-back stores it.
    SetDlgItemText(dlg, IDC_STRENGTH, "0");
}
