// The settings file: the exact bytes written, the chain of reads over
// damaged files, and where the file is written and read.
//
// Started as "test_core_settings --save-ini", the program writes the
// default settings beside itself through SaveIni and ends: the tests run
// copies of it named REDAR.EXE to see where the real program path leads.
#include "coretest.h"

#include "generator/generator.h"
#include "settings/settings.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kDefaults = "599 15 255 255 8 50 1 1 1 1 1 1 ";

// State that a read must overwrite or, for the flags, leave alone.
void Preset()
{
    std::strcpy(szEqpName, "old eqp");
    std::strcpy(szDirName, "old dir");
    for (int k = 0; k < 6; ++k) {
        std::strcpy(MaxArr[k], "old");
        MaxTrue[k] = 5;
    }
}

std::string Values()
{
    std::string values;
    for (int k = 0; k < 6; ++k)
        values += (k ? "|" : "") + std::string(MaxArr[k]);
    return values;
}

std::string Flags()
{
    std::string flags;
    for (int k = 0; k < 6; ++k)
        flags += (k ? " " : "") + std::to_string(MaxTrue[k]);
    return flags;
}

class Settings : public ::testing::Test {
protected:
    coretest::TempDir dir_;

    std::string path(const char* name) const { return dir_ / name; }

    void SetUp() override
    {
        ASSERT_FALSE(dir_.path().empty());
        ClearSettings();
    }
    void TearDown() override { ClearSettings(); }
};

template <class Row>
class SettingsRows : public Settings, public ::testing::WithParamInterface<Row> {};

TEST_F(Settings, DefaultsByteExact)
{
    std::strcpy(szEqpName, "D:\\GAME\\ZEVOZIDI.EQP");
    std::strcpy(szDirName, "/home/player/saves");
    DefMax();
    SaveIniFor(path("REDAR.EXE").c_str());
    EXPECT_EQ(coretest::ReadText(path("redar.ini")), "D:\\GAME\\ZEVOZIDI.EQP\r\n/home/player/saves\r\n" + kDefaults);
    ClearSettings();
    ASSERT_EQ(LoadIniFrom(path("redar.ini").c_str()), 1);
    EXPECT_STREQ(szEqpName, "D:\\GAME\\ZEVOZIDI.EQP");
    EXPECT_STREQ(szDirName, "/home/player/saves");
    EXPECT_EQ(Values(), "599|15|255|255|8|50");
    EXPECT_EQ(Flags(), "1 1 1 1 1 1");
}

TEST_F(Settings, StartState)
{
    Preset();
    ClearSettings();
    EXPECT_EQ(Values(), "|||||");
    EXPECT_EQ(Flags(), "0 0 0 0 0 0");
    EXPECT_EQ(szEqpName[0], '\0');
    EXPECT_EQ(szDirName[0], '\0');
    std::strcpy(szEqpName, "keep");
    DefMax();
    EXPECT_STREQ(szEqpName, "keep");
}

// What the chain of reads makes of a file; flags that find no number keep
// what they held (5 here), failed text reads leave empty texts.
struct ChainRow {
    const char* name;
    std::string file;
    std::string eqp;
    std::string dir;
    std::string values;
    std::string flags;
};
std::ostream& operator<<(std::ostream& os, const ChainRow& row)
{
    return os << row.name;
}

using ReadChain = SettingsRows<ChainRow>;

TEST_P(ReadChain, ReadsWhatTheFileHolds)
{
    const ChainRow& row = GetParam();
    ASSERT_TRUE(coretest::WriteText(path("redar.ini"), row.file));
    Preset();
    ASSERT_EQ(LoadIniFrom(path("redar.ini").c_str()), 1);
    EXPECT_EQ(std::string(szEqpName), row.eqp);
    EXPECT_EQ(std::string(szDirName), row.dir);
    EXPECT_EQ(Values(), row.values);
    EXPECT_EQ(Flags(), row.flags);
}

const std::string kDef = "599|15|255|255|8|50";
const std::string kP79(79, 'p');

INSTANTIATE_TEST_SUITE_P(Settings, ReadChain, ::testing::Values(
    ChainRow{"defaults", "a\r\nb\r\n" + kDefaults, "a", "b", kDef, "1 1 1 1 1 1"},
    ChainRow{"LF alone", "a\nb\n" + kDefaults, "a", "b", kDef, "1 1 1 1 1 1"},
    ChainRow{"empty file", "", "", "", "|||||", "5 5 5 5 5 5"},
    ChainRow{"one line, no line end", "only", "only", "", "|||||", "5 5 5 5 5 5"},
    ChainRow{"paths only", "a\r\nb\r\n", "a", "b", "|||||", "5 5 5 5 5 5"},
    ChainRow{"values, no flags", "a\r\nb\r\n599 15 255 255 8 50 ", "a", "b", kDef, "5 5 5 5 5 5"},
    ChainRow{"empty value moves the rest up", "a\r\nb\r\n599  255 255 8 50 1 1 1 1 1 1 ", "a", "b",
             "599|255|255|8|50|1", "1 1 1 1 1 5"},
    ChainRow{"word for a flag ends the chain", "a\r\nb\r\n1 2 3 4 5 6 1 x 1 1 1 1 ", "a", "b", "1|2|3|4|5|6",
             "1 5 5 5 5 5"},
    ChainRow{"signed flags, last at the end", "a\r\nb\r\n1 2 3 4 5 6 -3 +4 0 12 -0 32767", "a", "b",
             "1|2|3|4|5|6", "-3 4 0 12 0 32767"},
    ChainRow{"flags beyond 16 bits held at the ends", "a\r\nb\r\n1 2 3 4 5 6 99999 -99999 1 1 1 1", "a", "b",
             "1|2|3|4|5|6", "32767 -32768 1 1 1 1"},
    ChainRow{"flag with letters behind it", "a\r\nb\r\n1 2 3 4 5 6 7x 1 1 1 1 1", "a", "b", "1|2|3|4|5|6",
             "7 5 5 5 5 5"},
    ChainRow{"words are taken as they stand", "a\r\nb\r\nabc -1 1e5 0x10 ++ 007 1 1 1 1 1 1 ", "a", "b",
             "abc|-1|1e5|0x10|++|007", "1 1 1 1 1 1"},
    ChainRow{"blank lines and tabs between words", "a\r\nb\r\n\r\n\t599\t15\n\n255 255\r\n8 50\n1 1 1\t1 1 1", "a",
             "b", kDef, "1 1 1 1 1 1"},
    ChainRow{"empty first line", "\r\nb\r\n" + kDefaults, "", "b", kDef, "1 1 1 1 1 1"},
    ChainRow{"path of 79 characters", kP79 + "\r\n" + kP79 + "\r\n" + kDefaults, kP79, kP79, kDef, "1 1 1 1 1 1"},
    ChainRow{"overlong line is cut at 79", std::string(100, 'q') + "\r\nb\r\n" + kDefaults, std::string(79, 'q'), "b",
             kDef, "1 1 1 1 1 1"},
    ChainRow{"overlong word is cut at 9", "a\r\nb\r\n123456789012 15 255 255 8 50 1 1 1 1 1 1 ", "a", "b",
             "123456789|15|255|255|8|50", "1 1 1 1 1 1"},
    ChainRow{"overlong last line reaches the end", "a\r\n" + std::string(300, 'r'), "a", std::string(79, 'r'),
             "|||||", "5 5 5 5 5 5"},
    ChainRow{"CR never part of a line", "a\r\r\nb\r", "a", "b", "|||||", "5 5 5 5 5 5"}),
    coretest::RowName());

struct UnreadableRow {
    const char* name;
    std::string kind;
};
std::ostream& operator<<(std::ostream& os, const UnreadableRow& row)
{
    return os << row.name;
}

using Unreadable = SettingsRows<UnreadableRow>;

TEST_P(Unreadable, ChangesNothing)
{
    const UnreadableRow& row = GetParam();
    std::string ini = path("redar.ini");
    if (row.kind == "directory") {
        ASSERT_TRUE(fs::create_directory(ini));
    }
    if (row.kind == "device")
        ini = coretest::DevicePath();
    Preset();
    EXPECT_EQ(LoadIniFrom(ini.c_str()), 0);
    EXPECT_STREQ(szEqpName, "old eqp");
    EXPECT_STREQ(szDirName, "old dir");
    EXPECT_EQ(Values(), "old|old|old|old|old|old");
    EXPECT_EQ(Flags(), "5 5 5 5 5 5");
}

INSTANTIATE_TEST_SUITE_P(Settings, Unreadable, ::testing::Values(
    UnreadableRow{"missing", "missing"},
    UnreadableRow{"directory", "directory"},
    UnreadableRow{"device", "device"}),
    coretest::RowName());

// LoadIni reads "redar.ini" from the current directory only.
TEST_F(Settings, LoadIniReadsCurrentDirectory)
{
    const fs::path cwd = fs::current_path();
    ASSERT_TRUE(coretest::WriteText(path("redar.ini"), "here\r\nthere\r\n" + kDefaults));
    ASSERT_TRUE(fs::create_directory(path("elsewhere")));
    fs::current_path(path("elsewhere"));
    const int elsewhere = LoadIni();
    fs::current_path(dir_.path());
    const int here = LoadIni();
    fs::current_path(cwd);
    EXPECT_EQ(elsewhere, 0);
    EXPECT_EQ(here, 1);
    EXPECT_STREQ(szEqpName, "here");
}

// The settings file lies where the program's path has its first
// "REDAR.EXE", which is cut off there; nothing without one.
struct WhereRow {
    const char* name;
    std::string program;
    std::string written; // empty: nothing written
};
std::ostream& operator<<(std::ostream& os, const WhereRow& row)
{
    return os << row.name;
}

using WhereSaveIniWrites = SettingsRows<WhereRow>;

TEST_P(WhereSaveIniWrites, BesideTheFirstProgramName)
{
    const WhereRow& row = GetParam();
    DefMax();
    SaveIniFor(path(row.program.c_str()).c_str());
    EXPECT_EQ(coretest::FilesIn(dir_.path()),
              row.written.empty() ? std::vector<std::string>() : std::vector<std::string>{row.written});
    if (!row.written.empty()) {
        EXPECT_EQ(coretest::ReadText(path(row.written.c_str())), "\r\n\r\n" + kDefaults);
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, WhereSaveIniWrites, ::testing::Values(
    WhereRow{"plain", "REDAR.EXE", "redar.ini"},
    WhereRow{"text behind it dropped", "REDAR.EXE.old", "redar.ini"},
    WhereRow{"first occurrence", "XREDAR.EXEREDAR.EXE", "Xredar.ini"},
    WhereRow{"lower case", "redar.exe", ""},
    WhereRow{"renamed", "EDITOR.EXE", ""}),
    coretest::RowName());

TEST_F(Settings, EmptyValueRoundTrip)
{
    DefMax();
    MaxArr[1][0] = 0;
    MaxTrue[2] = -7;
    SaveIniFor(path("REDAR.EXE").c_str());
    EXPECT_EQ(coretest::ReadText(path("redar.ini")), "\r\n\r\n599  255 255 8 50 1 1 -7 1 1 1 ");
    ASSERT_EQ(LoadIniFrom(path("redar.ini").c_str()), 1);
    EXPECT_EQ(Values(), "599|255|255|8|50|1");
    EXPECT_EQ(Flags(), "1 -7 1 1 1 1");
}

// Replaced as a whole: the old file's marks (permissions, attributes)
// stay, no temporary file is left behind, and a file that may not be
// written stays as it is.
TEST_F(Settings, ReplacesSafely)
{
    const std::string ini = path("redar.ini");
    const std::vector<std::string> onlyIni = {"redar.ini"};
    ASSERT_TRUE(coretest::WriteText(ini, "old content that is longer than the new one, much longer\r\n"));
    ASSERT_TRUE(coretest::SetMarks(ini, coretest::kUnusualMarks));
    DefMax();
    SaveIniFor(path("REDAR.EXE").c_str());
    EXPECT_EQ(coretest::ReadText(ini), "\r\n\r\n" + kDefaults);
    EXPECT_EQ(coretest::MarksOf(ini), coretest::kUnusualMarks);
    EXPECT_EQ(coretest::FilesIn(dir_.path()), onlyIni);

    ASSERT_TRUE(coretest::SetMarks(ini, coretest::kReadOnlyMarks));
    std::strcpy(szEqpName, "changed");
    SaveIniFor(path("REDAR.EXE").c_str());
    EXPECT_EQ(coretest::ReadText(ini), "\r\n\r\n" + kDefaults);
    EXPECT_EQ(coretest::MarksOf(ini), coretest::kReadOnlyMarks);
    EXPECT_EQ(coretest::FilesIn(dir_.path()), onlyIni);
}

// A folder where the settings file would go stays a folder, and nothing
// else is left beside it.
TEST_F(Settings, FolderInThePlaceStays)
{
    const std::string ini = path("redar.ini");
    ASSERT_TRUE(fs::create_directory(ini));
    DefMax();
    SaveIniFor(path("REDAR.EXE").c_str());
    EXPECT_TRUE(fs::is_directory(ini));
    EXPECT_TRUE(fs::is_empty(ini));
    EXPECT_EQ(coretest::FilesIn(dir_.path()), std::vector<std::string>());
}

// This test program's own name holds no "REDAR.EXE": nothing is written
// beside it.
TEST_F(Settings, SaveIniUsesProgramPath)
{
    const std::string self = coretest::SelfPath();
    ASSERT_FALSE(self.empty());
    const fs::path beside = fs::path(self).parent_path() / "redar.ini";
    std::error_code ec;
    fs::remove(beside, ec);
    DefMax();
    SaveIni();
    EXPECT_FALSE(fs::exists(beside));
}

// A copy of this program named REDAR.EXE, in a folder whose own name starts
// with "REDAR.EXE", writes its settings beside the first one: into the test
// folder, however long the program's path is (under 260 characters here,
// the longest path every Windows takes without long-path support).
struct ProgramPathRow {
    const char* name;
    size_t length; // of the copy's full path
    bool written;
};
std::ostream& operator<<(std::ostream& os, const ProgramPathRow& row)
{
    return os << row.name;
}

using ProgramPath = SettingsRows<ProgramPathRow>;

TEST_P(ProgramPath, MustFitWhole)
{
    const ProgramPathRow& row = GetParam();
    const std::string self = coretest::SelfPath();
    ASSERT_FALSE(self.empty());
    const fs::path base = fs::canonical(dir_.path());
    const std::string sep(1, char(fs::path::preferred_separator));
    const std::string head = base.string() + sep + "REDAR.EXE.d" + sep;
    const std::string tail = sep + "REDAR.EXE";
    ASSERT_LT(head.size() + tail.size(), row.length) << head;
    const fs::path folder = head + std::string(row.length - head.size() - tail.size(), 'f');
    const std::string program = folder.string() + tail;
    ASSERT_EQ(program.size(), row.length);
    fs::create_directories(folder);
    fs::copy_file(self, program);

    EXPECT_EQ(coretest::Run(program, "--save-ini"), 0);
    const std::string ini = (base / "redar.ini").string();
    EXPECT_EQ(fs::exists(ini), row.written);
    if (row.written) {
        EXPECT_EQ(coretest::ReadText(ini), "\r\n\r\n" + kDefaults);
    }
    // Nowhere else either.
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(base))
        if (entry.path().filename() == "redar.ini")
            found.push_back(entry.path().string());
    EXPECT_EQ(found.size(), row.written ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Settings, ProgramPath, ::testing::Values(
    ProgramPathRow{"short", 90, true},
    ProgramPathRow{"119 characters", 119, true},
    ProgramPathRow{"120 characters", 120, true},
    ProgramPathRow{"200 characters", 200, true},
    ProgramPathRow{"250 characters", 250, true}),
    coretest::RowName());

// The settings file is named as the system names it: a copy of this
// program named REDAR.EXE, in a folder of plain, Western or other letters,
// writes redar.ini beside itself and nowhere else (not into a folder of
// look-alike letters, not into the player's folder).
struct FolderNameRow {
    const char* name;
    std::string folder; // UTF-8
    std::string lookAlike; // a folder the code page would make of it; empty: none
};
std::ostream& operator<<(std::ostream& os, const FolderNameRow& row)
{
    return os << row.name;
}

using ProgramFolderName = SettingsRows<FolderNameRow>;

TEST_P(ProgramFolderName, SettingsBesideTheProgram)
{
    const FolderNameRow& row = GetParam();
    const std::string self = coretest::SelfPath();
    ASSERT_FALSE(self.empty());
    const coretest::PlayerFolderAt player(path("player"));
    const std::string sep(1, char(fs::path::preferred_separator));
    const fs::path folder = fs::path(dir_.path()) / fs::path(std::u8string(row.folder.begin(), row.folder.end()));
    ASSERT_TRUE(fs::create_directories(folder));
    if (!row.lookAlike.empty()) {
        ASSERT_TRUE(fs::create_directories(fs::path(dir_.path()) /
                                           fs::path(std::u8string(row.lookAlike.begin(), row.lookAlike.end()))));
    }
    fs::copy_file(fs::path(self), folder / "REDAR.EXE");

    EXPECT_EQ(coretest::RunNamed(dir_.path() + sep + row.folder + sep + "REDAR.EXE", "--save-ini"), 0);
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(dir_.path())))
        if (entry.path().filename() == "redar.ini")
            found.push_back(entry.path());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], folder / "redar.ini");
    std::ifstream in(folder / "redar.ini", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              "\r\n\r\n" + kDefaults);
}

INSTANTIATE_TEST_SUITE_P(Settings, ProgramFolderName, ::testing::Values(
    FolderNameRow{"plain letters", "TvkEdit", ""},
    FolderNameRow{"Western letters", "Spielst\xC3\xA4nde", ""},
    FolderNameRow{"letters beyond the code page", "\xC5\x81\xC3\xB3" "d\xC5\xBA", "L\xC3\xB3" "dz"}),
    coretest::RowName());

// Where the settings are read from at start and written to at the end, by
// the program folder (one that takes files, one that takes none, one that
// is a file's place), the installed marker beside the program, and the
// player's own folder. Each row reads, then writes other settings.
struct PlaceRow {
    const char* name;
    std::string folder;  // "usual", "read-only", "a file's place"
    bool installed;      // redar.installed beside the program
    bool programIni;     // a redar.ini in the program folder (its first line "program")
    bool playerIni;      // one in the player's folder (its first line "player")
    bool playerBlocked;  // a file stands where the player's folder goes
    std::string readFrom;  // "program", "player", or "" when nothing is read
    std::string written;   // "program", "player", or "" when neither can be written
};
std::ostream& operator<<(std::ostream& os, const PlaceRow& row)
{
    return os << row.name;
}

using WhereSettingsLive = SettingsRows<PlaceRow>;

TEST_P(WhereSettingsLive, ReadAndWritten)
{
    const PlaceRow& row = GetParam();
    const std::string prog = path(row.folder == "a file's place" ? "blocker" : "prog");
    const std::string sep(1, char(fs::path::preferred_separator));
    const std::string program = prog + sep + "REDAR.EXE";
    const std::string programIni = prog + sep + "redar.ini";
    const coretest::PlayerFolderAt player(path(row.playerBlocked ? "blocked" : "player"));
    if (row.folder == "a file's place") {
        ASSERT_TRUE(coretest::WriteText(prog, "a file, no folder"));
    } else {
        ASSERT_TRUE(fs::create_directory(prog));
        if (row.installed) {
            ASSERT_TRUE(coretest::WriteText(prog + sep + "redar.installed", "installed\n"));
        }
        if (row.programIni) {
            ASSERT_TRUE(coretest::WriteText(programIni, "program\r\n\r\n" + kDefaults));
        }
    }
    if (row.playerBlocked) {
        ASSERT_TRUE(coretest::WriteText(path("blocked"), "a file where the player's folder goes"));
    }
    if (row.playerIni) {
        ASSERT_TRUE(fs::create_directories(fs::path(player.ini()).parent_path()));
        ASSERT_TRUE(coretest::WriteText(player.ini(), "player\r\n\r\n" + kDefaults));
    }
    const std::vector<std::string> inProgram = row.folder == "a file's place" ? std::vector<std::string>()
                                                                              : coretest::FilesIn(prog);
    coretest::ReadOnlyFolder readOnly;
    if (row.folder == "read-only" && !readOnly.Make(prog))
        GTEST_SKIP() << coretest::kNoReadOnlyFolder;

    // Started in the program folder, as the desktop entry starts it.
    const fs::path was = fs::current_path();
    if (row.folder != "a file's place")
        fs::current_path(prog);
    const int read = LoadIniFor(program.c_str());
    fs::current_path(was);
    EXPECT_EQ(read, row.readFrom.empty() ? 0 : 1);
    EXPECT_EQ(std::string(szEqpName), row.readFrom);

    std::strcpy(szEqpName, "written");
    DefMax();
    IniWrite failure;
    const int saved = SaveIniFor(program.c_str(), &failure);
    const std::string writtenText = "written\r\n\r\n" + kDefaults;
    EXPECT_EQ(saved, row.written.empty() ? 0 : 1);
    if (row.folder != "a file's place") {
        EXPECT_EQ(coretest::ReadText(programIni),
                  row.written == "program" ? writtenText : row.programIni ? "program\r\n\r\n" + kDefaults : "");
        // Nothing else is left in the program folder, nor taken from it.
        std::vector<std::string> now = inProgram;
        if (row.written == "program" && !row.programIni) {
            now.push_back("redar.ini");
            std::sort(now.begin(), now.end());
        }
        EXPECT_EQ(coretest::FilesIn(prog), now);
    }
    if (!row.playerBlocked) {
        EXPECT_EQ(coretest::ReadText(player.ini()),
                  row.written == "player" ? writtenText : row.playerIni ? "player\r\n\r\n" + kDefaults : "");
        // The player's folder is made only to be written.
        if (row.written != "player" && !row.playerIni) {
            EXPECT_FALSE(fs::exists(path("player")));
        }
    }
    if (row.written.empty()) {
        // A portable program tells of its own folder, as it always did; an
        // installed one of the player's.
        EXPECT_EQ(failure.path, row.installed ? player.ini() : programIni);
        EXPECT_NE(failure.why, WriteFailure::None);
        EXPECT_EQ(failure.hadFile, row.installed ? row.playerIni : row.programIni);
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, WhereSettingsLive, ::testing::Values(
    PlaceRow{"program folder that takes files", "usual", false, false, false, false, "", "program"},
    PlaceRow{"program folder that takes files, copies in both", "usual", false, true, true, false, "program", "program"},
    PlaceRow{"read only program folder", "read-only", false, false, false, false, "", "player"},
    PlaceRow{"read only program folder with a prepared copy", "read-only", false, true, false, false, "program", "player"},
    PlaceRow{"read only program folder, the player's own first", "read-only", false, true, true, false, "player", "player"},
    PlaceRow{"program folder that is a file's place", "a file's place", false, false, false, false, "", "player"},
    PlaceRow{"installed, folder that takes files", "usual", true, true, false, false, "", "player"},
    PlaceRow{"installed, the player's own", "usual", true, false, true, false, "player", "player"},
    PlaceRow{"neither place takes files", "read-only", false, true, false, true, "program", ""},
    PlaceRow{"installed, the player's folder takes none", "usual", true, false, false, true, "", ""}),
    coretest::RowName());

// Settings neither read nor accepted are never written by the program (a
// session end while the New Installation dialog is up); read or accepted,
// they are.
TEST_F(Settings, OnlyHeldSettingsWritten)
{
    const std::string self = coretest::SelfPath();
    ASSERT_FALSE(self.empty());
    const coretest::PlayerFolderAt player(path("player"));
    const std::string program = (fs::path(dir_.path()) / "REDAR.EXE").string();
    fs::copy_file(self, program);
    EXPECT_EQ(coretest::Run(program, "--save-unread"), 0);
    EXPECT_EQ(coretest::FilesIn(dir_.path()), std::vector<std::string>{"REDAR.EXE"});
    EXPECT_EQ(coretest::Run(program, "--save-ini"), 0);
    EXPECT_EQ(coretest::ReadText(path("redar.ini")), "\r\n\r\n" + kDefaults);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--save-ini") == 0) {
        DefMax();
        AcceptSettings();
        SaveIni();
        return 0;
    }
    // The program's end before any settings were read or accepted.
    if (argc == 2 && std::strcmp(argv[1], "--save-unread") == 0) {
        std::strcpy(szEqpName, "never accepted");
        SaveIni();
        return 0;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
