// The file of kept edits: written and read back field by field, every kind
// of damage refused, its name, what reading it from disk finds, the folder
// it lives in beside the settings, and the two file helpers it needs.
#include "coretest.h"

#include "files/fileio.h"
#include "files/recovery.h"
#include "files/savegame.h"
#include "generator/generator.h"
#include "settings/settings.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

KeptEdits Sample()
{
    gen::GameOptions g;
    g.size = 30000;
    g.title = "Operation Kept";
    KeptEdits k;
    k.path = "/games/camp.sv1";
    k.image = gen::MakeGame(g);
    k.began = FactsOfGame(k.image, 0x0102030405060708);
    k.keptAt = 1798000000;
    k.axis = 0;
    k.unit = 3;
    k.boxes = {"150", "10", "40", "6", "2", "3", "5", "5", "1200"};
    return k;
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// The body's CRC-32 put right again after a change, so that only the
// field itself is wrong.
void Reseal(std::vector<uint8_t>& b)
{
    const std::vector<uint8_t> body(b.begin() + 20, b.end());
    // CRC-32 (the reflected polynomial EDB88320), bit by bit.
    uint32_t c = 0xFFFFFFFFu;
    for (uint8_t byte : body) {
        c ^= byte;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    c ^= 0xFFFFFFFFu;
    const uint32_t length = static_cast<uint32_t>(body.size());
    for (int k = 0; k < 4; ++k) {
        b[12 + k] = static_cast<uint8_t>(length >> (8 * k));
        b[16 + k] = static_cast<uint8_t>(c >> (8 * k));
    }
}

} // namespace

TEST(KeptEdits, WrittenAndReadBack)
{
    const KeptEdits k = Sample();
    const std::vector<uint8_t> b = EncodeKept(k);
    ASSERT_GE(b.size(), 20u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 7), "TVKKEPT");
    EXPECT_EQ(b[7], 0x1a);
    EXPECT_EQ(Le32(b, 8), 1u);
    EXPECT_EQ(Le32(b, 12), b.size() - 20);
    // The path comes first in the body, after its length.
    EXPECT_EQ(b[20], k.path.size());
    EXPECT_EQ(std::string(b.begin() + 21, b.begin() + 21 + long(k.path.size())), k.path);

    KeptEdits back;
    ASSERT_TRUE(DecodeKept(b.data(), b.size(), &back));
    EXPECT_EQ(back.path, k.path);
    EXPECT_EQ(back.began.size, k.began.size);
    EXPECT_EQ(back.began.changed, k.began.changed);
    EXPECT_EQ(back.began.hash, k.began.hash);
    EXPECT_EQ(back.keptAt, k.keptAt);
    EXPECT_EQ(back.axis, k.axis);
    EXPECT_EQ(back.unit, k.unit);
    EXPECT_EQ(back.boxes, k.boxes);
    EXPECT_EQ(back.image, k.image);
}

struct Damage {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> apply;
};
std::ostream& operator<<(std::ostream& os, const Damage& d)
{
    return os << d.name;
}

class Damaged : public ::testing::TestWithParam<Damage> {};

TEST_P(Damaged, IsRefused)
{
    std::vector<uint8_t> b = EncodeKept(Sample());
    GetParam().apply(b);
    KeptEdits back;
    EXPECT_FALSE(DecodeKept(b.data(), b.size(), &back));
}

// Offsets in the body of Sample(): path length at 20, the path (15 bytes),
// then size, change time, hash and time kept (8 bytes each) at 36, side at
// 68, unit at 69, the first box's length at 70.
INSTANTIATE_TEST_SUITE_P(KeptEdits, Damaged, ::testing::Values(
    Damage{"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
    Damage{"header only", [](std::vector<uint8_t>& b) { b.resize(20); }},
    Damage{"cut by one byte", [](std::vector<uint8_t>& b) { b.pop_back(); }},
    Damage{"one byte more", [](std::vector<uint8_t>& b) { b.push_back(0); }},
    Damage{"one byte more, resealed", [](std::vector<uint8_t>& b) { b.push_back(0); Reseal(b); }},
    Damage{"a byte of the image changed", [](std::vector<uint8_t>& b) { b[b.size() - 7] ^= 1; }},
    Damage{"another magic", [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
    Damage{"version 2", [](std::vector<uint8_t>& b) { b[8] = 2; }},
    Damage{"no path", [](std::vector<uint8_t>& b) { b[20] = 0; Reseal(b); }},
    Damage{"a path of 80 characters", [](std::vector<uint8_t>& b) { b[20] = 80; Reseal(b); }},
    Damage{"a zero in the path", [](std::vector<uint8_t>& b) { b[25] = 0; Reseal(b); }},
    Damage{"side 2", [](std::vector<uint8_t>& b) { b[68] = 2; Reseal(b); }},
    Damage{"a box of 64 characters", [](std::vector<uint8_t>& b) { b[70] = 64; Reseal(b); }},
    Damage{"the size of the game as it began differs from the image's",
           [](std::vector<uint8_t>& b) { b[36] ^= 1; Reseal(b); }}));

TEST(KeptEdits, ImageOfNoGameIsRefused)
{
    for (size_t size : {size_t(kMinGameSize) - 1, size_t(kMaxGameSize) + 1}) {
        KeptEdits k = Sample();
        k.image.assign(size, 0);
        k.began.size = static_cast<int64_t>(size);
        const std::vector<uint8_t> b = EncodeKept(k);
        KeptEdits back;
        EXPECT_FALSE(DecodeKept(b.data(), b.size(), &back)) << size;
    }
}

TEST(KeptEdits, FileNameFromThePath)
{
    // FNV-1a 64 of "a" is af63dc4c8601ec8c.
    EXPECT_EQ(KeptFileName("a"), "af63dc4c8601ec8c.kept");
    EXPECT_NE(KeptFileName("/games/camp.sv1"), KeptFileName("/games/camp.sv2"));
    EXPECT_EQ(KeptFileName("/games/camp.sv1"), KeptFileName("/games/camp.sv1"));
}

TEST(KeptEdits, ReadFromDisk)
{
    coretest::TempDir dir;
    const KeptEdits k = Sample();
    const SystemPath file{dir / "x.kept"};
    KeptEdits back;
    EXPECT_EQ(ReadKept(file, k.path.c_str(), &back), KeptFound::None);
    const std::vector<uint8_t> b = EncodeKept(k);
    ASSERT_TRUE(ReplaceWhole(file, b.data(), b.size()));
    EXPECT_EQ(ReadKept(file, k.path.c_str(), &back), KeptFound::Sound);
    EXPECT_EQ(back.image, k.image);
    EXPECT_EQ(ReadKept(file, "/games/other.sv1", &back), KeptFound::OtherGame);
    ASSERT_TRUE(ReplaceWhole(file, b.data(), b.size() - 1));
    EXPECT_EQ(ReadKept(file, k.path.c_str(), &back), KeptFound::Damaged);
    ASSERT_TRUE(RemoveFile(file));
    fs::create_directory(file.name);
    EXPECT_EQ(ReadKept(file, k.path.c_str(), &back), KeptFound::Unreadable);
}

TEST(KeptEdits, RenamedAndRemoved)
{
    coretest::TempDir dir;
    const SystemPath from{dir / "a.kept"}, to{dir / "a.kept.bad"};
    ASSERT_TRUE(coretest::WriteText(from.name, "new"));
    ASSERT_TRUE(coretest::WriteText(to.name, "older"));
    EXPECT_TRUE(RenameFile(from, to));
    EXPECT_EQ(coretest::ReadText(to.name), "new");
    EXPECT_FALSE(fs::exists(from.name));
    EXPECT_FALSE(RenameFile(from, to));
    EXPECT_TRUE(RemoveFile(to));
    EXPECT_FALSE(fs::exists(to.name));
    EXPECT_TRUE(RemoveFile(to));
}

// Beside the settings: the program folder of a portable program that takes
// files there, the player's folder of an installed one; none for a program
// that keeps no settings.
TEST(KeptEdits, FolderBesideTheSettings)
{
    coretest::TempDir dir;
    const std::string sep(1, char(fs::path::preferred_separator));
    const coretest::PlayerFolderAt player(dir / "player");
    const std::string playerFolder = player.ini().substr(0, player.ini().size() - std::string("redar.ini").size());
    ASSERT_TRUE(fs::create_directory(dir / "prog"));
    const std::string prog = dir / "prog";
    EXPECT_EQ(RecoveryFolderFor((prog + sep + "REDAR.EXE").c_str()).name, prog + sep + "recovery" + sep);
    ASSERT_TRUE(coretest::WriteText(prog + sep + "redar.installed", "installed\n"));
    EXPECT_EQ(RecoveryFolderFor((prog + sep + "REDAR.EXE").c_str()).name, playerFolder + "recovery" + sep);
    EXPECT_TRUE(RecoveryFolderFor((prog + sep + "other.exe").c_str()).empty());
}
