#include "editor/limits/limits.h"

#include <cstring>

const uint16_t kFieldMax[6] = {599, 255, 255, 255, 255, 255};

LimPair Lim[9] = {};
LimPair CoordLim[38] = {};

void InitLim()
{
    // Experience to ent as their fields hold them. Move and the coordinates
    // stop at 254, not 255; the coordinates get the map size of the loaded
    // scenario later.
    for (int k = 0; k < 5; ++k)
        Lim[k] = {kFieldMax[k], 0};
    Lim[5] = {254, 0};
    Lim[6] = {254, 1};
    Lim[7] = {254, 1};
    Lim[8] = {65535, 0};
}

void InitCoordLim()
{
    // X maximum (in .max) and Y maximum (in .min) of scenarios 1 to 38.
    static const LimPair kMaps[38] = {
        {18, 16}, {21, 18}, {38, 51}, {48, 26}, {49, 48}, {63, 45}, {69, 42}, {69, 33},
        {69, 41}, {54, 51}, {47, 45}, {36, 18}, {53, 38}, {44, 41}, {63, 52}, {35, 51},
        {61, 32}, {57, 45}, {45, 21}, {68, 52}, {65, 52}, {58, 52}, {60, 22}, {58, 42},
        {61, 46}, {26, 26}, {61, 45}, {54, 52}, {52, 52}, {27, 42}, {61, 46}, {46, 22},
        {42, 42}, {68, 52}, {68, 52}, {47, 47}, {61, 46}, {47, 45},
    };
    std::memcpy(CoordLim, kMaps, sizeof CoordLim);
}

long Atol7(const char* text)
{
    if (!text)
        return 0;
    // Seven characters hold at most a sign and six digits or seven digits,
    // so the value always fits a long.
    // Only the first seven characters count; i never passes a terminator,
    // since neither a blank, a sign nor a digit is 0.
    auto at = [text](int k) { return k < 7 ? text[k] : '\0'; };
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    int i = 0;
    while (blank(at(i)))
        ++i;
    bool negative = false;
    if (at(i) == '+' || at(i) == '-')
        negative = at(i++) == '-';
    long value = 0;
    while (at(i) >= '0' && at(i) <= '9')
        value = value * 10 + (at(i++) - '0');
    return negative ? -value : value;
}

int TestBox(const char* text, int entry, long* value)
{
    long v = Atol7(text);
    if (value)
        *value = v;
    if (entry < 0 || entry > 8)
        return 0;
    // Taken as a 32-bit unsigned number, a negative value is above every
    // maximum.
    uint32_t u = static_cast<uint32_t>(v);
    return Lim[entry].min <= u && u <= Lim[entry].max;
}

void ApplyMapSize(int8_t scenario)
{
    if (scenario < 1 || scenario > 38)
        return;
    Lim[6].max = CoordLim[scenario - 1].max;
    Lim[7].max = CoordLim[scenario - 1].min;
}
