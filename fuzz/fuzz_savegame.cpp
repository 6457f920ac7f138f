// A saved game of any bytes and length: load it, list both sides and find
// the listing exact, read the fields of listed units, of records at the
// edges of the image, both prestige words, the title and the scenario,
// store back what was read, save, and find the file unchanged.
//
// The file is a memory file (no system call per input); one input in
// kDiskEvery goes through a real file in /dev/shm instead. Every listed
// unit's place and name are checked on every input; the full round of
// fields (read, store back, experience) runs on the first and last listed
// unit of each side (their names read again) and on one in kUnitEvery of
// the others, which ones chosen by the input's bytes. The listed records
// lie well inside the image, so each takes the same path through the field
// code; over a run every unit gets the round.
#include "fuzzcommon.h"

#include "files/savegame.h"
#include "generator/generator.h"

#include <algorithm>

namespace {

constexpr uint64_t kDiskEvery = 32;
constexpr int kUnitEvery = 32;

const UnitByteField kBytes[] = {
    U_COUNTRY, U_X, U_Y, U_STRENGTH, U_VISIBLEALT, U_VISIBLE, U_MOUNTED, U_FUEL,
    U_AMMO, U_ENTRENCH, U_EXPLOW, U_EXPHIGH, U_MOVES, U_MOVED, U_MOVEDALT, U_KILLS,
};

void Seeds(const std::string& dir)
{
    const uint32_t sizes[] = {kMinGameSize, 30000, 41000, kMaxGameSize};
    int n = 0;
    for (uint32_t size : sizes) {
        gen::GameOptions game = gen::TypicalGame(n + 1);
        game.size = size;
        game.scenario = static_cast<int8_t>(n * 13 - 1);
        fuzz::SeedFile(dir, "game" + std::to_string(n++), gen::MakeGame(game));
    }
    // One side full, the other empty; and too short and too long by one.
    gen::GameOptions full;
    full.size = 26000;
    for (int s = 0; s < kSlots; ++s) {
        gen::Unit u;
        u.slot = s;
        u.name = "Unit number " + std::to_string(s) + " of the line";
        u.exp = static_cast<unsigned>(s * 7 % 600);
        full.units.push_back(u);
    }
    fuzz::SeedFile(dir, "full", gen::MakeGame(full));
    gen::GameOptions odd = gen::TypicalGame(9);
    odd.size = kMinGameSize - 1;
    fuzz::SeedFile(dir, "short", gen::MakeGame(odd));
    odd.size = kMaxGameSize + 1;
    fuzz::SeedFile(dir, "long", gen::MakeGame(odd));
}

void ReadFields(uint16_t rec, const char* listed)
{
    if (listed) {
        char name[kNameSize + 1];
        GetUnitName(rec, name);
        FUZZ_CHECK(std::strcmp(name, listed) == 0);
    }
    FUZZ_CHECK(UnitNameField(rec) == DStr + rec);
    for (UnitByteField f : kBytes) {
        uint8_t v = GetUnitByte(rec, f);
        FUZZ_CHECK(v == DStr[rec + f]);
        SetUnitByte(rec, f, v);
    }
    for (UnitWordField f : {U_EQUIP, U_TRANSPORT}) {
        uint16_t v = GetUnitWord(rec, f);
        FUZZ_CHECK(v == (DStr[rec + f] | DStr[rec + f + 1] << 8));
        SetUnitWord(rec, f, v);
    }
    unsigned exp = GetExp(rec);
    FUZZ_CHECK(exp == DStr[rec + U_EXPHIGH] * 100u + DStr[rec + U_EXPLOW]);
    // The stored pair comes back from its number only when expLow < 100.
    if (DStr[rec + U_EXPLOW] < 100)
        SetExp(rec, exp);
}

void ReadSide(int axis, uint64_t pick)
{
    UnitSlot slots[kSlots];
    int n = EnumSide(axis, slots);
    FUZZ_CHECK(n >= 0 && n <= kSlots);
    // The listing is every record of the side whose first byte is not 0,
    // in the order of the table, at most kSlots of them.
    int want = 0;
    const uint32_t end = Size - 7149u;
    for (uint32_t pos = Size - (axis ? 24005u : 23956u); pos < end && want < kSlots; pos += 98) {
        if (DStr[pos] == 0)
            continue;
        FUZZ_CHECK(want < n && slots[want].offset == pos);
        ++want;
    }
    FUZZ_CHECK(want == n);
    const int turn = static_cast<int>(pick % kUnitEvery);
    for (int i = 0; i < n; ++i) {
        uint16_t rec = slots[i].offset;
        // Every listed record lies inside the unit table of its side.
        FUZZ_CHECK(rec >= Size - 24005u && static_cast<uint32_t>(rec) + kRecordSize <= Size - 7149u);
        FUZZ_CHECK((rec - (Size - (axis ? 24005u : 23956u))) % 98 == 0);
        FUZZ_CHECK(DStr[rec] != 0);
        // The name is the field up to its first zero, at most kNameSize bytes.
        int len = 0;
        while (len < kNameSize && DStr[rec + len] != 0) {
            FUZZ_CHECK(slots[i].name[len] == static_cast<char>(DStr[rec + len]));
            ++len;
        }
        FUZZ_CHECK(slots[i].name[len] == 0);
        if (i == 0 || i == n - 1)
            ReadFields(rec, slots[i].name);
        else if ((i + turn) % kUnitEvery == 0)
            ReadFields(rec, nullptr);
    }
}

// Records at offsets no listing gives, up to where their fields leave the
// image: a field that would lie outside reads 0 and is not written.
void ReadOddRecords()
{
    const uint32_t recs[] = {0, Size - 49u, Size - 48u, Size - 24u, Size - 2u, Size - 1u, Size, 65535};
    for (uint32_t r : recs) {
        uint16_t rec = static_cast<uint16_t>(r);
        for (UnitByteField f : kBytes) {
            bool inside = static_cast<uint32_t>(rec) + f < Size;
            uint8_t v = GetUnitByte(rec, f);
            FUZZ_CHECK(v == (inside ? DStr[rec + f] : 0));
            SetUnitByte(rec, f, v);
        }
        for (UnitWordField f : {U_EQUIP, U_TRANSPORT}) {
            uint16_t v = GetUnitWord(rec, f);
            SetUnitWord(rec, f, v);
        }
        char name[kNameSize + 1];
        GetUnitName(rec, name);
        FUZZ_CHECK(std::strlen(name) <= kNameSize);
        FUZZ_CHECK((UnitNameField(rec) != nullptr) == (static_cast<uint32_t>(rec) + kNameSize <= Size));
        (void)GetExp(rec);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::SeedMode(argc, argv, Seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static MemoryFile& memory = fuzz::MemoryScratch("game.sv1");
    static const std::string disk = fuzz::ScratchPath("game.sv1");
    // The unit table (or the whole of a shorter input) picks the units and the file.
    const size_t table = size >= kMinGameSize ? size - 24005 : 0;
    const uint64_t pick = fuzz::Pick(data + table, size - table - (table ? 7149 : 0));
    const bool onDisk = pick / kUnitEvery % kDiskEvery == 0;
    const std::string& path = onDisk ? disk : memory.path;
    if (onDisk)
        fuzz::WriteScratch(path, data, size);
    else
        memory.bytes.assign(data, data + size);

    bool loadable = size >= kMinGameSize && size <= kMaxGameSize;
    int loaded = LoadPath(path.c_str());
    FUZZ_CHECK(loaded == (loadable ? 1 : 0));
    if (!loaded) {
        FUZZ_CHECK(LastFileError == (size < kMinGameSize ? FileError::TooShort : FileError::TooLong));
        return 0;
    }
    FUZZ_CHECK(Size == size && std::memcmp(DStr, data, size) == 0);
    FUZZ_CHECK(std::strcmp(szFileName, path.c_str()) == 0);

    ReadSide(1, pick);
    ReadSide(0, pick);
    ReadOddRecords();
    for (int axis : {1, 0}) {
        uint32_t at = Size - (axis ? 3751u : 3749u);
        uint16_t v = GetPrestige(axis);
        FUZZ_CHECK(v == (data[at] | data[at + 1] << 8));
        SetPrestige(axis, v);
    }
    char title[300];
    GetTitle(title, sizeof title);
    FUZZ_CHECK(std::strlen(title) < sizeof title);
    FUZZ_CHECK(std::memcmp(title, data + 1, std::strlen(title)) == 0);
    char small[4];
    GetTitle(small, sizeof small);
    FUZZ_CHECK(std::strlen(small) < sizeof small);
    FUZZ_CHECK(GetScenario() == static_cast<int8_t>(data[196]));

    // Storing back what was read changes nothing, in memory or in the file.
    FUZZ_CHECK(!ImageModified());
    FUZZ_CHECK(std::memcmp(DStr, data, size) == 0);
    FUZZ_CHECK(Save() == 1);
    FUZZ_CHECK(!DiskChanged());
    if (onDisk) {
        std::vector<uint8_t> back = fuzz::ReadScratch(path);
        FUZZ_CHECK(back.size() == size && std::memcmp(back.data(), data, size) == 0);
    } else {
        FUZZ_CHECK(memory.bytes.size() == size && std::memcmp(memory.bytes.data(), data, size) == 0);
    }
    return 0;
}
