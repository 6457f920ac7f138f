// The limits every typed value is tested against, and the map size of each
// scenario.
#pragma once

#include <cstdint>

struct LimPair {
    uint16_t max;
    uint16_t min;
};

// The largest value each of the six Max fields (experience, strength, fuel,
// ammo, ent, move) can hold in a unit record: experience is stored as two
// bytes (mod 100, div 100) and read back up to 599; the rest are bytes.
// The Options dialog takes Max values within these, Max all stores nothing
// beyond them, and the boxes of the main dialog start from them.
extern const uint16_t kFieldMax[6];

// One entry per numeric box of the main dialog, box 102 + i for entry i:
// experience, strength, fuel, ammo, ent, move, x, y, prestige.
extern LimPair Lim[9];
// Map size (X maximum, Y maximum) of scenarios 1 to 38, entry n - 1.
extern LimPair CoordLim[38];

// Sets Lim to its values at the main dialog's opening.
void InitLim();
void InitCoordLim();

// The standard atol on at most the first 7 characters of text.
long Atol7(const char* text);
// Tests the text of box 102 + entry: its value through *value; 1 when
// min <= value <= max, the value taken as a 32-bit unsigned number.
int TestBox(const char* text, int entry, long* value);
// Sets the X and Y maxima from a scenario number when it is 1 to 38.
void ApplyMapSize(int8_t scenario);
