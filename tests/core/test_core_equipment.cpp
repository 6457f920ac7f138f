// The equipment catalogue: reading names and classes, damaged files, the
// name lookup, the list fillers and the statistics image.
#include "coretest.h"

#include "files/equipment.h"
#include "generator/generator.h"
#include "settings/settings.h"

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// A list control that records what the fillers do to it: the items, the
// selection, the count Reset was told, and the order of the calls (R for
// Reset, A for each Add, S for SelectFirst, D for Done).
struct FakeList : EqpList {
    Names items;
    int selected = -1;
    int announced = -1;
    std::string calls;
    void Reset(int count) override
    {
        items.clear();
        selected = -1;
        announced = count;
        calls = "R";
    }
    void Add(const char* text) override
    {
        items.emplace_back(text);
        calls += 'A';
    }
    void SelectFirst() override
    {
        selected = 0;
        calls += 'S';
    }
    void Done() override { calls += 'D'; }
};

Names Catalogue()
{
    Names names;
    for (const auto& name : eqpStr)
        names.emplace_back(name);
    return names;
}

class Equipment : public ::testing::Test {
protected:
    coretest::TempDir dir_;
    std::vector<gen::EqpRecord> records_;

    std::string writeEqp(const char* name, const gen::EqpOptions& options)
    {
        const std::string path = dir_ / name;
        EXPECT_TRUE(gen::WriteFile(path, gen::MakeEquipment(options))) << "cannot write " << path;
        return path;
    }

    void SetUp() override
    {
        ASSERT_FALSE(dir_.path().empty());
        gen::EqpOptions options;
        records_ = gen::MakeEqpRecords(options);
        ASSERT_EQ(LoadEQP(writeEqp("ZEVOZIDI.EQP", options).c_str()), 1);
    }

    void TearDown() override { FreeAllEqp(); }
};

TEST_F(Equipment, LoadsNamesAndClasses)
{
    std::set<int> classes;
    for (int i = 0; i < kEqpCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::string(eqpStr[i]), records_[i].name);
        EXPECT_EQ(eqpClass[i], records_[i].classCode);
        classes.insert(eqpClass[i]);
    }
    EXPECT_EQ(classes.size(), 17u);
    EXPECT_EQ(std::string(eqpStr[423]), "Omega Tail Hauler");
}

// What cannot be opened as a regular file leaves the catalogue as it was.
struct UnopenableRow {
    const char* name;
    std::string file; // inside the test's folder; empty: the system's device
};
std::ostream& operator<<(std::ostream& os, const UnopenableRow& row)
{
    return os << row.name;
}

class Unopenable : public Equipment, public ::testing::WithParamInterface<UnopenableRow> {};

TEST_P(Unopenable, LeavesTheCatalogue)
{
    const UnopenableRow& row = GetParam();
    const std::string path = row.file.empty() ? std::string(coretest::DevicePath()) : dir_ / row.file;
    std::error_code ec;
    std::filesystem::create_directory(dir_ / "adir", ec);
    const Names before = Catalogue();
    uint8_t classes[kEqpCount];
    std::memcpy(classes, eqpClass, sizeof classes);
    EXPECT_EQ(LoadEQP(path.c_str()), 0);
    EXPECT_EQ(Catalogue(), before);
    EXPECT_EQ(std::memcmp(classes, eqpClass, sizeof classes), 0);
}

INSTANTIATE_TEST_SUITE_P(Equipment, Unopenable, ::testing::Values(
    UnopenableRow{"missing", "missing.eqp"},
    UnopenableRow{"directory", "adir"},
    UnopenableRow{"device", ""}),
    coretest::RowName());

// A short file still loads; records whose name and class byte are not
// wholly in the file become empty names of class 0. The second load
// replaces all 424 entries.
struct ShortRow {
    const char* name;
    int length;
    int filled; // entries that keep their record
};
std::ostream& operator<<(std::ostream& os, const ShortRow& row)
{
    return os << row.name;
}

class ShortFile : public Equipment, public ::testing::WithParamInterface<ShortRow> {};

TEST_P(ShortFile, EmptiesTheMissingRecords)
{
    const ShortRow& row = GetParam();
    gen::EqpOptions options;
    options.truncateTo = size_t(row.length);
    // truncateTo 0 means "not cut": an empty file is written by hand.
    const std::string path = row.length ? writeEqp("short.eqp", options) : writeEqp("short.eqp", {});
    if (!row.length) {
        ASSERT_TRUE(gen::WriteFile(path, {}));
    }
    ASSERT_EQ(LoadEQP(path.c_str()), 1);
    for (int i = 0; i < kEqpCount; ++i) {
        SCOPED_TRACE(i);
        const std::string want = i < row.filled ? records_[i].name : std::string();
        EXPECT_EQ(std::string(eqpStr[i]), want);
        EXPECT_EQ(int(eqpClass[i]), i < row.filled ? int(records_[i].classCode) : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Equipment, ShortFile, ::testing::Values(
    ShortRow{"empty file", 0, 0},
    ShortRow{"header only", 52, 0},
    ShortRow{"record 10 without its class", 52 + 50 * 10 + 20, 10},
    ShortRow{"record 10 up to its class", 52 + 50 * 10 + 21, 11},
    ShortRow{"last record cut", 52 + 50 * 423 + 30, 424}),
    coretest::RowName());

TEST_F(Equipment, DamagedNames)
{
    gen::EqpOptions options;
    gen::EqpRecord long20 = records_[5];
    long20.name = "ABCDEFGHIJKLMNOPQRST";
    long20.noTerminator = true;
    options.overrides = {{5, long20}};
    options.duplicates = {{3, 200}};
    options.emptyNames = {7, 9};
    ASSERT_EQ(LoadEQP(writeEqp("damaged.eqp", options).c_str()), 1);
    // A name without a zero in its 20 bytes keeps its first 19.
    EXPECT_EQ(std::string(eqpStr[5]), "ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(FindEqp("ABCDEFGHIJKLMNOPQRS"), 5);
    EXPECT_EQ(FindEqp("ABCDEFGHIJKLMNOPQRST"), -1);
    // The lower of two equal names is found, whichever is asked for.
    EXPECT_EQ(std::string(eqpStr[200]), std::string(eqpStr[3]));
    EXPECT_EQ(FindEqp(eqpStr[200]), 3);
    EXPECT_EQ(FindEqp(""), 7);
    EXPECT_EQ(eqpStr[9][0], '\0');
}

struct FindRow {
    const char* name;
    std::string text;
    int entry;
};
std::ostream& operator<<(std::ostream& os, const FindRow& row)
{
    return os << row.name;
}

class FindEqpRows : public Equipment, public ::testing::WithParamInterface<FindRow> {};

TEST_P(FindEqpRows, FindsTheEntry)
{
    const FindRow& row = GetParam();
    EXPECT_EQ(FindEqp(row.text.c_str()), row.entry);
    EXPECT_EQ(FindEqp(nullptr), -1);
}

INSTANTIATE_TEST_SUITE_P(Equipment, FindEqpRows, ::testing::Values(
    FindRow{"first", gen::MakeEqpRecords({})[0].name, 0},
    FindRow{"last", "Omega Tail Hauler", 423},
    FindRow{"other case", "omega tail hauler", -1},
    FindRow{"prefix", "Omega Tail", -1},
    FindRow{"longer", "Omega Tail Hauler ", -1},
    FindRow{"unknown", "Nothing Such", -1},
    FindRow{"empty, none empty", "", -1}),
    coretest::RowName());

// The three fillers: items in catalogue order, "<None>" first for
// Transport, the first item selected when there is one; the count of items
// told before the first is added, and the fill closed after the selection.
struct FillerRow {
    const char* name;
    std::string member;
    int filter;
    int count;
};
std::ostream& operator<<(std::ostream& os, const FillerRow& row)
{
    return os << row.name;
}

class ListFillers : public Equipment, public ::testing::WithParamInterface<FillerRow> {};

TEST_P(ListFillers, ListInCatalogueOrder)
{
    const FillerRow& row = GetParam();
    const bool trans = row.member == "trans";
    const int all = row.member == "list2" ? 11 : 17;
    Names want;
    if (trans)
        want.emplace_back("<None>");
    for (const auto& r : records_)
        if (r.classCode == row.filter || row.filter == all)
            want.push_back(r.name);
    EXPECT_EQ(int(want.size()), row.count);

    FakeList list;
    list.items.emplace_back("left over");
    list.selected = 3;
    if (row.member == "list2")
        GetList2(list, uint16_t(row.filter));
    else if (trans)
        GetTransList(list, uint16_t(row.filter));
    else
        GetViewList(list, uint16_t(row.filter));
    EXPECT_EQ(list.items, want);
    EXPECT_EQ(list.selected, row.count ? 0 : -1);
    EXPECT_EQ(list.announced, row.count);
    EXPECT_EQ(list.calls, "R" + std::string(size_t(row.count), 'A') + (row.count ? "S" : "") + "D");
}

INSTANTIATE_TEST_SUITE_P(Equipment, ListFillers, ::testing::Values(
    FillerRow{"main, All (11)", "list2", 11, 424},
    FillerRow{"main, Infantry", "list2", 0, 25},
    FillerRow{"main, 17 is no class", "list2", 17, 0},
    FillerRow{"view, All (17)", "view", 17, 424},
    FillerRow{"view, Submarine", "view", 11, 25},
    FillerRow{"view, Air transp", "view", 16, 24},
    FillerRow{"view, class nobody has", "view", 40, 0},
    FillerRow{"transport, All (17)", "trans", 17, 425},
    FillerRow{"transport, Land transp", "trans", 15, 26},
    FillerRow{"transport, class nobody has", "trans", 40, 1},
    FillerRow{"transport, 11 is Submarine", "trans", 11, 26}),
    coretest::RowName());

// Before any load: 424 empty names of class 0.
TEST_F(Equipment, FillersOnEmptyCatalogue)
{
    std::memset(eqpStr, 0, sizeof eqpStr);
    std::memset(eqpClass, 0, sizeof eqpClass);
    FakeList list;
    GetViewList(list, 0);
    EXPECT_EQ(list.items, Names(424, std::string()));
    GetViewList(list, 1);
    EXPECT_TRUE(list.items.empty());
    EXPECT_EQ(list.selected, -1);
    GetList2(list, 11);
    EXPECT_EQ(list.items.size(), 424u);
    GetTransList(list, 3);
    EXPECT_EQ(list.items, Names{"<None>"});
    EXPECT_EQ(list.selected, 0);
    EXPECT_EQ(FindEqp(""), 0);
}

TEST_F(Equipment, StatisticsImage)
{
    gen::EqpOptions options;
    options.seed = 5;
    const std::string path = writeEqp("stats.eqp", options);
    const gen::Bytes file = gen::ReadFile(path);
    std::strcpy(szEqpName, path.c_str());
    ASSERT_EQ(LoadAllEqp(szEqpName), 1);
    ASSERT_EQ(TvLen, file.size());
    EXPECT_EQ(std::memcmp(TvStr, file.data(), TvLen), 0);
    EXPECT_EQ(EqpStat(0, 21), int(file[52 + 21]));
    EXPECT_EQ(EqpStat(423, 49), int(file[52 + 50 * 423 + 49]));
    EXPECT_EQ(EqpStat(424, 0), -1);
    EXPECT_EQ(EqpStat(-1, 0), -1);
    EXPECT_EQ(EqpStat(0, 50), -1);
    EXPECT_EQ(EqpStat(0, -1), -1);

    // A missing file keeps the image; a short one is read as it is.
    std::strcpy(szEqpName, "/nonexistent/ZEVOZIDI.EQP");
    const uint8_t* held = TvStr;
    EXPECT_EQ(LoadAllEqp(szEqpName), 0);
    EXPECT_EQ(TvStr, held);
    options.truncateTo = 52 + 50 * 2 + 30;
    std::strcpy(szEqpName, writeEqp("cut.eqp", options).c_str());
    ASSERT_EQ(LoadAllEqp(szEqpName), 1);
    EXPECT_EQ(TvLen, size_t(52 + 50 * 2 + 30));
    EXPECT_EQ(EqpStat(2, 29), int(file[52 + 50 * 2 + 29]));
    EXPECT_EQ(EqpStat(2, 30), -1);
    EXPECT_EQ(EqpStat(3, 0), -1);

    FreeAllEqp();
    EXPECT_TRUE(TvStr == nullptr);
    EXPECT_EQ(TvLen, size_t(0));
    EXPECT_EQ(EqpStat(0, 21), -1);
}

// Bytes that a text-mode read would change (CR LF, a lone LF or CR) or stop
// at (0x1A) come through as they are, in the names and in the statistics.
TEST_F(Equipment, ReadAsBytes)
{
    gen::EqpOptions options;
    gen::Bytes file = gen::MakeEquipment(options);
    const uint8_t tricky[] = {0x0D, 0x0A, 0x1A, 0x0A, 0x0D, 0x1A, 0x0D, 0x0A};
    // Into a name: "Cr" CR LF "Lf" 0x1A "End".
    const char name[] = "Cr\r\nLf\x1A" "End";
    std::memcpy(file.data() + 52 + 50 * 3, name, sizeof name);
    for (int e : {0, 4, 200, 423})
        std::memcpy(file.data() + 52 + 50 * e + 21, tricky, sizeof tricky);
    file.insert(file.end(), std::begin(tricky), std::end(tricky));
    const std::string path = dir_ / "bytes.eqp";
    ASSERT_TRUE(gen::WriteFile(path, file));

    ASSERT_EQ(LoadEQP(path.c_str()), 1);
    EXPECT_EQ(std::string(eqpStr[3]), std::string(name));
    EXPECT_EQ(FindEqp(name), 3);
    EXPECT_EQ(std::string(eqpStr[4]), records_[4].name);
    EXPECT_EQ(eqpClass[423], records_[423].classCode);

    std::strcpy(szEqpName, path.c_str());
    ASSERT_EQ(LoadAllEqp(szEqpName), 1);
    ASSERT_EQ(TvLen, file.size());
    EXPECT_EQ(gen::Bytes(TvStr, TvStr + TvLen), file);
    for (int e : {0, 4, 200, 423})
        for (int k = 0; k < int(sizeof tricky); ++k)
            EXPECT_EQ(EqpStat(e, 21 + k), int(tricky[k])) << "entry " << e << ", byte " << 21 + k;
}

} // namespace
