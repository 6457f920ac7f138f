// The file helpers the readers and writers stand on: why an open fails,
// the facts of a file, reads at an offset that leave the position alone,
// writes, cuts, and replacing a file as a whole. The same rules on POSIX
// and on the Win32 API.
#include "coretest.h"

#include "faultwrite.h"
#include "files/fileio.h"

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class FileIo : public ::testing::Test {
protected:
    coretest::TempDir dir_;
    std::string file_; // "0123456789" * 10

    void SetUp() override
    {
        ASSERT_FALSE(dir_.path().empty());
        file_ = dir_ / "plain.bin";
        std::string text;
        for (int i = 0; i < 10; ++i)
            text += "0123456789";
        ASSERT_TRUE(coretest::WriteText(file_, text));
    }
};

struct OpenRow {
    const char* name;
    std::string kind;
    bool write;
    OpenFailure why;
};
std::ostream& operator<<(std::ostream& os, const OpenRow& row)
{
    return os << row.name;
}

class OpenFailures : public FileIo, public ::testing::WithParamInterface<OpenRow> {};

TEST_P(OpenFailures, TellWhy)
{
    const OpenRow& row = GetParam();
    std::string path = dir_ / "missing.bin";
    if (row.kind == "missing folder")
        path = dir_ / "nofolder/file.bin";
    if (row.kind == "folder") {
        path = dir_ / "folder";
        ASSERT_TRUE(fs::create_directory(path));
    }
    OpenFailure why = OpenFailure::None;
    FileHandle file = OpenExisting(path.c_str(), row.write, &why);
    EXPECT_EQ(file, kNoFile);
    EXPECT_EQ(int(why), int(row.why));
    if (file != kNoFile)
        CloseFile(file);
    EXPECT_EQ(OpenExisting(path.c_str(), row.write), kNoFile);
}

INSTANTIATE_TEST_SUITE_P(FileIo, OpenFailures, ::testing::Values(
    OpenRow{"missing, to read", "missing", false, OpenFailure::Missing},
    OpenRow{"missing, to write", "missing", true, OpenFailure::Missing},
    OpenRow{"folder on the path missing", "missing folder", true, OpenFailure::Missing},
    OpenRow{"a folder, to write", "folder", true, OpenFailure::Other}),
    coretest::RowName());

// Opened or not, a folder or a device is never a regular file.
TEST_F(FileIo, FoldersAndDevicesAreNoRegularFiles)
{
    const std::string folder = dir_ / "folder";
    ASSERT_TRUE(fs::create_directory(folder));
    for (const std::string& path : {folder, std::string(coretest::DevicePath())}) {
        SCOPED_TRACE(path);
        OpenFailure why = OpenFailure::None;
        FileHandle file = OpenExisting(path.c_str(), false, &why);
        if (file == kNoFile) {
            EXPECT_EQ(int(why), int(OpenFailure::Other));
        } else {
            FileFacts facts;
            facts.regular = true;
            EXPECT_TRUE(FactsOf(file, &facts));
            EXPECT_FALSE(facts.regular);
            EXPECT_TRUE(CloseFile(file));
        }
    }
    FileFacts facts;
    facts.regular = true;
    ASSERT_TRUE(FactsAt(folder.c_str(), &facts));
    EXPECT_FALSE(facts.regular);
    EXPECT_FALSE(FactsAt((dir_ / "missing.bin").c_str(), &facts));
}

// A file marked read-only is refused for writing as read-only, or, for a
// user the system lets open it anyway, opened with the mark in its facts.
TEST_F(FileIo, ReadOnlyMark)
{
    ASSERT_TRUE(coretest::SetMarks(file_, coretest::kReadOnlyMarks));
    FileFacts facts;
    ASSERT_TRUE(FactsAt(file_.c_str(), &facts));
    EXPECT_TRUE(facts.readOnly);
    EXPECT_TRUE(facts.regular);
    EXPECT_EQ(facts.size, 100);

    OpenFailure why = OpenFailure::None;
    FileHandle file = OpenExisting(file_.c_str(), true, &why);
    if (file == kNoFile) {
        EXPECT_EQ(int(why), int(OpenFailure::ReadOnly));
    } else {
        FileFacts open;
        ASSERT_TRUE(FactsOf(file, &open));
        EXPECT_TRUE(open.readOnly);
        EXPECT_TRUE(CloseFile(file));
    }
    file = OpenExisting(file_.c_str(), false, &why);
    ASSERT_NE(file, kNoFile);
    EXPECT_EQ(int(why), int(OpenFailure::None));
    EXPECT_TRUE(CloseFile(file));

    ASSERT_TRUE(coretest::SetMarks(file_, coretest::kUsualMarks));
    ASSERT_TRUE(FactsAt(file_.c_str(), &facts));
    EXPECT_FALSE(facts.readOnly);
}

TEST_F(FileIo, ReadsAtAnOffset)
{
    FileHandle file = OpenExisting(file_.c_str(), false);
    ASSERT_NE(file, kNoFile);
    FileFacts facts;
    ASSERT_TRUE(FactsOf(file, &facts));
    EXPECT_TRUE(facts.regular);
    EXPECT_FALSE(facts.readOnly);
    EXPECT_EQ(facts.size, 100);

    struct Read {
        int64_t offset;
        size_t count;
        std::string want;
    };
    for (const Read& r : {Read{0, 4, "0123"}, Read{37, 5, "78901"}, Read{95, 10, "56789"}, Read{100, 3, ""},
                          Read{5000, 3, ""}, Read{0, 0, ""}}) {
        SCOPED_TRACE(r.offset);
        std::vector<uint8_t> buf(r.count + 1, 0xEE);
        const ssize_t n = ReadAt(file, buf.data(), r.count, r.offset);
        ASSERT_EQ(n, ssize_t(r.want.size()));
        EXPECT_EQ(std::string(buf.begin(), buf.begin() + n), r.want);
        EXPECT_EQ(buf[size_t(n)], 0xEE); // nothing beyond what was read
    }
    EXPECT_TRUE(CloseFile(file));
}

// Reads at an offset and cuts leave the position where it was: the next
// write goes where the last one ended.
TEST_F(FileIo, PositionStaysForWrites)
{
    FileHandle file = OpenExisting(file_.c_str(), true);
    ASSERT_NE(file, kNoFile);
    uint8_t buf[10];
    ASSERT_EQ(ReadAt(file, buf, sizeof buf, 50), 10);
    ASSERT_EQ(WriteSome(file, "ab", 2), 2);
    ASSERT_EQ(ReadAt(file, buf, sizeof buf, 80), 10);
    ASSERT_EQ(WriteSome(file, "cd", 2), 2);
    EXPECT_TRUE(CutTo(file, 3));
    ASSERT_EQ(WriteSome(file, "Z", 1), 1);
    EXPECT_TRUE(Flush(file));
    FileFacts facts;
    ASSERT_TRUE(FactsOf(file, &facts));
    EXPECT_EQ(facts.size, 5);
    ASSERT_TRUE(Rewind(file));
    ASSERT_EQ(WriteSome(file, "R", 1), 1);
    EXPECT_TRUE(CloseFile(file));
    // The cut left a hole of one zero byte between "abc" and "Z".
    EXPECT_EQ(coretest::ReadText(file_), std::string("Rbc\0Z", 5));
}

TEST_F(FileIo, CutToLonger)
{
    FileHandle file = OpenExisting(file_.c_str(), true);
    ASSERT_NE(file, kNoFile);
    EXPECT_TRUE(CutTo(file, 103));
    EXPECT_TRUE(CloseFile(file));
    const std::string text = coretest::ReadText(file_);
    ASSERT_EQ(text.size(), 103u);
    EXPECT_EQ(text.substr(100), std::string(3, '\0'));
}

TEST_F(FileIo, WriteToAReadHandleFails)
{
    FileHandle file = OpenExisting(file_.c_str(), false);
    ASSERT_NE(file, kNoFile);
    errno = 0;
    EXPECT_EQ(WriteSome(file, "x", 1), -1);
    EXPECT_NE(errno, 0);
    EXPECT_NE(errno, EINTR);
    EXPECT_TRUE(CloseFile(file));
    EXPECT_EQ(coretest::ReadText(file_).substr(0, 3), "012");
}

// Whether a new file can be made beside a path, told by making one of
// ReplaceWhole's kind and taking it away again: nothing is left behind
// either way.
struct BesideRow {
    const char* name;
    std::string folder; // "usual", "read-only", "missing", "a file's place"
    bool can;
};
std::ostream& operator<<(std::ostream& os, const BesideRow& row)
{
    return os << row.name;
}

class FileBeside : public FileIo, public ::testing::WithParamInterface<BesideRow> {};

TEST_P(FileBeside, MadeAndTakenAway)
{
    const BesideRow& row = GetParam();
    const std::string sep(1, char(fs::path::preferred_separator));
    const std::string folder = dir_ / (row.folder == "a file's place" ? "plain.bin" : "folder");
    if (row.folder == "usual" || row.folder == "read-only") {
        ASSERT_TRUE(fs::create_directory(folder));
    }
    coretest::ReadOnlyFolder readOnly;
    if (row.folder == "read-only" && !readOnly.Make(folder))
        GTEST_SKIP() << coretest::kNoReadOnlyFolder;
    WriteFailure why = WriteFailure::Failed;
    EXPECT_EQ(CanMakeFileBeside(SystemPath{folder + sep + "redar.ini"}, &why), row.can);
    EXPECT_EQ(why == WriteFailure::None, row.can);
    EXPECT_EQ(coretest::FilesIn(dir_.path()), std::vector<std::string>{"plain.bin"});
    if (row.folder == "usual" || row.folder == "read-only") {
        EXPECT_TRUE(fs::is_empty(folder));
    }
}

INSTANTIATE_TEST_SUITE_P(FileIo, FileBeside, ::testing::Values(
    BesideRow{"usual folder", "usual", true},
    BesideRow{"read only folder", "read-only", false},
    BesideRow{"missing folder", "missing", false},
    BesideRow{"a file's place", "a file's place", false}),
    coretest::RowName());

// The folder of a path is made with every folder above it that is missing;
// a file where one of them goes stops it.
TEST_F(FileIo, MakeFolderOf)
{
    const std::string sep(1, char(fs::path::preferred_separator));
    const std::string deep = dir_.path() + sep + "a" + sep + "b" + sep + "c" + sep + "redar.ini";
    WriteFailure why = WriteFailure::Failed;
    EXPECT_TRUE(MakeFolderOf(SystemPath{deep}, &why));
    EXPECT_EQ(why, WriteFailure::None);
    EXPECT_TRUE(fs::is_directory(fs::path(deep).parent_path()));
    EXPECT_FALSE(fs::exists(deep));
    EXPECT_TRUE(MakeFolderOf(SystemPath{deep}));
    EXPECT_FALSE(MakeFolderOf(SystemPath{file_ + sep + "b" + sep + "redar.ini"}, &why));
    EXPECT_NE(why, WriteFailure::None);
    EXPECT_EQ(coretest::ReadText(file_).size(), 100u);
}

// A system's name shown as a text of the program: a letter the code page
// lacks is a '?', never a look-alike letter that names another folder.
TEST_F(FileIo, PathText)
{
    EXPECT_EQ(PathText(SystemPath{"plain"}), "plain");
    EXPECT_EQ(PathText(SystemPath{"Spielst\xC3\xA4nde"}), "Spielst\xE4nde");
    EXPECT_EQ(PathText(SystemPath{"\xC5\x81\xC3\xB3" "d\xC5\xBA"}), "?\xF3" "d?");
}

// ReplaceWhole puts the new bytes in place as they are and leaves nothing
// else; what may not be replaced stays as it is, and the reason is told.
TEST_F(FileIo, ReplaceWhole)
{
    const std::string bytes("new\r\n\x1A\n\r\0end", 12);
    WriteFailure why = WriteFailure::Failed;
    EXPECT_TRUE(ReplaceWhole(file_.c_str(), bytes.data(), bytes.size(), &why));
    EXPECT_EQ(why, WriteFailure::None);
    EXPECT_EQ(coretest::ReadText(file_), bytes);

    const std::string fresh = dir_ / "fresh.bin";
    EXPECT_TRUE(ReplaceWhole(fresh.c_str(), "abc", 3));
    EXPECT_EQ(coretest::ReadText(fresh), "abc");
    EXPECT_EQ(coretest::FilesIn(dir_.path()), (std::vector<std::string>{"fresh.bin", "plain.bin"}));

    EXPECT_TRUE(ReplaceWhole(fresh.c_str(), "", 0));
    EXPECT_EQ(coretest::ReadText(fresh), "");

    ASSERT_TRUE(coretest::SetMarks(fresh, coretest::kReadOnlyMarks));
    EXPECT_FALSE(ReplaceWhole(fresh.c_str(), "xyz", 3, &why));
    EXPECT_EQ(why, WriteFailure::ReadOnly);
    ASSERT_TRUE(coretest::SetMarks(fresh, coretest::kUsualMarks));
    EXPECT_EQ(coretest::ReadText(fresh), "");

    const std::string folder = dir_ / "folder";
    ASSERT_TRUE(fs::create_directory(folder));
    EXPECT_FALSE(ReplaceWhole(folder.c_str(), "xyz", 3, &why));
    EXPECT_EQ(why, WriteFailure::NotAFile);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_FALSE(ReplaceWhole((dir_ / "nofolder/x.bin").c_str(), "xyz", 3, &why));
    EXPECT_EQ(why, WriteFailure::Failed);
    EXPECT_FALSE(ReplaceWhole(coretest::DevicePath(), "xyz", 3, &why));
    EXPECT_EQ(why, WriteFailure::NotAFile);
    EXPECT_EQ(coretest::FilesIn(dir_.path()), (std::vector<std::string>{"fresh.bin", "plain.bin"}));
    EXPECT_TRUE(fs::is_empty(folder));
}

// ReplaceWhole writes through WriteSome: a write that fails part way, or
// goes out a little at a time, is seen. Failed, the old file stays exactly
// as it was, a new one is not made, and nothing half written is left.
struct PartRow {
    const char* name;
    long limit;   // bytes that go out before the writes fail (never when < 0)
    size_t chunk; // the most one write puts down
    int error;    // errno of the failing write; 0: it puts down nothing
    WriteFailure why;
};
std::ostream& operator<<(std::ostream& os, const PartRow& row)
{
    return os << row.name;
}

PartRow g_part;
size_t g_out = 0;
ssize_t PartWrite(FileHandle file, const void* buf, size_t count)
{
    if (g_part.limit >= 0 && g_out >= static_cast<size_t>(g_part.limit)) {
        errno = g_part.error;
        return g_part.error ? -1 : 0;
    }
    size_t n = std::min(count, g_part.chunk);
    if (g_part.limit >= 0)
        n = std::min(n, static_cast<size_t>(g_part.limit) - g_out);
    const ssize_t done = faults::SystemWriteSome(file, buf, n);
    if (done > 0)
        g_out += static_cast<size_t>(done);
    return done;
}

class ReplacePartWritten : public FileIo, public ::testing::WithParamInterface<PartRow> {
protected:
    void TearDown() override { faults::SetWritePlan(nullptr); }
};

TEST_P(ReplacePartWritten, LeavesTheOldFile)
{
    const PartRow& row = GetParam();
    const std::string old = coretest::ReadText(file_);
    const std::string fresh = dir_ / "fresh.bin";
    std::string bytes(5000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char('a' + i % 26);
    g_part = row;
    for (const std::string& target : {file_, fresh}) {
        SCOPED_TRACE(target);
        g_out = 0;
        faults::SetWritePlan(PartWrite);
        WriteFailure why = WriteFailure::None;
        const bool done = ReplaceWhole(target.c_str(), bytes.data(), bytes.size(), &why);
        faults::SetWritePlan(nullptr);
        EXPECT_EQ(g_out, row.limit < 0 ? bytes.size() : size_t(row.limit));
        EXPECT_EQ(why, row.why) << WriteFailureText(why);
        if (row.why == WriteFailure::None) {
            EXPECT_TRUE(done);
            EXPECT_EQ(coretest::ReadText(target), bytes);
            ASSERT_TRUE(coretest::WriteText(target, old));
            continue;
        }
        EXPECT_FALSE(done);
        EXPECT_EQ(coretest::ReadText(file_), old);
        EXPECT_EQ(coretest::FilesIn(dir_.path()), (std::vector<std::string>{"plain.bin"}));
    }
    if (row.why == WriteFailure::None) {
        ASSERT_TRUE(fs::remove(fresh));
    }
    EXPECT_EQ(coretest::FilesIn(dir_.path()), (std::vector<std::string>{"plain.bin"}));
}

INSTANTIATE_TEST_SUITE_P(FileIo, ReplacePartWritten, ::testing::Values(
    PartRow{"the disk full part way", 1000, SIZE_MAX, ENOSPC, WriteFailure::DiskFull},
    PartRow{"the disk full at once", 0, SIZE_MAX, ENOSPC, WriteFailure::DiskFull},
    PartRow{"a write error part way", 4999, 1000, EIO, WriteFailure::Failed},
    PartRow{"no progress part way", 2000, SIZE_MAX, 0, WriteFailure::Failed},
    PartRow{"short writes", -1, 7, 0, WriteFailure::None}),
    coretest::RowName());

// A copy made with like takes like's marks (bits, or attributes), also
// over an older copy of other marks; without like a file keeps its own.
TEST_F(FileIo, ReplaceWholeLike)
{
    const std::string copy = dir_ / "plain.bin.bak";
    ASSERT_TRUE(coretest::SetMarks(file_, coretest::kUnusualMarks));
    ASSERT_TRUE(ReplaceWhole(copy.c_str(), "abc", 3, nullptr, file_.c_str()));
    EXPECT_EQ(coretest::MarksOf(copy), coretest::kUnusualMarks);
    ASSERT_TRUE(coretest::SetMarks(copy, coretest::kUsualMarks));
    ASSERT_TRUE(ReplaceWhole(copy.c_str(), "abcd", 4, nullptr, file_.c_str()));
    EXPECT_EQ(coretest::MarksOf(copy), coretest::kUnusualMarks);
    EXPECT_EQ(coretest::ReadText(copy), "abcd");
    ASSERT_TRUE(coretest::SetMarks(copy, coretest::kUsualMarks));
    ASSERT_TRUE(ReplaceWhole(copy.c_str(), "abcde", 5));
    EXPECT_EQ(coretest::MarksOf(copy), coretest::kUsualMarks);
    ASSERT_TRUE(coretest::SetMarks(file_, coretest::kUsualMarks));
}

// RemoveFile: a file goes; nothing there is no failure; a folder stays.
TEST_F(FileIo, RemoveFile)
{
    EXPECT_TRUE(RemoveFile(file_.c_str()));
    EXPECT_FALSE(fs::exists(file_));
    EXPECT_TRUE(RemoveFile(file_.c_str()));
    EXPECT_TRUE(RemoveFile((dir_ / "nofolder/x.bin").c_str()));
    const std::string folder = dir_ / "folder";
    ASSERT_TRUE(fs::create_directory(folder));
    EXPECT_FALSE(RemoveFile(folder.c_str()));
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST_F(FileIo, WriteFailureTexts)
{
    EXPECT_STREQ(WriteFailureText(WriteFailure::DiskFull), "The disk is full.");
    EXPECT_STREQ(WriteFailureText(WriteFailure::InUse), "The file is in use by another program.");
    for (WriteFailure w : {WriteFailure::FolderLocked, WriteFailure::DiskReadOnly, WriteFailure::NotAFile,
                           WriteFailure::ReadOnly, WriteFailure::Unreadable, WriteFailure::Failed}) {
        const std::string text = WriteFailureText(w);
        EXPECT_TRUE(text.size() > 10 && text.back() == '.') << text;
        EXPECT_NE(text, WriteFailureText(WriteFailure::None));
    }
}

// A file another program holds open without sharing it is in use: it opens
// neither for reading nor for writing, and it is not replaced. One that
// others may read still opens for reading. (Windows alone has such holds.)
TEST_F(FileIo, HeldByAnotherProgram)
{
    {
        coretest::HeldOpen hold(file_, false);
        if (!hold.held())
            GTEST_SKIP() << "no sharing modes on this system";
        for (bool write : {false, true}) {
            OpenFailure why = OpenFailure::None;
            EXPECT_EQ(OpenExisting(file_.c_str(), write, &why), kNoFile);
            EXPECT_EQ(int(why), int(OpenFailure::InUse));
        }
        WriteFailure why = WriteFailure::None;
        EXPECT_FALSE(ReplaceWhole(file_.c_str(), "xyz", 3, &why));
        EXPECT_EQ(why, WriteFailure::InUse);
    }
    {
        coretest::HeldOpen hold(file_, true);
        ASSERT_TRUE(hold.held());
        FileHandle file = OpenExisting(file_.c_str(), false);
        EXPECT_NE(file, kNoFile);
        if (file != kNoFile)
            CloseFile(file);
    }
    // Opened for writing by the editor, the file may be read by others but
    // not written: no other program writes it while Save does.
    FileHandle mine = OpenExisting(file_.c_str(), true);
    ASSERT_NE(mine, kNoFile);
    OpenFailure why = OpenFailure::None;
    EXPECT_EQ(OpenExisting(file_.c_str(), true, &why), kNoFile);
    EXPECT_EQ(int(why), int(OpenFailure::InUse));
    FileHandle reader = OpenExisting(file_.c_str(), false);
    EXPECT_NE(reader, kNoFile);
    if (reader != kNoFile)
        CloseFile(reader);
    CloseFile(mine);
    EXPECT_EQ(coretest::FilesIn(dir_.path()), (std::vector<std::string>{"plain.bin"}));
}

} // namespace
