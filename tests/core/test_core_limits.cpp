// Field limits: how a box's text is read and tested, and the map size a
// loaded scenario sets for the coordinates.
#include "coretest.h"

#include "editor/limits/limits.h"

#include <string>

namespace {

class Limits : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The limits are global and ApplyMapSize changes them, so each test sets them afresh.
        // Without this the map size of one test would carry over into the next, and a row such as
        // "y 254 before a load" would depend on the order of the tests.
        InitLim();
        InitCoordLim();
    }
};

struct BoxRow {
    const char* name;
    std::string text;
    // Index into Lim; the rows use 0 to 8, where 6 and 7 are the coordinates.
    int entry;
    // The number read from the text, expected also where the verdict is a refusal.
    long value;
    bool pass;
};
std::ostream& operator<<(std::ostream& os, const BoxRow& row)
{
    return os << row.name;
}

class TestBoxRows : public Limits, public ::testing::WithParamInterface<BoxRow> {};

TEST_P(TestBoxRows, ValueAndVerdict)
{
    const BoxRow& row = GetParam();
    // No row expects -99, so a result that was never written shows up.
    long got = -99;
    EXPECT_EQ(TestBox(row.text.c_str(), row.entry, &got), row.pass ? 1 : 0);
    EXPECT_EQ(got, row.value);
    // The box's number has to follow the same reading rule as Atol7, odd texts included.
    EXPECT_EQ(Atol7(row.text.c_str()), row.value);
}

// Only the first seven characters count, blanks and sign among them: "12345678" gives 1234567,
// "00000599" gives 59, and in "      -5" the sign is the seventh, so the 5 is lost and the result
// is 0. Text without a number reads as 0, which passes where the minimum is 0 but fails for x and
// y, whose minimum is 1. Maxima are inclusive.
INSTANTIATE_TEST_SUITE_P(Limits, TestBoxRows, ::testing::Values(
    BoxRow{"experience 599", "599", 0, 599L, true},
    BoxRow{"experience 600", "600", 0, 600L, false},
    BoxRow{"strength 255", "255", 1, 255L, true},
    BoxRow{"ent 256", "256", 4, 256L, false},
    BoxRow{"move 254", "254", 5, 254L, true},
    BoxRow{"move 255", "255", 5, 255L, false},
    BoxRow{"x 0", "0", 6, 0L, false},
    BoxRow{"x 1", "1", 6, 1L, true},
    BoxRow{"y 254 before a load", "254", 7, 254L, true},
    BoxRow{"y 255", "255", 7, 255L, false},
    BoxRow{"prestige 65535", "65535", 8, 65535L, true},
    BoxRow{"prestige 65536", "65536", 8, 65536L, false},
    BoxRow{"-1 experience", "-1", 0, -1L, false},
    BoxRow{"-1 prestige", "-1", 8, -1L, false},
    BoxRow{"-0 is 0", "-0", 0, 0L, true},
    BoxRow{"plus sign", "+42", 1, 42L, true},
    BoxRow{"letters are 0", "abc", 2, 0L, true},
    BoxRow{"letters fail x", "abc", 6, 0L, false},
    BoxRow{"empty is 0", "", 3, 0L, true},
    BoxRow{"empty fails y", "", 7, 0L, false},
    BoxRow{"blanks before 42", "   42", 1, 42L, true},
    BoxRow{"tab before 42", "\t42", 1, 42L, true},
    BoxRow{"letters behind 42", "42abc", 1, 42L, true},
    BoxRow{"blank inside", "4 2", 1, 4L, true},
    BoxRow{"eight digits lose the last", "12345678", 8, 1234567L, false},
    BoxRow{"eight digits, small", "00000599", 0, 59L, true},
    BoxRow{"digit as 8th character", "       8", 0, 0L, true},
    BoxRow{"sign as 7th character", "      -5", 0, 0L, true},
    BoxRow{"blanks then negative", "  -12", 5, -12L, false},
    BoxRow{"no digit after sign", "-x", 0, 0L, true}),
    coretest::RowName());

TEST_F(Limits, OutsideTheTable)
{
    long v = 0;
    // Indexes just past either end of the table are refused, not looked up.
    EXPECT_EQ(TestBox("5", 9, &v), 0);
    EXPECT_EQ(TestBox("5", -1, &v), 0);
    // A null text reads as 0, like an empty one.
    EXPECT_EQ(TestBox(nullptr, 0, &v), 1);
    EXPECT_EQ(v, 0L);
    // The verdict can be asked for alone, without a place for the number.
    EXPECT_EQ(TestBox("5", 0, nullptr), 1);
}

struct MapRow {
    const char* name;
    int before; // scenario loaded first, 0 for none
    int scenario;
    int xMax;
    int yMax;
};
std::ostream& operator<<(std::ostream& os, const MapRow& row)
{
    return os << row.name;
}

class MapSize : public Limits, public ::testing::WithParamInterface<MapRow> {};

TEST_P(MapSize, SetsTheCoordinateMaxima)
{
    const MapRow& row = GetParam();
    if (row.before)
        ApplyMapSize(int8_t(row.before));
    // Scenario numbers are signed bytes, so 200 arrives as 200 - 256 = -56.
    ApplyMapSize(int8_t(row.scenario));
    EXPECT_EQ(int(Lim[6].max), row.xMax);
    EXPECT_EQ(int(Lim[7].max), row.yMax);
    EXPECT_EQ(int(Lim[6].min), 1);
    EXPECT_EQ(int(Lim[7].min), 1);
    // The boxes test against the new maxima.
    long v;
    EXPECT_EQ(TestBox(std::to_string(row.xMax).c_str(), 6, &v), 1);
    EXPECT_EQ(TestBox(std::to_string(row.xMax + 1).c_str(), 6, &v), 0);
    EXPECT_EQ(TestBox(std::to_string(row.yMax).c_str(), 7, &v), 1);
    EXPECT_EQ(TestBox(std::to_string(row.yMax + 1).c_str(), 7, &v), 0);
    // Nothing but the coordinates changes.
    EXPECT_EQ(int(Lim[5].max), 254);
    EXPECT_EQ(int(Lim[8].max), 65535);
}

// A number without a map leaves the maxima alone: 0 keeps 254 by 254 after opening, but 49 by 48
// after scenario 5. A number with a map replaces the earlier size, as 2 does after 3.
INSTANTIATE_TEST_SUITE_P(Limits, MapSize, ::testing::Values(
    MapRow{"1", 0, 1, 18, 16},
    MapRow{"13", 0, 13, 53, 38},
    MapRow{"26", 0, 26, 26, 26},
    MapRow{"30", 0, 30, 27, 42},
    MapRow{"38", 0, 38, 47, 45},
    MapRow{"0 after opening", 0, 0, 254, 254},
    MapRow{"39 after opening", 0, 39, 254, 254},
    MapRow{"200 after opening", 0, -56, 254, 254},
    MapRow{"-1 after opening", 0, -1, 254, 254},
    MapRow{"0 after scenario 5", 5, 0, 49, 48},
    MapRow{"39 after scenario 1", 1, 39, 18, 16},
    MapRow{"200 after scenario 38", 38, -56, 47, 45},
    MapRow{"2 after scenario 3", 3, 2, 21, 18}),
    coretest::RowName());

TEST_F(Limits, OpeningResetsCoordinates)
{
    ApplyMapSize(1);
    // InitLim alone has to bring 254 back over scenario 1's 18 and 16.
    InitLim();
    EXPECT_EQ(int(Lim[6].max), 254);
    EXPECT_EQ(int(Lim[7].max), 254);
}

} // namespace
