// Paths with accented letters: the program holds every path in cp1252 and
// the file helpers find the file the system names with the same letters
// (UTF-8 names on POSIX, the ANSI code page on Windows).
#include "coretest.h"

#include "text/cp1252.h"
#include "files/fileio.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
// Used to join paths as plain cp1252 strings, the form the file helpers take.
const char kSeparator = '\\';
#else
const char kSeparator = '/';
#endif

// The file's content, found by its name as the system holds it.
std::string ReadByName(const fs::path& path)
{
    // Binary mode keeps the bytes as they are on Windows too. A file that can't be opened gives an
    // empty string, which fails the comparison in the caller.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(CodePage, EveryCodeComesBackFromUtf8)
{
    // Starts at 1 because a zero byte would end the string. The codes cp1252 leaves undefined,
    // such as 0x81, must survive the round trip as well.
    for (int c = 1; c < 256; ++c) {
        const char text[2] = {static_cast<char>(c), 0};
        std::string back;
        ASSERT_TRUE(Utf8ToCp1252(Cp1252ToUtf8(text).c_str(), &back)) << "code " << c;
        EXPECT_EQ(back, std::string(text)) << "code " << c;
    }
}

struct Utf8Row {
    const char* name;
    const char* utf8;
    const char* cp1252; // nullptr: refused
};
std::ostream& operator<<(std::ostream& os, const Utf8Row& row)
{
    return os << row.name;
}

class FromUtf8 : public ::testing::TestWithParam<Utf8Row> {};

TEST_P(FromUtf8, GivesThePageOrRefuses)
{
    const Utf8Row& row = GetParam();
    std::string out;
    const bool ok = Utf8ToCp1252(row.utf8, &out);
    // Has to stop the test on a mismatch: a refused row has a null cp1252, which must not reach
    // the comparison below.
    ASSERT_EQ(ok, row.cp1252 != nullptr);
    if (ok) {
        EXPECT_EQ(out, row.cp1252);
        // Accepted text must also turn back into the same UTF-8 bytes.
        EXPECT_EQ(Cp1252ToUtf8(out.c_str()), row.utf8);
    }
}

// Refused are letters the page lacks as well as malformed bytes: a sequence cut short, an overlong
// form, a bare Latin-1 byte. Some literals are split because a hex escape takes every hex digit
// after it: "\xA9" followed directly by "c" would be read as one escape.
INSTANTIATE_TEST_SUITE_P(
    Paths, FromUtf8,
    ::testing::Values(Utf8Row{"plain", "/home/a/game.sv1", "/home/a/game.sv1"},
                      Utf8Row{"french downloads", "/home/a/T\xC3\xA9l\xC3\xA9" "chargements", "/home/a/T\xE9l\xE9" "chargements"},
                      Utf8Row{"german saves", "Spielst\xC3\xA4nde", "Spielst\xE4nde"},
                      Utf8Row{"euro and quotes", "\xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D", "\x80 \x93x\x94"},
                      Utf8Row{"undefined code", "\xC2\x81", "\x81"},
                      Utf8Row{"polish letter", "\xC5\x81\xC3\xB3" "d\xC5\xBA", nullptr},
                      Utf8Row{"japanese", "\xE6\x97\xA5\xE6\x9C\xAC", nullptr},
                      Utf8Row{"beyond the first plane", "\xF0\x9F\x98\x80", nullptr},
                      Utf8Row{"cut sequence", "T\xC3", nullptr},
                      Utf8Row{"overlong slash", "\xC0\xAF", nullptr},
                      Utf8Row{"latin-1 byte", "caf\xE9", nullptr}),
    coretest::RowName{});

struct FolderRow {
    const char* name;
    const char* cp1252;   // the folder as the program names it
    const char16_t* wide; // the same name as the system shows it
};
std::ostream& operator<<(std::ostream& os, const FolderRow& row)
{
    return os << row.name;
}

class AccentedFolder : public ::testing::TestWithParam<FolderRow> {
protected:
    coretest::TempDir dir_;
};

// Written, found, read and replaced through the program's path, and on
// disk under the name with the same letters.
TEST_P(AccentedFolder, HoldsFilesUnderTheSameLetters)
{
    const FolderRow& row = GetParam();
    // The folder is made from its UTF-16 name through the standard library, not through the
    // helpers, so they find it only if they convert the cp1252 path rightly. On POSIX the byte E9
    // has to become C3 A9.
    const fs::path folder = fs::path(dir_.path()) / fs::path(std::u16string(row.wide));
    ASSERT_TRUE(fs::create_directory(folder));
    const std::string path = dir_.path() + kSeparator + row.cp1252 + kSeparator + "game.sv1";

    WriteFailure why = WriteFailure::Failed;
    ASSERT_TRUE(ReplaceWhole(path.c_str(), "first", 5, &why)) << WriteFailureText(why);
    EXPECT_EQ(ReadByName(folder / "game.sv1"), "first");
    std::vector<std::u16string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().u16string());
    // The single entry shows two things: the name is right, and no temporary file stayed behind.
    EXPECT_EQ(names, std::vector<std::u16string>{u"game.sv1"});

    FileFacts facts;
    ASSERT_TRUE(FactsAt(path.c_str(), &facts));
    EXPECT_TRUE(facts.regular);
    EXPECT_EQ(facts.size, 5);

    // Opened for writing though only read, so that this way of opening is tried with accented
    // names too.
    FileHandle file = OpenExisting(path.c_str(), true);
    ASSERT_NE(file, kNoFile);
    uint8_t buf[8] = {};
    // Eight bytes are asked for and the file has five, so the count is the short one.
    EXPECT_EQ(ReadAt(file, buf, sizeof buf, 0), 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 5), "first");
    // Closed before the next replacement, which an open handle can block on Windows.
    EXPECT_TRUE(CloseFile(file));

    // The first call made a new file; this one goes over an existing file.
    ASSERT_TRUE(ReplaceWhole(path.c_str(), "second", 6, &why)) << WriteFailureText(why);
    EXPECT_EQ(ReadByName(folder / "game.sv1"), "second");
}

// The euro sign is the telling row: 0x80 stands for U+20AC, so merely widening each byte would
// fail here, while E9 to U+00E9 would still pass.
INSTANTIATE_TEST_SUITE_P(
    Paths, AccentedFolder,
    ::testing::Values(FolderRow{"french downloads", "T\xE9l\xE9" "chargements", u"T\u00E9l\u00E9chargements"},
                      FolderRow{"german saves", "Spielst\xE4nde", u"Spielst\u00E4nde"},
                      FolderRow{"euro sign", "\x80uro", u"\u20ACuro"}),
    coretest::RowName{});

} // namespace
