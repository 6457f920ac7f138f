// The saved-game image: load and save byte for byte, field access, the two
// sides' unit tables, and every refusal that must leave the previous game.
#include "coretest.h"

#include "faultwrite.h"
#include "files/fileio.h"
#include "files/savegame.h"
#include "generator/generator.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// Failures name the error, not its number.
void PrintTo(FileError err, std::ostream* os)
{
    *os << FileErrorText(err);
}

namespace {

namespace fs = std::filesystem;

gen::Bytes Image()
{
    return DStr ? gen::Bytes(DStr, DStr + Size) : gen::Bytes();
}

// A write plan that puts down at most g_limit bytes in all, in pieces of
// at most 4096, then fails.
size_t g_written = 0;
size_t g_limit = 0;
ssize_t FailingWrite(FileHandle file, const void* buf, size_t count)
{
    if (g_written >= g_limit) {
        errno = EIO;
        return -1;
    }
    size_t n = std::min({count, g_limit - g_written, size_t(4096)});
    ssize_t r = faults::SystemWriteSome(file, buf, n);
    if (r > 0)
        g_written += static_cast<size_t>(r);
    return r;
}

class Savegame : public ::testing::Test {
protected:
    coretest::TempDir dir_;
    std::string game_; // a typical game, loaded by SetUp
    gen::GameOptions options_;

    std::string writeGame(const char* name, const gen::GameOptions& g)
    {
        const std::string path = dir_ / name;
        EXPECT_TRUE(gen::WriteFile(path, gen::MakeGame(g))) << "cannot write " << path;
        return path;
    }

    void SetUp() override
    {
        FreeImage();
        faults::SetWritePlan(nullptr);
        ChooseGameFile = nullptr;
        ASSERT_FALSE(dir_.path().empty());
        options_ = gen::TypicalGame(7);
        game_ = writeGame("typical.sv1", options_);
        ASSERT_EQ(LoadPath(game_.c_str()), 1);
    }

    void TearDown() override
    {
        faults::SetWritePlan(nullptr);
        FreeImage();
    }
};

template <class Row>
class SavegameRows : public Savegame, public ::testing::WithParamInterface<Row> {};

TEST_F(Savegame, LoadAndSaveUnchanged)
{
    const gen::Bytes file = gen::ReadFile(game_);
    EXPECT_EQ(Size, uint16_t(file.size()));
    EXPECT_STREQ(szFileName, game_.c_str());
    EXPECT_TRUE(Image() == file);
    EXPECT_EQ(ImageModified(), 0);
    EXPECT_EQ(Save(), 1);
    EXPECT_EQ(LastFileError, FileError::None);
    EXPECT_TRUE(gen::ReadFile(game_) == file);
    EXPECT_EQ(DiskChanged(), 0);
}

// Bytes that a text-mode file would change (CR LF, a lone LF or CR) or stop
// at (0x1A) are read and written as they are.
TEST_F(Savegame, BytesAsTheyAre)
{
    gen::Bytes file = gen::MakeGame(gen::TypicalGame(12));
    const uint8_t tricky[] = {0x0D, 0x0A, 0x1A, 0x0A, 0x0D, 0x0D, 0x0A, 0x1A, 0x00, 0x1A};
    for (size_t at : {size_t(2), size_t(200), file.size() / 2, file.size() - sizeof tricky})
        std::memcpy(file.data() + at, tricky, sizeof tricky);
    const std::string path = dir_ / "bytes.sv1";
    ASSERT_TRUE(gen::WriteFile(path, file));
    ASSERT_EQ(LoadPath(path.c_str()), 1);
    EXPECT_EQ(Size, uint16_t(file.size()));
    EXPECT_TRUE(Image() == file);

    const uint16_t rec = uint16_t(gen::AxisRecord(Size, 0));
    SetUnitByte(rec, U_FUEL, 0x1A);
    SetUnitByte(rec, U_AMMO, 0x0D);
    SetUnitByte(rec, U_ENTRENCH, 0x0A);
    file[rec + U_FUEL] = 0x1A;
    file[rec + U_AMMO] = 0x0D;
    file[rec + U_ENTRENCH] = 0x0A;
    ASSERT_EQ(Save(), 1);
    EXPECT_TRUE(gen::ReadFile(path) == file);
    EXPECT_EQ(DiskChanged(), 0);
    ASSERT_EQ(LoadPath(path.c_str()), 1);
    EXPECT_TRUE(Image() == file);
}

struct BoundsRow {
    const char* name;
    uint32_t size;
    int result;
    FileError error;
};
std::ostream& operator<<(std::ostream& os, const BoundsRow& row)
{
    return os << row.name;
}

using SizeBounds = SavegameRows<BoundsRow>;

TEST_P(SizeBounds, LoadsOnlyWithinTheBounds)
{
    const BoundsRow& row = GetParam();
    gen::GameOptions g = gen::TypicalGame(3);
    g.size = row.size;
    const std::string path = writeGame("bounds.sv2", g);
    const gen::Bytes before = Image();
    EXPECT_EQ(LoadPath(path.c_str()), row.result);
    EXPECT_EQ(LastFileError, row.error);
    if (row.result) {
        EXPECT_EQ(uint32_t(Size), row.size);
        EXPECT_TRUE(Image() == gen::ReadFile(path));
    } else {
        EXPECT_STREQ(szFileName, game_.c_str());
        EXPECT_TRUE(Image() == before);
    }
}

INSTANTIATE_TEST_SUITE_P(Savegame, SizeBounds, ::testing::Values(
    BoundsRow{"24004", 24004u, 0, FileError::TooShort},
    BoundsRow{"24005", 24005u, 1, FileError::None},
    BoundsRow{"65535", 65535u, 1, FileError::None},
    BoundsRow{"65536", 65536u, 0, FileError::TooLong},
    BoundsRow{"empty", 0u, 0, FileError::TooShort}),
    coretest::RowName());

// Every refusal leaves the game loaded before: image, length and path.
struct RefusalRow {
    const char* name;
    std::string kind;
    FileError error;
};
std::ostream& operator<<(std::ostream& os, const RefusalRow& row)
{
    return os << row.name;
}

using LoadRefusals = SavegameRows<RefusalRow>;

TEST_P(LoadRefusals, KeepTheGameBefore)
{
    const RefusalRow& row = GetParam();
    std::string path = dir_ / "other.sv3";
    gen::GameOptions g = gen::TypicalGame(9);
    if (row.kind == "directory") {
        ASSERT_TRUE(fs::create_directory(path));
    }
    if (row.kind == "fifo") {
#ifdef _WIN32
        GTEST_SKIP() << "Windows has no FIFO in the file system";
#endif
        ASSERT_TRUE(coretest::MakeFifo(path));
    }
    if (row.kind == "device")
        path = coretest::DevicePath();
    if (row.kind == "readonly") {
        writeGame("other.sv3", g);
        ASSERT_TRUE(coretest::SetMarks(path, coretest::kReadOnlyMarks));
    }
    if (row.kind == "longpath") {
        path = dir_ / "";
        path += std::string(80 - path.size() - 4, 'x') + ".sv1";
        ASSERT_EQ(path.size(), size_t(80));
        ASSERT_TRUE(gen::WriteFile(path, gen::MakeGame(g)));
    }
    const uint8_t* image = DStr;
    const gen::Bytes before = Image();
    EXPECT_EQ(LoadPath(path.c_str()), 0);
    EXPECT_EQ(LastFileError, row.error);
    EXPECT_EQ(DStr, image);
    EXPECT_TRUE(Image() == before);
    EXPECT_STREQ(szFileName, game_.c_str());
    // The game loaded before can still be saved over its own file.
    SetUnitByte(gen::AxisRecord(Size, 0), U_FUEL, 77);
    EXPECT_EQ(Save(), 1);
    EXPECT_EQ(gen::ReadFile(game_)[gen::AxisRecord(Size, 0) + U_FUEL], uint8_t(77));
}

INSTANTIATE_TEST_SUITE_P(Savegame, LoadRefusals, ::testing::Values(
    RefusalRow{"missing", "missing", FileError::CannotOpen},
    RefusalRow{"directory", "directory", FileError::CannotOpen},
    RefusalRow{"fifo", "fifo", FileError::CannotOpen},
    RefusalRow{"device", "device", FileError::CannotOpen},
    RefusalRow{"read-only", "readonly", FileError::ReadOnly},
    RefusalRow{"path of 80 characters", "longpath", FileError::CannotOpen}),
    coretest::RowName());

TEST_F(Savegame, LoadAsksTheChooser)
{
    static std::string chosen;
    static std::string filter;
    chosen = writeGame("chosen.sv4", gen::TypicalGame(11));
    EXPECT_EQ(Load(), 0);
    EXPECT_EQ(LastFileError, FileError::Cancelled);
    ChooseGameFile = [](char*, const char* f) { filter = f; return 0; };
    EXPECT_EQ(Load(), 0);
    EXPECT_EQ(LastFileError, FileError::Cancelled);
    EXPECT_STREQ(szFileName, game_.c_str());
    EXPECT_EQ(filter, "Saved Games (*.sv*)|*.sv*|");
    ChooseGameFile = [](char* result, const char*) {
        std::strcpy(result, chosen.c_str());
        return 1;
    };
    EXPECT_EQ(Load(), 1);
    EXPECT_STREQ(szFileName, chosen.c_str());
    EXPECT_TRUE(Image() == gen::ReadFile(chosen));
}

// Each edit through field access changes only its own bytes of the file.
struct EditRow {
    const char* name;
    std::string field;
    unsigned value;
    int at; // offset in the record, or negative from the end
    std::string bytes;
};
std::ostream& operator<<(std::ostream& os, const EditRow& row)
{
    return os << row.name;
}

using Edits = SavegameRows<EditRow>;

TEST_P(Edits, ChangeOnlyTheirBytes)
{
    const EditRow& row = GetParam();
    const uint16_t rec = uint16_t(gen::AlliesRecord(Size, 50));
    gen::Bytes want = gen::ReadFile(game_);
    const uint32_t where = row.at < 0 ? Size + row.at : rec + row.at;
    std::memcpy(want.data() + where, row.bytes.data(), row.bytes.size());

    if (row.field == "exp") {
        SetExp(rec, row.value);
        EXPECT_EQ(GetExp(rec), row.value);
    } else if (row.field == "axis" || row.field == "allies") {
        const int axis = row.field == "axis";
        SetPrestige(axis, uint16_t(row.value));
        EXPECT_EQ(unsigned(GetPrestige(axis)), row.value);
    } else if (row.field == "transport" || row.field == "equip") {
        const UnitWordField f = row.field == "equip" ? U_EQUIP : U_TRANSPORT;
        SetUnitWord(rec, f, uint16_t(row.value));
        EXPECT_EQ(unsigned(GetUnitWord(rec, f)), row.value);
    } else if (row.field == "name") {
        SetUnitName(rec, "Mk III Hauler");
        char name[21];
        GetUnitName(rec, name);
        EXPECT_STREQ(name, "Mk III Hauler");
    } else {
        const UnitByteField f = row.field == "x" ? U_X : row.field == "kills" ? U_KILLS : U_STRENGTH;
        SetUnitByte(rec, f, uint8_t(row.value));
        EXPECT_EQ(unsigned(GetUnitByte(rec, f)), row.value);
    }
    EXPECT_EQ(ImageModified(), Image() != gen::ReadFile(game_) ? 1 : 0);
    EXPECT_EQ(Save(), 1);
    EXPECT_TRUE(gen::ReadFile(game_) == want);
    EXPECT_EQ(ImageModified(), 0);
    EXPECT_EQ(DiskChanged(), 0);
}

INSTANTIATE_TEST_SUITE_P(Savegame, Edits, ::testing::Values(
    EditRow{"experience 599", "exp", 599u, 39, std::string("\x63\x05", 2)},
    EditRow{"experience 100", "exp", 100u, 39, std::string("\x00\x01", 2)},
    EditRow{"experience 0", "exp", 0u, 39, std::string("\x00\x00", 2)},
    EditRow{"axis prestige 40000", "axis", 40000u, -3751, std::string("\x40\x9C", 2)},
    EditRow{"allies prestige 65535", "allies", 65535u, -3749, std::string("\xFF\xFF", 2)},
    EditRow{"x", "x", 7u, 27, std::string("\x07", 1)},
    EditRow{"strength 0", "strength", 0u, 31, std::string("\x00", 1)},
    EditRow{"kills 255", "kills", 255u, 46, std::string("\xFF", 1)},
    EditRow{"transport", "transport", 0x1234u, 23, std::string("\x34\x12", 2)},
    EditRow{"equip 424", "equip", 424u, 21, std::string("\xA8\x01", 2)},
    EditRow{"name", "name", 0u, 0, std::string("Mk III Hauler\0\0\0\0\0\0\0", 20)}),
    coretest::RowName());

TEST_F(Savegame, NameIsCutTo19)
{
    const uint16_t rec = uint16_t(gen::AxisRecord(Size, 3));
    SetUnitName(rec, "Twenty-two characters!");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(UnitNameField(rec)), 20),
              std::string("Twenty-two characte\0", 20));
    // A name field with no zero in it reads as its 20 bytes.
    std::memset(UnitNameField(rec), 'Q', 20);
    char name[21];
    GetUnitName(rec, name);
    EXPECT_EQ(std::string(name), std::string(20, 'Q'));
}

// Used slots in slot order with their offsets; empty slots skipped.
struct SidesRow {
    const char* name;
    uint32_t size;
};
std::ostream& operator<<(std::ostream& os, const SidesRow& row)
{
    return os << row.name;
}

using EnumerateSides = SavegameRows<SidesRow>;

TEST_P(EnumerateSides, UsedSlotsInOrder)
{
    const uint32_t size = GetParam().size;
    gen::GameOptions g;
    g.size = size;
    const std::vector<int> axisSlots = {0, 1, 40, 171};
    const std::vector<int> alliesSlots = {0, 99, 170};
    for (int s : {171, 40, 1, 0})
        g.units.push_back({.axis = true, .slot = s, .name = "A" + std::to_string(s)});
    for (int s : {99, 170, 0})
        g.units.push_back({.axis = false, .slot = s, .name = "Z" + std::to_string(s)});
    ASSERT_EQ(LoadPath(writeGame("sides.sv5", g).c_str()), 1);
    UnitSlot found[kSlots];
    for (int axis : {1, 0}) {
        SCOPED_TRACE(axis ? "Axis" : "Allies");
        const std::vector<int>& want = axis ? axisSlots : alliesSlots;
        ASSERT_EQ(EnumSide(axis, found), int(want.size()));
        for (size_t i = 0; i < want.size(); ++i) {
            const uint32_t rec = axis ? gen::AxisRecord(size, want[i]) : gen::AlliesRecord(size, want[i]);
            EXPECT_EQ(uint32_t(found[i].offset), rec);
            EXPECT_EQ(std::string(found[i].name), (axis ? "A" : "Z") + std::to_string(want[i]));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Savegame, EnumerateSides, ::testing::Values(
    SidesRow{"24005", 24005u},
    SidesRow{"30000", 30000u},
    SidesRow{"65535", 65535u}),
    coretest::RowName());

TEST_F(Savegame, AllSlotsUsedAndNone)
{
    gen::GameOptions g;
    g.size = 65535;
    for (int s = 0; s < kSlots; ++s)
        for (bool axis : {true, false})
            g.units.push_back({.axis = axis, .slot = s, .name = std::string(19, char('a' + s % 26))});
    ASSERT_EQ(LoadPath(writeGame("full.sv6", g).c_str()), 1);
    UnitSlot found[kSlots];
    EXPECT_EQ(EnumSide(1, found), kSlots);
    EXPECT_EQ(uint32_t(found[kSlots - 1].offset), 65535u - 24005u + 98u * 171u);
    EXPECT_EQ(EnumSide(0, found), kSlots);
    EXPECT_EQ(uint32_t(found[kSlots - 1].offset), 65535u - 23956u + 98u * 171u);
    EXPECT_EQ(std::string(found[25].name), std::string(19, 'z'));

    g.units.clear();
    ASSERT_EQ(LoadPath(writeGame("none.sv6", g).c_str()), 1);
    EXPECT_EQ(EnumSide(1, found), 0);
    EXPECT_EQ(EnumSide(0, found), 0);
    FreeImage();
    EXPECT_EQ(EnumSide(1, found), 0);
}

TEST_F(Savegame, TitleAndScenario)
{
    char title[80];
    GetTitle(title, sizeof title);
    EXPECT_STREQ(title, "Operation Test");
    GetTitle(title, 6);
    EXPECT_STREQ(title, "Opera");

    gen::GameOptions g = gen::TypicalGame(4);
    g.scenario = -56;
    ASSERT_EQ(LoadPath(writeGame("s200.sv1", g).c_str()), 1);
    EXPECT_EQ(int(GetScenario()), -56);
    EXPECT_EQ(int(uint8_t(DStr[196])), 200);
    // A title without a zero runs to the end of the image and no further.
    std::memset(DStr + 1, 'T', Size - 1);
    std::vector<char> all(70000);
    GetTitle(all.data(), all.size());
    EXPECT_EQ(std::strlen(all.data()), size_t(Size - 1));
}

// Fields that would lie outside the image read 0 and write nothing.
TEST_F(Savegame, AccessorsStayInside)
{
    const gen::Bytes before = Image();
    const uint16_t last = uint16_t(Size - 1);
    SetUnitByte(uint16_t(Size - U_KILLS), U_KILLS, 9);
    SetUnitWord(last, U_EQUIP, 0xFFFF);
    SetExp(uint16_t(Size - U_EXPLOW - 1), 599);
    SetUnitName(uint16_t(Size - 19), "Spill");
    SetUnitByte(65535, U_KILLS, 9);
    EXPECT_TRUE(Image() == before);
    EXPECT_EQ(GetUnitByte(uint16_t(Size - U_KILLS), U_KILLS), uint8_t(0));
    EXPECT_EQ(GetUnitWord(65535, U_TRANSPORT), uint16_t(0));
    EXPECT_TRUE(UnitNameField(uint16_t(Size - 19)) == nullptr);
    EXPECT_TRUE(UnitNameField(uint16_t(Size - 20)) != nullptr);
    SetUnitByte(uint16_t(Size - U_KILLS - 1), U_KILLS, 9);
    EXPECT_EQ(DStr[Size - 1], uint8_t(9));

    FreeImage();
    char text[21] = "x";
    GetUnitName(0, text);
    EXPECT_EQ(text[0], '\0');
    GetTitle(text, sizeof text);
    EXPECT_EQ(text[0], '\0');
    EXPECT_EQ(GetPrestige(1), uint16_t(0));
    SetPrestige(1, 5);
    EXPECT_EQ(int(GetScenario()), 0);
    EXPECT_EQ(GetExp(100), 0u);
    EXPECT_EQ(DiskChanged(), 0);
    EXPECT_EQ(ImageModified(), 0);
    EXPECT_EQ(Save(), 0);
}

struct SaveFailureRow {
    const char* name;
    std::string kind;
    FileError error;
    int diskChanged;
    int damaged; // the file is left neither the old game nor the new one
};
std::ostream& operator<<(std::ostream& os, const SaveFailureRow& row)
{
    return os << row.name;
}

using SaveFailures = SavegameRows<SaveFailureRow>;

TEST_P(SaveFailures, KeepTheImageUntilPutRight)
{
    const SaveFailureRow& row = GetParam();
    const std::string& kind = row.kind;
    const uint16_t rec = uint16_t(gen::AxisRecord(Size, 0));
    SetExp(rec, 599);
    SetPrestige(0, 40000);
    DStr[Size - 1] ^= 0xFF; // beyond what the failing write puts down
    const gen::Bytes image = Image();
    if (kind == "removed" || kind == "directory") {
        ASSERT_TRUE(fs::remove(game_));
    }
    if (kind == "directory") {
        ASSERT_TRUE(fs::create_directory(game_));
    }
    if (kind == "readonly") {
        ASSERT_TRUE(coretest::SetMarks(game_, coretest::kReadOnlyMarks));
    }
    if (kind == "partial" || kind == "partial, no change yet") {
        g_written = 0;
        // The first changed byte is the experience of the first Axis unit.
        g_limit = kind == "partial" ? Size - 1000u : rec;
        faults::SetWritePlan(FailingWrite);
    }
    if (kind == "nothing")
        faults::SetWritePlan([](FileHandle, const void*, size_t) -> ssize_t { return 0; });
    EXPECT_EQ(Save(), 0);
    EXPECT_EQ(LastFileError, row.error);
    EXPECT_TRUE(Image() == image);
    EXPECT_EQ(ImageModified(), 1);
    EXPECT_EQ(DiskChanged(), row.diskChanged);
    EXPECT_EQ(SaveDamaged(), row.damaged);
    if (kind == "partial") {
        EXPECT_EQ(g_written, size_t(Size - 1000u));
        const gen::Bytes half = gen::ReadFile(game_);
        ASSERT_EQ(half.size(), image.size());
        EXPECT_EQ(half[rec + U_EXPHIGH], uint8_t(5));
        EXPECT_NE(half.back(), image.back());
    }

    // Put right, the same image saves.
    faults::SetWritePlan(nullptr);
    if (kind == "directory") {
        ASSERT_TRUE(fs::remove(game_));
    }
    if (kind == "readonly") {
        ASSERT_TRUE(coretest::SetMarks(game_, coretest::kUsualMarks));
    }
    if (kind == "removed" || kind == "directory") {
        // Save never creates the file; it must be there again.
        EXPECT_EQ(Save(), 0);
        ASSERT_TRUE(gen::WriteFile(game_, gen::Bytes(Size, 0)));
    }
    EXPECT_EQ(Save(), 1);
    EXPECT_EQ(SaveDamaged(), 0);
    EXPECT_TRUE(gen::ReadFile(game_) == image);
    EXPECT_EQ(ImageModified(), 0);
    EXPECT_EQ(DiskChanged(), 0);
}

// The player's side of SaveOver: the questions asked, in order, each
// answered by the next answer given (No once they run out).
struct Asked {
    std::vector<bool> answers;
    std::vector<std::string> questions; // "changed", "last failed", "no copy <name> <why>"
    SaveAsk ask()
    {
        return [this](SaveQuestion q, const std::string& copy, WriteFailure why) {
            std::string text = q == SaveQuestion::ChangedOnDisk    ? "changed"
                               : q == SaveQuestion::LastSaveFailed ? "last failed"
                                                                   : "no copy " + fs::path(copy).filename().string()
                                                                         + " " + WriteFailureText(why);
            questions.push_back(text);
            const size_t i = questions.size() - 1;
            return i < answers.size() && answers[i];
        };
    }
};

SaveOutcome SaveAnswering(std::vector<bool> answers, std::vector<std::string>* asked = nullptr)
{
    Asked a{std::move(answers), {}};
    const SaveOutcome done = SaveOver(a.ask());
    if (asked)
        *asked = a.questions;
    return done;
}

// The copy beside the game holds the game as loaded before this run's first
// Save; later Saves leave it; a newer game the player agreed to overwrite is
// kept under the second name; a Load of the same path again makes no copy
// due; only a new run does.
TEST_F(Savegame, CopyFromBeforeTheFirstSave)
{
    const gen::Bytes original = gen::ReadFile(game_);
    const std::string copy = game_ + ".bak";
    const std::string newerCopy = game_ + ".bak2";
    EXPECT_EQ(BackupName(), copy);
    EXPECT_EQ(NewerBackupName(), newerCopy);
    ASSERT_TRUE(gen::WriteFile(copy, gen::Bytes(10, 0xAB))); // from an earlier editing
    EXPECT_EQ(BackupDue(), 1);
    EXPECT_EQ(BackupKept(), 0);

    std::vector<std::string> asked;
    SetUnitByte(uint16_t(gen::AxisRecord(Size, 0)), U_FUEL, 1);
    ASSERT_EQ(SaveAnswering({}, &asked), SaveOutcome::Saved);
    EXPECT_EQ(asked, std::vector<std::string>{});
    EXPECT_EQ(BackupDue(), 0);
    EXPECT_EQ(BackupKept(), 1);
    EXPECT_TRUE(gen::ReadFile(copy) == original);
    SetUnitByte(uint16_t(gen::AxisRecord(Size, 0)), U_FUEL, 2);
    ASSERT_EQ(SaveAnswering({}, &asked), SaveOutcome::Saved);
    EXPECT_TRUE(gen::ReadFile(copy) == original);

    // Another program writes the game: No writes nothing, Yes keeps it.
    gen::Bytes newer = gen::ReadFile(game_);
    newer[Size / 2] ^= 0x33;
    newer.push_back(7); // another program's game may be of any length
    ASSERT_TRUE(gen::WriteFile(game_, newer));
    EXPECT_EQ(SaveAnswering({false}, &asked), SaveOutcome::Declined);
    EXPECT_EQ(asked, std::vector<std::string>{"changed"});
    EXPECT_TRUE(gen::ReadFile(game_) == newer);
    EXPECT_FALSE(fs::exists(newerCopy));
    EXPECT_EQ(SaveAnswering({true}, &asked), SaveOutcome::Saved);
    EXPECT_EQ(asked, std::vector<std::string>{"changed"});
    EXPECT_TRUE(gen::ReadFile(newerCopy) == newer);
    EXPECT_TRUE(gen::ReadFile(copy) == original);
    EXPECT_TRUE(gen::ReadFile(game_) == Image());

    ASSERT_EQ(LoadPath(game_.c_str()), 1);
    EXPECT_EQ(BackupDue(), 0);
    EXPECT_EQ(BackupKept(), 1);
    SetUnitByte(uint16_t(gen::AxisRecord(Size, 0)), U_FUEL, 3);
    ASSERT_EQ(SaveAnswering({}, &asked), SaveOutcome::Saved);
    EXPECT_TRUE(gen::ReadFile(copy) == original);
    EXPECT_EQ(coretest::FilesIn(dir_.path()),
              (std::vector<std::string>{"typical.sv1", "typical.sv1.bak", "typical.sv1.bak2"}));

    // The next run keeps its own copy of the game as it loads it.
    const gen::Bytes saved = gen::ReadFile(game_);
    FreeImage();
    ASSERT_EQ(LoadPath(game_.c_str()), 1);
    EXPECT_EQ(BackupDue(), 1);
    ASSERT_EQ(SaveAnswering({}, &asked), SaveOutcome::Saved);
    EXPECT_TRUE(gen::ReadFile(copy) == saved);
}

// A write that puts down what it is given and then bytes behind it, as a
// failing disk may: the file read back is longer than any game, so Save
// can no longer tell what it holds.
ssize_t TrailingWrite(FileHandle file, const void* buf, size_t count)
{
    const ssize_t n = faults::SystemWriteSome(file, buf, count);
    if (n > 0) {
        const std::vector<uint8_t> tail(kMaxGameSize, 0xEE);
        if (faults::SystemWriteSome(file, tail.data(), tail.size()) <= 0)
            return -1;
    }
    return n;
}

// The copy from before holds the game as first loaded, whatever comes
// between: a Save that fails part way or cannot be read back, the same path
// loaded again (a game handed over or dropped goes through the same
// LoadPath), a later run. After a Save that failed part way, the next Save
// says so instead of taking the difference for another program's change,
// and keeps nothing of it.
struct CopyRow {
    const char* name;
    std::string fault; // "part way", "read-back", "none"
    std::string then;  // "load again", "new run", "save"
    std::vector<std::string> asked; // what the last Save asks (answered Yes)
    bool noteStays; // the game saved is one loaded from what the failed Save left
};
std::ostream& operator<<(std::ostream& os, const CopyRow& row)
{
    return os << row.name;
}

using CopyRows = SavegameRows<CopyRow>;

TEST_P(CopyRows, CopyHoldsTheGameAsFirstLoaded)
{
    const CopyRow& row = GetParam();
    const gen::Bytes original = gen::ReadFile(game_);
    const std::string copy = BackupName();
    const std::string note = BackupNoteName();
    ASSERT_TRUE(gen::WriteFile(copy, gen::Bytes(10, 0xAB))); // from an earlier editing
    const uint16_t rec = uint16_t(gen::AxisRecord(Size, 0));
    SetExp(rec, 599);
    SetPrestige(1, 40000); // far behind the experience
    if (row.fault == "part way") {
        g_written = 0;
        g_limit = Size - 4000u; // between the two edits
        faults::SetWritePlan(FailingWrite, game_.c_str());
    }
    if (row.fault == "read-back")
        faults::SetWritePlan(TrailingWrite, game_.c_str());
    std::vector<std::string> asked;
    const SaveOutcome first = SaveAnswering({}, &asked);
    faults::SetWritePlan(nullptr);
    EXPECT_EQ(asked, std::vector<std::string>{});
    EXPECT_TRUE(gen::ReadFile(copy) == original);
    if (row.fault != "none") {
        ASSERT_EQ(first, SaveOutcome::Failed);
        EXPECT_EQ(LastFileError, row.fault == "part way" ? FileError::WriteFailed : FileError::VerifyFailed);
        EXPECT_EQ(SaveDamaged(), 1);
        EXPECT_EQ(LastSaveFailedPartWay(), 1);
        EXPECT_TRUE(gen::ReadFile(game_) != original);
        // A later run must be able to tell.
        EXPECT_TRUE(fs::exists(note));
    } else {
        ASSERT_EQ(first, SaveOutcome::Saved);
        EXPECT_FALSE(fs::exists(note));
    }
    if (row.fault == "read-back") {
        // The file went on growing past any game: what it holds is unknown.
        gen::Bytes cut = gen::ReadFile(game_);
        cut.resize(original.size() + 10, 0xEE);
        ASSERT_TRUE(gen::WriteFile(game_, cut));
    }

    if (row.then == "load again" || row.then == "new run") {
        if (row.then == "new run")
            FreeImage();
        ASSERT_EQ(LoadPath(game_.c_str()), 1);
        EXPECT_EQ(BackupDue(), row.then == "new run" ? 1 : 0);
        SetUnitByte(uint16_t(gen::AxisRecord(Size, 1)), U_FUEL, 9);
    }
    const gen::Bytes image = Image();
    EXPECT_EQ(SaveAnswering({true, true}, &asked), SaveOutcome::Saved);
    EXPECT_EQ(asked, row.asked);
    EXPECT_TRUE(gen::ReadFile(game_) == image);
    EXPECT_TRUE(gen::ReadFile(copy) == original);
    EXPECT_EQ(LastSaveFailedPartWay(), 0);
    // Nothing of the failed Save is kept as a copy. Saved whole, the game
    // loaded before it leaves no note; a game loaded from what it left
    // still holds that, so the note stays for later runs.
    std::vector<std::string> files{"typical.sv1", "typical.sv1.bak"};
    if (row.noteStays)
        files.push_back("typical.sv1.bak.keep");
    EXPECT_EQ(coretest::FilesIn(dir_.path()), files);
    if (row.noteStays) {
        FreeImage();
        ASSERT_EQ(LoadPath(game_.c_str()), 1);
        SetUnitByte(uint16_t(gen::AxisRecord(Size, 1)), U_FUEL, 10);
        EXPECT_EQ(SaveAnswering({}, &asked), SaveOutcome::Saved);
        EXPECT_TRUE(gen::ReadFile(copy) == original);
        // Put back from the copy, the game is the one from before again.
        ASSERT_TRUE(gen::WriteFile(game_, original));
        FreeImage();
        ASSERT_EQ(LoadPath(game_.c_str()), 1);
        SetUnitByte(uint16_t(gen::AxisRecord(Size, 1)), U_FUEL, 11);
        EXPECT_EQ(SaveAnswering({}, &asked), SaveOutcome::Saved);
        EXPECT_EQ(coretest::FilesIn(dir_.path()), (std::vector<std::string>{"typical.sv1", "typical.sv1.bak"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Savegame, CopyRows, ::testing::Values(
    CopyRow{"saved, loaded again", "none", "load again", {}, false},
    CopyRow{"part way, saved again", "part way", "save", {}, false},
    CopyRow{"part way, loaded again", "part way", "load again", {}, true},
    CopyRow{"part way, a new run", "part way", "new run", {}, true},
    CopyRow{"read-back failed, saved with Yes", "read-back", "save", {"last failed"}, false},
    CopyRow{"read-back failed, loaded again", "read-back", "load again", {}, true},
    CopyRow{"read-back failed, a new run", "read-back", "new run", {}, true}),
    coretest::RowName());

// While a copy stands beside the game, Save writes the note first; when
// the note cannot be written, the game is not touched and Save says why.
TEST_F(Savegame, NoNoteNoWrite)
{
    const gen::Bytes original = gen::ReadFile(game_);
    ASSERT_TRUE(gen::WriteFile(BackupName(), original));
    ASSERT_TRUE(fs::create_directory(BackupNoteName()));
    SetUnitByte(uint16_t(gen::AxisRecord(Size, 0)), U_FUEL, 1);
    EXPECT_EQ(Save(), 0);
    EXPECT_EQ(LastFileError, FileError::NoteFailed);
    EXPECT_EQ(SaveDamaged(), 0);
    EXPECT_TRUE(gen::ReadFile(game_) == original);
    ASSERT_TRUE(fs::remove(BackupNoteName()));
    EXPECT_EQ(Save(), 1);
    EXPECT_TRUE(gen::ReadFile(game_) == Image());
    EXPECT_EQ(coretest::FilesIn(dir_.path()), (std::vector<std::string>{"typical.sv1", "typical.sv1.bak"}));
}

// A copy that cannot be made says why; No leaves the game, and any older
// copy, exactly as they were, and the copy stays due. A copy that is cut
// short by the disk filling up is one of them.
struct CopyFailureRow {
    const char* name;
    std::string kind;
    std::vector<std::string> asked;
    size_t files; // files left in the folder
};
std::ostream& operator<<(std::ostream& os, const CopyFailureRow& row)
{
    return os << row.name;
}

using CopyFailures = SavegameRows<CopyFailureRow>;

TEST_P(CopyFailures, LeaveEverythingAsItWas)
{
    const CopyFailureRow& row = GetParam();
    const gen::Bytes original = gen::ReadFile(game_);
    const std::string copy = BackupName();
    const gen::Bytes older(100, 0x5A);
    if (row.kind == "folder") {
        ASSERT_TRUE(fs::create_directory(copy));
    }
    if (row.kind == "read-only copy") {
        ASSERT_TRUE(gen::WriteFile(copy, older));
        ASSERT_TRUE(coretest::SetMarks(copy, coretest::kReadOnlyMarks));
    }
    if (row.kind == "game gone") {
        ASSERT_TRUE(fs::remove(game_));
    }
    if (row.kind == "copy part-written" || row.kind == "no room at all") {
        ASSERT_TRUE(gen::WriteFile(copy, older));
        g_written = 0;
        g_limit = row.kind == "copy part-written" ? 5000 : 0;
        faults::SetWritePlan([](FileHandle file, const void* buf, size_t count) -> ssize_t {
            const ssize_t n = FailingWrite(file, buf, count);
            if (n < 0)
                errno = ENOSPC;
            return n;
        });
    }
    if (row.kind == "newer copy part-written") {
        gen::Bytes newer = original;
        newer[100] ^= 1;
        ASSERT_TRUE(gen::WriteFile(game_, newer));
        g_written = 0;
        g_limit = 5000;
        faults::SetWritePlan(FailingWrite);
    }
    const gen::Bytes game = fs::exists(game_) ? gen::ReadFile(game_) : gen::Bytes();
    SetUnitByte(uint16_t(gen::AxisRecord(Size, 0)), U_FUEL, 1);
    std::vector<std::string> asked;
    const SaveOutcome done = SaveAnswering({row.kind == "newer copy part-written"}, &asked);
    faults::SetWritePlan(nullptr);
    EXPECT_EQ(asked, row.asked);
    if (row.kind == "game gone") {
        EXPECT_EQ(done, SaveOutcome::Failed);
        EXPECT_EQ(LastFileError, FileError::Vanished);
    } else {
        EXPECT_EQ(done, SaveOutcome::Declined);
    }
    if (row.kind == "copy part-written" || row.kind == "no room at all") {
        EXPECT_EQ(g_written, g_limit);
    }
    EXPECT_EQ(BackupDue(), 1);
    EXPECT_EQ(BackupKept(), 0);
    if (row.kind == "folder") {
        EXPECT_TRUE(fs::is_directory(copy) && fs::is_empty(copy));
    }
    if (row.kind == "read-only copy") {
        ASSERT_TRUE(coretest::SetMarks(copy, coretest::kUsualMarks));
    }
    if (row.kind == "read-only copy" || row.kind == "copy part-written" || row.kind == "no room at all") {
        EXPECT_TRUE(gen::ReadFile(copy) == older);
    }
    if (row.kind != "game gone") {
        EXPECT_TRUE(gen::ReadFile(game_) == game);
    }
    // Nothing half written is left beside them.
    const std::vector<std::string> files = coretest::FilesIn(dir_.path());
    EXPECT_EQ(files.size(), row.files);
}

INSTANTIATE_TEST_SUITE_P(Savegame, CopyFailures, ::testing::Values(
    CopyFailureRow{"a folder in the copy's place", "folder",
                   {"no copy typical.sv1.bak A folder or other non-file stands in its place."}, 1},
    CopyFailureRow{"an older copy marked read-only", "read-only copy",
                   {"no copy typical.sv1.bak The file there is read-only."}, 2},
    CopyFailureRow{"the copy part-written", "copy part-written", {"no copy typical.sv1.bak The disk is full."}, 2},
    CopyFailureRow{"no room for the copy at all", "no room at all", {"no copy typical.sv1.bak The disk is full."}, 2},
    // Yes to the newer game, No to saving without its copy.
    CopyFailureRow{"the newer copy part-written", "newer copy part-written",
                   {"changed", "no copy typical.sv1.bak2 The file could not be written."}, 1},
    CopyFailureRow{"the game gone", "game gone", {}, 0}),
    coretest::RowName());

// A game another program holds open without sharing is in use, not missing;
// the game loaded before stays. (Windows alone has such holds.)
TEST_F(Savegame, GameInUse)
{
    const gen::Bytes before = Image();
    const std::string other = writeGame("held.sv1", gen::TypicalGame(8));
    coretest::HeldOpen hold(other, false);
    if (!hold.held())
        GTEST_SKIP() << "no sharing modes on this system";
    EXPECT_EQ(LoadPath(other.c_str()), 0);
    EXPECT_EQ(LastFileError, FileError::InUse);
    EXPECT_STREQ(FileErrorText(FileError::InUse), "The file is in use by another program.");
    EXPECT_TRUE(Image() == before);
    EXPECT_EQ(std::string(szFileName), game_);
}

INSTANTIATE_TEST_SUITE_P(Savegame, SaveFailures, ::testing::Values(
    SaveFailureRow{"file removed", "removed", FileError::Vanished, 1, 0},
    SaveFailureRow{"made a directory", "directory", FileError::CannotOpen, 1, 0},
    SaveFailureRow{"made read-only", "readonly", FileError::ReadOnly, 0, 0},
    // The editor's own half-written bytes are no other program's change.
    SaveFailureRow{"write fails part way", "partial", FileError::WriteFailed, 0, 1},
    SaveFailureRow{"write fails before a changed byte", "partial, no change yet", FileError::WriteFailed, 0, 0},
    SaveFailureRow{"write puts down nothing", "nothing", FileError::WriteFailed, 0, 0}),
    coretest::RowName());

// Save writes into the file itself: it stays the same file, with its other
// names (hard links), its marks and its owner.
TEST_F(Savegame, SaveKeepsTheFile)
{
    const std::string link = dir_ / "link.sv1";
    fs::create_hard_link(game_, link);
    ASSERT_TRUE(coretest::SetMarks(game_, coretest::kUnusualMarks));
    const coretest::Identity before = coretest::IdentityOf(game_);
    ASSERT_TRUE(before.known);
    ASSERT_EQ(before.marks, coretest::kUnusualMarks);
    SetUnitByte(uint16_t(gen::AxisRecord(Size, 3)), U_FUEL, 1);
    EXPECT_EQ(Save(), 1);
    const coretest::Identity after = coretest::IdentityOf(game_);
    ASSERT_TRUE(after.known);
    EXPECT_EQ(after.volume, before.volume);
    EXPECT_EQ(after.file, before.file);
    EXPECT_EQ(after.links, 2u);
    EXPECT_EQ(after.marks, before.marks);
    EXPECT_EQ(after.owner, before.owner);
    EXPECT_EQ(after.size, int64_t(Size));
    EXPECT_TRUE(gen::ReadFile(link) == Image());
}

// A file that grew behind our back is cut back to the image at Save.
TEST_F(Savegame, SaveOverLongerFile)
{
    gen::Bytes longer = Image();
    longer.resize(Size + 500, 0xEE);
    ASSERT_TRUE(gen::WriteFile(game_, longer));
    EXPECT_EQ(DiskChanged(), 1);
    EXPECT_EQ(Save(), 1);
    EXPECT_TRUE(gen::ReadFile(game_) == Image());
}

struct DiskChangedRow {
    const char* name;
    std::string kind;
    int changed;
};
std::ostream& operator<<(std::ostream& os, const DiskChangedRow& row)
{
    return os << row.name;
}

using DiskChanges = SavegameRows<DiskChangedRow>;

TEST_P(DiskChanges, TheContentDecides)
{
    const DiskChangedRow& row = GetParam();
    const std::string& kind = row.kind;
    gen::Bytes file = gen::ReadFile(game_);
    if (kind == "touch") {
        const auto later = fs::last_write_time(game_) + std::chrono::hours(24 * 365 * 7);
        fs::last_write_time(game_, later);
        ASSERT_EQ(fs::last_write_time(game_), later);
    }
    if (kind == "bytes") {
        file[Size / 2] ^= 0x5A;
        ASSERT_TRUE(gen::WriteFile(game_, file));
    }
    if (kind == "shorter") {
        file.pop_back();
        ASSERT_TRUE(gen::WriteFile(game_, file));
    }
    if (kind == "removed" || kind == "directory") {
        ASSERT_TRUE(fs::remove(game_));
    }
    if (kind == "directory") {
        ASSERT_TRUE(fs::create_directory(game_));
    }
    EXPECT_EQ(DiskChanged(), row.changed);
    EXPECT_EQ(ImageModified(), 0);
    if (kind == "directory") {
        ASSERT_TRUE(fs::remove(game_));
    }
    if (kind == "removed" || kind == "directory") {
        ASSERT_TRUE(gen::WriteFile(game_, file));
    }
    // Save puts the image down and makes it the state on disk.
    EXPECT_EQ(Save(), 1);
    EXPECT_EQ(DiskChanged(), 0);
}

INSTANTIATE_TEST_SUITE_P(Savegame, DiskChanges, ::testing::Values(
    DiskChangedRow{"untouched", "none", 0},
    DiskChangedRow{"same content, new time", "touch", 0},
    DiskChangedRow{"other bytes, same length", "bytes", 1},
    DiskChangedRow{"shorter", "shorter", 1},
    DiskChangedRow{"removed", "removed", 1},
    DiskChangedRow{"unreadable: a directory", "directory", 1}),
    coretest::RowName());

TEST_F(Savegame, ErrorTexts)
{
    EXPECT_STREQ(FileErrorText(FileError::ReadOnly), "The file is read-only.");
    for (FileError e : {FileError::CannotOpen, FileError::TooShort, FileError::TooLong, FileError::ReadFailed,
                        FileError::WriteFailed, FileError::VerifyFailed, FileError::Vanished, FileError::Cancelled,
                        FileError::InUse, FileError::Changing, FileError::NoteFailed}) {
        const std::string text = FileErrorText(e);
        EXPECT_TRUE(text.size() > 10 && text.back() == '.') << text;
        EXPECT_NE(text, FileErrorText(FileError::None));
    }
}

} // namespace
