// An equipment file of any bytes and length: load the catalogue and find
// every name and class as the file holds them, look names up, fill the three
// lists, read the whole file as the statistics image and its statistics.
//
// The file is a memory file (no system call per input); one input in
// kDiskEvery goes through a real file in /dev/shm instead. The repeated
// checks run on a part of the catalogue chosen by the input's bytes: the
// look-up of the first and last name and of one in kEvery of the others
// (found at its first entry), each list with one filter, and the statistics
// of whole entries at the ends of the catalogue and of the file, with the
// edges of one entry in kEvery. Over a run every entry, filter and
// statistic gets its turn.
#include "fuzzcommon.h"

#include "files/equipment.h"
#include "generator/generator.h"
#include "settings/settings.h"

namespace {

constexpr uint64_t kDiskEvery = 64;
constexpr int kEvery = 16;

// Two names of the catalogue (fields of 20 bytes) that are the same text.
bool SameName(const char* a, const char* b)
{
    for (int i = 0; i < 20; ++i) {
        if (a[i] != b[i])
            return false;
        if (a[i] == 0)
            return true;
    }
    return true;
}

void Seeds(const std::string& dir)
{
    gen::EqpOptions plain;
    fuzz::SeedFile(dir, "plain", gen::MakeEquipment(plain));
    gen::EqpOptions odd;
    odd.seed = 7;
    odd.duplicates = {{3, 200}, {0, 423}};
    odd.emptyNames = {5, 6, 300};
    gen::EqpRecord full;
    full.name = "Twenty characters!!!";
    full.classCode = 16;
    full.noTerminator = true;
    odd.overrides = {{10, full}, {423, full}};
    fuzz::SeedFile(dir, "odd", gen::MakeEquipment(odd));
    gen::EqpOptions cut;
    cut.seed = 3;
    cut.truncateTo = 52 + 50 * 200 + 25;
    fuzz::SeedFile(dir, "cut", gen::MakeEquipment(cut));
    cut.truncateTo = 60;
    fuzz::SeedFile(dir, "header", gen::MakeEquipment(cut));
}

// Counts what a filler does and checks each text it is given.
struct CountingList : EqpList {
    int resets = 0, items = 0, selects = 0, announced = -1, dones = 0;
    void Reset(int count) override { ++resets; items = 0; selects = 0; announced = count; }
    void Add(const char* text) override
    {
        FUZZ_CHECK(text && strnlen(text, 20) < 20 && dones == 0);
        ++items;
    }
    void SelectFirst() override
    {
        FUZZ_CHECK(items > 0 && dones == 0);
        ++selects;
    }
    void Done() override { ++dones; }
};

int Matching(uint16_t filter, uint16_t all)
{
    int n = 0;
    for (int i = 0; i < kEqpCount; ++i)
        n += eqpClass[i] == filter || filter == all;
    return n;
}

void CheckList(void (*fill)(EqpList&, uint16_t), uint16_t filter, uint16_t all, int first)
{
    CountingList list;
    fill(list, filter);
    int want = first + Matching(filter, all);
    FUZZ_CHECK(list.resets == 1 && list.items == want && list.selects == (want > 0 ? 1 : 0));
    FUZZ_CHECK(list.announced == want && list.dones == 1);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::SeedMode(argc, argv, Seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static MemoryFile& memory = fuzz::MemoryScratch("ZEVOZIDI.EQP");
    static const std::string disk = fuzz::ScratchPath("ZEVOZIDI.EQP");
    const uint64_t pick = fuzz::Pick(data, size);
    const bool onDisk = pick % kDiskEvery == 0;
    const std::string& path = onDisk ? disk : memory.path;
    if (onDisk)
        fuzz::WriteScratch(path, data, size);
    else
        memory.bytes.assign(data, data + size);
    FUZZ_CHECK(LoadEQP(path.c_str()) == 1);

    for (int i = 0; i < kEqpCount; ++i) {
        size_t at = kEqpHeader + static_cast<size_t>(kEqpRecord) * i;
        size_t len = strnlen(eqpStr[i], sizeof eqpStr[i]);
        FUZZ_CHECK(len <= 19);
        if (at + 21 <= size) {
            // The name up to its zero, at most 19 bytes, and the class byte.
            size_t want = strnlen(reinterpret_cast<const char*>(data + at), 19);
            FUZZ_CHECK(len == want && std::memcmp(eqpStr[i], data + at, len) == 0);
            FUZZ_CHECK(eqpClass[i] == data[at + 20]);
        } else {
            FUZZ_CHECK(len == 0 && eqpClass[i] == 0);
        }
    }
    // A name is found at its first entry.
    const int turn = static_cast<int>(pick / kDiskEvery % kEvery);
    for (int i = 0; i < kEqpCount; ++i) {
        if (i != 0 && i != kEqpCount - 1 && (i + turn) % kEvery != 0)
            continue;
        int first = 0;
        while (!SameName(eqpStr[first], eqpStr[i]))
            ++first;
        FUZZ_CHECK(FindEqp(eqpStr[i]) == first);
    }
    FUZZ_CHECK(FindEqp("a name longer than nineteen") == -1);

    // Each list with a filter of its own, 0 to 18 in turn: the classes, the
    // ones that list everything (11, 17) and ones no entry may have.
    const uint16_t filter = static_cast<uint16_t>(pick / (kDiskEvery * kEvery) % 19);
    CheckList(GetList2, filter, 11, 0);
    CheckList(GetViewList, static_cast<uint16_t>((filter + 6) % 19), 17, 0);
    CheckList(GetTransList, static_cast<uint16_t>((filter + 12) % 19), 17, 1);

    std::strcpy(szEqpName, path.c_str());
    FUZZ_CHECK(LoadAllEqp(szEqpName) == 1);
    FUZZ_CHECK(TvStr && TvLen == size && std::memcmp(TvStr, data, size) == 0);
    // Every statistic of the entries at the ends of the catalogue, around
    // the end of the file and one more; the first and last statistic and
    // the ones just outside of every kEvery-th entry.
    const int last = size > kEqpHeader ? static_cast<int>((size - 1 - kEqpHeader) / kEqpRecord) : -1;
    const int whole[] = {-1, 0, last - 1, last, last + 1, kEqpCount - 1, kEqpCount,
                         static_cast<int>(pick % (kEqpCount + 2)) - 1};
    auto checkStat = [&](int e, int k) {
        size_t at = kEqpHeader + static_cast<size_t>(kEqpRecord) * e + k;
        bool inside = e >= 0 && e < kEqpCount && k >= 0 && k < kEqpRecord && at < size;
        FUZZ_CHECK(EqpStat(e, k) == (inside ? data[at] : -1));
    };
    for (int e : whole)
        for (int k = -1; k <= kEqpRecord; ++k)
            checkStat(e, k);
    for (int e = -1; e <= kEqpCount; ++e)
        if ((e + turn) % kEvery == 0)
            for (int k : {-1, 0, kEqpRecord - 1, kEqpRecord})
                checkStat(e, k);
    FreeAllEqp();
    FUZZ_CHECK(TvStr == nullptr && TvLen == 0);
    return 0;
}
