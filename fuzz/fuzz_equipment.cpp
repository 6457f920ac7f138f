// An equipment file of any bytes and length: load the catalogue, look every
// name up, fill the three lists for every filter, read the whole file as the
// statistics image and every statistic of every entry.
#include "fuzzcommon.h"

#include "files/equipment.h"
#include "generator/generator.h"
#include "settings/settings.h"

namespace {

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
    int resets = 0, items = 0, selects = 0;
    void Reset() override { ++resets; items = 0; selects = 0; }
    void Add(const char* text) override
    {
        FUZZ_CHECK(text && strnlen(text, 20) < 20);
        ++items;
    }
    void SelectFirst() override
    {
        FUZZ_CHECK(items > 0);
        ++selects;
    }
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
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::SeedMode(argc, argv, Seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzz::ScratchPath("ZEVOZIDI.EQP");
    fuzz::WriteScratch(path, data, size);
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
        int found = FindEqp(eqpStr[i]);
        FUZZ_CHECK(found >= 0 && found <= i && std::strcmp(eqpStr[found], eqpStr[i]) == 0);
    }
    FUZZ_CHECK(FindEqp("a name longer than nineteen") == -1);

    for (uint16_t filter = 0; filter <= 18; ++filter) {
        CheckList(GetList2, filter, 11, 0);
        CheckList(GetViewList, filter, 17, 0);
        CheckList(GetTransList, filter, 17, 1);
    }

    std::strcpy(szEqpName, path.c_str());
    FUZZ_CHECK(LoadAllEqp() == 1);
    FUZZ_CHECK(TvStr && TvLen == size && std::memcmp(TvStr, data, size) == 0);
    for (int e = -1; e <= kEqpCount; ++e) {
        for (int k = -1; k <= kEqpRecord; ++k) {
            size_t at = kEqpHeader + static_cast<size_t>(kEqpRecord) * e + k;
            bool inside = e >= 0 && e < kEqpCount && k >= 0 && k < kEqpRecord && at < size;
            FUZZ_CHECK(EqpStat(e, k) == (inside ? data[at] : -1));
        }
    }
    FreeAllEqp();
    FUZZ_CHECK(TvStr == nullptr && TvLen == 0);
    return 0;
}
