// The unit table, the unit record fields and the other places of the image
// that the editor reads or writes. Every access is checked against Size.
#include "files/savegame.h"

#include <cstring>

namespace {

// Whether the field of width bytes at rec + field lies inside the image.
bool Inside(uint16_t rec, int field, int width)
{
    return DStr && static_cast<uint32_t>(rec) + field + width <= Size;
}

// The prestige words lie 3751 (Axis) and 3749 (Allies) bytes before the end.
uint32_t PrestigeAt(int axis)
{
    return Size - (axis ? 3751u : 3749u);
}

} // namespace

int EnumSide(int axis, UnitSlot* out)
{
    if (!DStr || Size < kMinGameSize || !out)
        return 0;
    int n = 0;
    // Axis records start 24005 bytes before the end, each Allies record 49
    // bytes after its Axis partner; the table ends 7149 bytes before the end.
    uint32_t end = Size - 7149u;
    for (uint32_t pos = Size - (axis ? 24005u : 23956u); pos < end && n < kSlots; pos += 98) {
        if (DStr[pos] == 0)
            continue;
        out[n].offset = static_cast<uint16_t>(pos);
        GetUnitName(static_cast<uint16_t>(pos), out[n].name);
        ++n;
    }
    return n;
}

uint8_t GetUnitByte(uint16_t rec, UnitByteField f)
{
    return Inside(rec, f, 1) ? DStr[rec + f] : 0;
}

void SetUnitByte(uint16_t rec, UnitByteField f, uint8_t v)
{
    if (Inside(rec, f, 1))
        DStr[rec + f] = v;
}

uint16_t GetUnitWord(uint16_t rec, UnitWordField f)
{
    if (!Inside(rec, f, 2))
        return 0;
    return static_cast<uint16_t>(DStr[rec + f] | DStr[rec + f + 1] << 8);
}

void SetUnitWord(uint16_t rec, UnitWordField f, uint16_t v)
{
    if (!Inside(rec, f, 2))
        return;
    DStr[rec + f] = static_cast<uint8_t>(v & 0xFF);
    DStr[rec + f + 1] = static_cast<uint8_t>(v >> 8);
}

unsigned GetExp(uint16_t rec)
{
    return GetUnitByte(rec, U_EXPHIGH) * 100u + GetUnitByte(rec, U_EXPLOW);
}

void SetExp(uint16_t rec, unsigned v)
{
    if (!Inside(rec, U_EXPLOW, 2))
        return;
    SetUnitByte(rec, U_EXPLOW, static_cast<uint8_t>(v % 100));
    SetUnitByte(rec, U_EXPHIGH, static_cast<uint8_t>(v / 100));
}

void GetUnitName(uint16_t rec, char* out)
{
    if (!out)
        return;
    out[0] = 0;
    if (!Inside(rec, 0, kNameSize))
        return;
    // The name runs to its first zero, at most kNameSize bytes.
    const size_t n = strnlen(reinterpret_cast<const char*>(DStr + rec), kNameSize);
    std::memcpy(out, DStr + rec, n);
    out[n] = 0;
}

void SetUnitName(uint16_t rec, const char* text)
{
    if (!Inside(rec, 0, kNameSize))
        return;
    size_t len = text ? strnlen(text, kNameSize - 1) : 0;
    std::memset(DStr + rec, 0, kNameSize);
    if (len)
        std::memcpy(DStr + rec, text, len);
}

uint8_t* UnitNameField(uint16_t rec)
{
    return Inside(rec, 0, kNameSize) ? DStr + rec : nullptr;
}

uint16_t GetPrestige(int axis)
{
    if (!DStr || Size < kMinGameSize)
        return 0;
    uint32_t at = PrestigeAt(axis);
    return static_cast<uint16_t>(DStr[at] | DStr[at + 1] << 8);
}

void SetPrestige(int axis, uint16_t v)
{
    if (!DStr || Size < kMinGameSize)
        return;
    uint32_t at = PrestigeAt(axis);
    DStr[at] = static_cast<uint8_t>(v & 0xFF);
    DStr[at + 1] = static_cast<uint8_t>(v >> 8);
}

void GetTitle(char* out, size_t size)
{
    if (!out || size == 0)
        return;
    size_t n = 0;
    for (uint32_t at = 1; DStr && at < Size && n + 1 < size && DStr[at] != 0; ++at)
        out[n++] = static_cast<char>(DStr[at]);
    out[n] = 0;
}

int8_t GetScenario()
{
    return DStr && Size > 196 ? static_cast<int8_t>(DStr[196]) : 0;
}
