// Synthetic saved games and equipment files for tests, benchmarks and the
// samples. Everything is invented; the same options and seed give the same
// bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gen {

using Bytes = std::vector<uint8_t>;

// One equipment record (50 bytes); fields the editor never reads are random.
struct EqpRecord {
    std::string name;      // at most 19 characters are stored; 20 with noTerminator
    uint8_t classCode = 0; // 0..16
    uint8_t stats[50] = {}; // bytes 21..49 as they go into the record (name and class are laid over 0..20)
    bool noTerminator = false; // fill all 20 name bytes, no zero
};

struct EqpOptions {
    uint32_t seed = 1;
    // Names are invented ("Pattern 12 Carbine" ...); every class 0..16 and
    // every target type 0..3 occurs. Records listed here replace entries by index.
    std::vector<std::pair<int, EqpRecord>> overrides;
    // Pairs (a, b): entry b gets the same name as entry a.
    std::vector<std::pair<int, int>> duplicates;
    // Entries whose name is made empty.
    std::vector<int> emptyNames;
    // When non-zero, the file is cut to this many bytes.
    size_t truncateTo = 0;
};

// The 424 records as the generator makes them for these options, before
// they are laid out as a file (names, classes and statistics).
std::vector<EqpRecord> MakeEqpRecords(const EqpOptions& options);
Bytes MakeEquipment(const EqpOptions& options);

struct Unit {
    bool axis = true;
    int slot = 0;            // 0..171
    std::string name = "1 Unit"; // at most 19 characters stored
    uint8_t country = 8;
    uint16_t equip = 1;
    uint16_t transport = 0;
    uint8_t x = 5, y = 5;
    uint8_t strength = 10;
    uint8_t visibleAlt = 1, visible = 1, mounted = 0;
    uint8_t fuel = 40, ammo = 6, entrench = 2;
    unsigned exp = 150;      // stored as expLow = exp % 100, expHigh = exp / 100
    uint8_t moves = 3, moved = 0, movedAlt = 0, kills = 0;
};

struct GameOptions {
    uint32_t seed = 1;
    uint32_t size = 30000;   // 24005..65535 for a loadable game (any size is made)
    std::string title = "Operation Test";
    int8_t scenario = 1;
    uint16_t axisPrestige = 1200;
    uint16_t alliesPrestige = 800;
    std::vector<Unit> units;
    // Every byte outside the title, scenario, used unit records and prestige
    // words is random; empty slots have a first byte of 0 and random rest.
};

Bytes MakeGame(const GameOptions& options);
// A typical game: a few units on both sides in scattered slots.
GameOptions TypicalGame(uint32_t seed = 1);

// Offsets, for tests that look at the bytes.
uint32_t AxisRecord(uint32_t size, int slot);   // size - 24005 + 98 * slot
uint32_t AlliesRecord(uint32_t size, int slot); // size - 23956 + 98 * slot

bool WriteFile(const std::string& path, const Bytes& bytes);
Bytes ReadFile(const std::string& path);

} // namespace gen
