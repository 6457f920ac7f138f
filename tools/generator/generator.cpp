/*
 * Builds equipment files and saved games as byte vectors from a set of options and a seed, and
 * moves such vectors to and from disk. Both file makers work the same way: they fill the whole
 * buffer with random bytes, then lay the known fields over them, so whatever is not written on
 * purpose stays noise. Equipment goes through MakeEqpRecords, which settles names and statistics,
 * before MakeEquipment lays the records out. A saved game takes its units from the options, which
 * TypicalGame can supply, and places them by offsets counted back from the file's end.
 */
#include "generator/generator.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>

namespace gen {

namespace {

// splitmix64: small, fast and the same on every platform.
struct Rng {
    // Advances with each draw, so a draw added, removed or moved changes every later value taken
    // from the same generator.
    uint64_t state;
    explicit Rng(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {}
    uint64_t Next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1; n is a divisor here and must not be 0.
    unsigned Below(unsigned n) { return static_cast<unsigned>(Next() % n); }
    uint8_t Byte() { return static_cast<uint8_t>(Next()); }
    uint8_t NonZero() { return static_cast<uint8_t>(1 + Below(255)); }
    template <size_t N> const char* Pick(const char* const (&words)[N]) { return words[Below(N)]; }
};

// Invented words: a maker's mark and a kind for each class.
const char* const kMarks[] = {"Pattern", "Mk", "Type", "Model", "Series", "Lot", "Batch"};
// Indexed by class code, so the row order is fixed. Each row needs four words, because
// MakeEqpRecords picks the column with Below(4).
const char* const kKinds[17][4] = {
    {"Carbine", "Rifles", "Pioneers", "Sappers"},         // infantry
    {"Anvil", "Tusk", "Bulwark", "Ironback"},             // tank
    {"Scout", "Prowler", "Lookout", "Ranger"},            // recon
    {"Spike", "Needle", "Pierce", "Drill"},               // anti-tank
    {"Howler", "Mortar", "Thumper", "Hammer"},            // artillery
    {"Flak", "Skyguard", "Barrage", "Screen"},            // anti-aircraft
    {"Picket", "Ward", "Umbrella", "Canopy"},             // air defence
    {"Bastion", "Redoubt", "Bunker", "Keep"},             // fortification
    {"Skiff", "Flitter", "Zipwing", "Quickfin"},          // fighter
    {"Plunger", "Divewing", "Stooper", "Jabber"},         // tactical bomber
    {"Heavywing", "Droner", "Loftcart", "Skybarge"},      // level bomber
    {"Deepfin", "Lurker", "Murkel", "Sinker"},            // submarine
    {"Wakecut", "Chaser", "Spraybow", "Picketeer"},       // destroyer
    {"Broadside", "Ironkeel", "Greathull", "Dreadhulk"},  // capital ship
    {"Deckyard", "Flatdeck", "Roostship", "Nestkeel"},    // carrier
    {"Hauler", "Trundler", "Cartwain", "Lugger"},         // land transport
    {"Liftbox", "Skycart", "Carrywing", "Floater"},       // air transport
};
// Target type of each class: 0 soft, 1 hard, 2 air, 3 naval.
const uint8_t kTargetOf[17] = {0, 1, 1, 0, 0, 0, 0, 1, 2, 2, 2, 3, 3, 3, 3, 0, 2};
const char* const kRoman[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X"};
const char* const kNames[] = {"Ardel", "Borvik", "Castrel", "Dunmor", "Elvash", "Fennic", "Gorran", "Hollet"};

// Drops a write past the end of the buffer, which lets MakeGame accept very small sizes, even 0.
void Put(Bytes& b, uint32_t at, uint8_t v)
{
    if (at < b.size())
        b[at] = v;
}

// Low byte first: 1200 (0x04B0) is stored as B0, then 04.
void PutWord(Bytes& b, uint32_t at, uint16_t v)
{
    Put(b, at, static_cast<uint8_t>(v & 0xFF));
    Put(b, at + 1, static_cast<uint8_t>(v >> 8));
}

// Lays one unit over its slot. The offsets written stay within 0 to 46, inside the 49 bytes
// between one side's record and the next; offsets skipped here, such as 25, 26 and 28, keep their
// random filling. When two units share a side and slot, the later one overwrites the earlier.
void LayUnit(Bytes& b, uint32_t size, const Unit& u, Rng& rng)
{
    uint32_t rec = u.axis ? AxisRecord(size, u.slot) : AlliesRecord(size, u.slot);
    if (u.slot < 0 || u.slot > 171 || size < 24005)
        return;
    // Cut to 19 characters so that the zero always fits into the 20 name bytes. An empty name puts
    // the zero first, which looks the same as an empty slot.
    std::string name = u.name.substr(0, 19);
    // The name, its zero, and random bytes after it that nobody reads.
    for (uint32_t k = 0; k < 20; ++k)
        Put(b, rec + k, k < name.size() ? static_cast<uint8_t>(name[k]) : k == name.size() ? 0 : rng.Byte());
    Put(b, rec + 20, u.country);
    PutWord(b, rec + 21, u.equip);
    PutWord(b, rec + 23, u.transport);
    Put(b, rec + 27, u.x);
    Put(b, rec + 29, u.y);
    Put(b, rec + 31, u.strength);
    Put(b, rec + 32, u.visibleAlt);
    Put(b, rec + 33, u.visible);
    Put(b, rec + 34, u.mounted);
    Put(b, rec + 35, u.fuel);
    Put(b, rec + 36, u.ammo);
    Put(b, rec + 37, u.entrench);
    // Experience is split into hundreds and the rest: 150 gives 50 here and 1 in the next byte.
    Put(b, rec + 39, static_cast<uint8_t>(u.exp % 100));
    Put(b, rec + 40, static_cast<uint8_t>(u.exp / 100));
    Put(b, rec + 41, u.moves);
    Put(b, rec + 42, u.moved);
    Put(b, rec + 44, u.movedAlt);
    Put(b, rec + 46, u.kills);
}

} // namespace

// Needs a size of at least 24005, since the subtraction is unsigned and would wrap below that. For
// size 30000, slot 0 starts at 5995 and slot 1 at 6093.
uint32_t AxisRecord(uint32_t size, int slot)
{
    return size - 24005u + 98u * static_cast<uint32_t>(slot);
}

// Starts 49 bytes after the Axis record of the same slot, so the two sides alternate through the
// table: for size 30000, slot 0 is at 6044, between the Axis slots 0 and 1.
uint32_t AlliesRecord(uint32_t size, int slot)
{
    return size - 23956u + 98u * static_cast<uint32_t>(slot);
}

std::vector<EqpRecord> MakeEqpRecords(const EqpOptions& options)
{
    Rng rng(options.seed);
    std::vector<EqpRecord> recs(424);
    std::set<std::string> used;
    for (int i = 0; i < 424; ++i) {
        EqpRecord& r = recs[i];
        // The classes go round in order, so all 17 occur whatever the seed is.
        r.classCode = static_cast<uint8_t>(i % 17);
        const auto& kinds = kKinds[r.classCode];
        // Draws again until the name is new and fits into 19 characters. "Pattern 99 Broadside"
        // has 20 and is refused; "Castrel Broadside 9" has exactly 19 and can stay.
        do {
            const char* kind = kinds[rng.Below(4)];
            switch (rng.Below(3)) {
            case 0: r.name = std::string(rng.Pick(kMarks)) + " " + std::to_string(1 + rng.Below(99)) + " " + kind; break;
            case 1: r.name = std::string("Mk ") + rng.Pick(kRoman) + " " + kind; break;
            default: r.name = std::string(rng.Pick(kNames)) + " " + kind + " " + std::to_string(1 + rng.Below(9)); break;
            }
        } while (r.name.size() > 19 || used.count(r.name));
        used.insert(r.name);
        // Every statistic gets a random byte first; the lines below then narrow chosen ones to a
        // range. Entries 0 to 20 never reach the file, where the name and class stand instead.
        for (auto& s : r.stats)
            s = rng.Byte();
        for (int k = 21; k <= 27; ++k)
            r.stats[k] = static_cast<uint8_t>(rng.Below(26));
        r.stats[28] = kTargetOf[r.classCode];
        r.stats[31] = static_cast<uint8_t>(rng.Below(11));
        r.stats[32] = static_cast<uint8_t>(rng.Below(6));
        r.stats[33] = static_cast<uint8_t>(rng.Below(4));
        r.stats[36] = static_cast<uint8_t>(1 + rng.Below(12));
        r.stats[37] = static_cast<uint8_t>(rng.Below(81));
        r.stats[38] = static_cast<uint8_t>(1 + rng.Below(20));
        r.stats[41] = static_cast<uint8_t>(1 + rng.Below(250));
        r.stats[46] = static_cast<uint8_t>(1 + rng.Below(12));
        r.stats[47] = static_cast<uint8_t>(39 + rng.Below(7));
    }
    // The last record has a fixed name for any seed, unless the options below change it. Its class
    // is 423 % 17 = 15, the row that holds "Hauler".
    recs[423].name = "Omega Tail Hauler";
    // The options are applied after all draws, so they leave the other records as they were. Their
    // order matters: a duplicate copies a name already overridden, and emptying comes last, so it
    // wins over both but leaves copies of that name alone. Indexes out of range are ignored.
    for (const auto& [index, rec] : options.overrides)
        if (index >= 0 && index < 424)
            recs[index] = rec;
    for (const auto& [a, b] : options.duplicates)
        if (a >= 0 && a < 424 && b >= 0 && b < 424)
            recs[b].name = recs[a].name;
    for (int index : options.emptyNames)
        if (index >= 0 && index < 424)
            recs[index].name.clear();
    return recs;
}

Bytes MakeEquipment(const EqpOptions& options)
{
    // A separate stream for the filling bytes; MakeEqpRecords starts its own from the plain seed.
    Rng rng(options.seed ^ 0xE0E0u);
    // 52 bytes of header, left random, and 424 records of 50 bytes: 21252 in all.
    Bytes file(52 + 50 * 424);
    for (auto& b : file)
        b = rng.Byte();
    std::vector<EqpRecord> recs = MakeEqpRecords(options);
    for (int i = 0; i < 424; ++i) {
        const EqpRecord& r = recs[i];
        uint8_t* rec = file.data() + 52 + 50 * i;
        std::copy(std::begin(r.stats) + 21, std::end(r.stats), rec + 21);
        if (r.noTerminator) {
            // All 20 name bytes used: the name, then '#' up to the 20th.
            for (size_t k = 0; k < 20; ++k)
                rec[k] = k < r.name.size() ? static_cast<uint8_t>(r.name[k]) : '#';
        } else {
            // "Mk II Anvil" fills bytes 0 to 10, its zero is byte 11, and bytes 12 to 19 are
            // random.
            std::string name = r.name.substr(0, 19);
            for (size_t k = 0; k < 20; ++k)
                rec[k] = k < name.size() ? static_cast<uint8_t>(name[k]) : k == name.size() ? 0 : rng.Byte();
        }
        rec[20] = r.classCode;
    }
    // Can only shorten the file, and may cut in the middle of a record; 0 or a length of 21252 and
    // above leaves it whole.
    if (options.truncateTo && options.truncateTo < file.size())
        file.resize(options.truncateTo);
    return file;
}

Bytes MakeGame(const GameOptions& options)
{
    Rng rng(options.seed);
    const uint32_t size = options.size;
    Bytes b(size);
    for (auto& v : b)
        v = rng.Byte();
    // The title from offset 1 with its zero, the scenario at 196.
    for (size_t k = 0; k <= options.title.size(); ++k)
        Put(b, static_cast<uint32_t>(1 + k), k < options.title.size() ? static_cast<uint8_t>(options.title[k]) : 0);
    Put(b, 196, static_cast<uint8_t>(options.scenario));
    // Smaller files have no room for the unit table, and the offsets would wrap, so they keep only
    // random bytes, title and scenario.
    if (size >= 24005) {
        // A zero first name byte marks a slot as empty. All slots must be cleared before the units
        // are laid, or their names would lose the first letter.
        for (int slot = 0; slot < 172; ++slot) {
            Put(b, AxisRecord(size, slot), 0);
            Put(b, AlliesRecord(size, slot), 0);
        }
        for (const Unit& u : options.units)
            LayUnit(b, size, u, rng);
        PutWord(b, size - 3751, options.axisPrestige);
        PutWord(b, size - 3749, options.alliesPrestige);
    }
    return b;
}

GameOptions TypicalGame(uint32_t seed)
{
    // The units draw from a stream of their own, while the game keeps the plain seed for its
    // filling bytes.
    Rng rng(seed ^ 0x6A6Du);
    GameOptions g;
    g.seed = seed;
    g.title = "Operation Test";
    g.scenario = 1;
    // Includes the first and last slot, 0 and 171, with gaps between.
    const int axisSlots[] = {0, 3, 17, 90, 171};
    const int alliesSlots[] = {1, 2, 50, 170};
    int n = 0;
    // The number in the name runs on across both sides, from "1 Pattern Rifles" to the Allies'
    // first, "6 Mk II Anvil".
    auto add = [&](bool axis, int slot) {
        Unit u;
        u.axis = axis;
        u.slot = slot;
        u.name = std::to_string(++n) + (axis ? " Pattern Rifles" : " Mk II Anvil");
        u.country = static_cast<uint8_t>(axis ? 8 : 2);
        u.equip = static_cast<uint16_t>(1 + rng.Below(424));
        // About half the units get no transport, stored as 0.
        u.transport = static_cast<uint16_t>(rng.Below(2) ? 1 + rng.Below(424) : 0);
        u.x = static_cast<uint8_t>(1 + rng.Below(18));
        u.y = static_cast<uint8_t>(1 + rng.Below(16));
        u.strength = static_cast<uint8_t>(1 + rng.Below(15));
        u.fuel = static_cast<uint8_t>(rng.Below(256));
        u.ammo = static_cast<uint8_t>(rng.Below(256));
        u.entrench = static_cast<uint8_t>(rng.Below(9));
        u.exp = rng.Below(600);
        u.moves = static_cast<uint8_t>(rng.Below(51));
        u.kills = static_cast<uint8_t>(rng.Below(20));
        g.units.push_back(u);
    };
    // Axis units come first, so the Allies start at index 5 of the list; the samples in main.cpp
    // rely on this order.
    for (int s : axisSlots)
        add(true, s);
    for (int s : alliesSlots)
        add(false, s);
    return g;
}

bool WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closed before the check, so that an error in flushing the last bytes also makes the result
    // false.
    out.close();
    return static_cast<bool>(out);
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace gen
