// Helpers for the tests of the game files, settings and limits, the same on
// POSIX and Windows: a throwaway folder for each test, the file marks a
// user sets (permission bits or attributes), a file's identity on disk, and
// running a copy of the test program.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace coretest {

// A fresh folder in the system's temporary folder, named after the running
// test; removed with all it holds (read-only files included) at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder's absolute path, in the system's own form, no separator at the end.
    const std::string& path() const { return path_; }
    // The path of name inside the folder.
    std::string operator/(std::string_view name) const;

private:
    std::string path_;
};

// The names of the files (no folders) right inside dir, hidden ones too, sorted.
std::vector<std::string> FilesIn(const std::string& dir);

// The whole content of path as bytes in a string; empty when unreadable.
std::string ReadText(const std::string& path);
// Writes text as the whole content of path; false when that fails.
bool WriteText(const std::string& path, std::string_view text);

// The marks a user sets on a file: the permission bits (07777) on POSIX,
// the read-only, hidden and system attributes on Windows.
uint32_t MarksOf(const std::string& path);
bool SetMarks(const std::string& path, uint32_t marks);
extern const uint32_t kUsualMarks;    // 0644; no attribute
extern const uint32_t kReadOnlyMarks; // 0444; read-only
extern const uint32_t kUnusualMarks;  // 0640; hidden: neither usual nor read-only

// What tells one file from another on the disk and who owns it.
struct Identity {
    bool known = false;   // false when path could not be looked at
    uint64_t volume = 0;  // device, or volume serial number
    uint64_t file = 0;    // inode, or file index
    uint64_t links = 0;   // hard links to it
    uint32_t marks = 0;   // as MarksOf
    std::string owner;    // user id, or owner SID
    int64_t size = 0;
};
Identity IdentityOf(const std::string& path);

// A path that names a device, no regular file: /dev/null, NUL.
const char* DevicePath();
// Makes a FIFO at path; false on a system without them (Windows).
bool MakeFifo(const std::string& path);

// Another program holding the file at path open, as Windows lets a program
// hold a file: sharing nothing (for reading and writing), or letting others
// read only. Closed again by the destructor. held() is false where files
// cannot be held so (POSIX).
class HeldOpen {
public:
    HeldOpen(const std::string& path, bool othersMayRead);
    ~HeldOpen();
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    bool held() const { return handle_ != nullptr; }

private:
    void* handle_ = nullptr;
};

// The full path of this test program's own file.
std::string SelfPath();
// Runs program with one argument, waits for it and gives its exit code;
// -1 when it could not be run.
int Run(const std::string& program, const std::string& argument);

// Runs the program file named by the UTF-8 text program (any letters, on
// Windows through the wide API) with one argument, as Run does.
int RunNamed(const std::string& program, const std::string& argument);

// Makes the folder dir one that no file can be made in, or a usual one
// again (readOnly false): no write permission bit on POSIX (which the
// editor honours for every account, a superuser too), the read-only
// attribute on Windows. false when dir still takes a new file: on Windows
// the attribute never stops one (only an access list would, and Wine
// enforces none).
bool SetFolderReadOnly(const std::string& dir, bool readOnly);

// A folder made read-only (SetFolderReadOnly) for as long as this lives,
// and writable again after, whatever way the test ends.
class ReadOnlyFolder {
public:
    // Whether dir now refuses new files.
    bool Make(const std::string& dir)
    {
        dir_ = dir;
        return SetFolderReadOnly(dir, true);
    }
    ~ReadOnlyFolder()
    {
        if (!dir_.empty())
            SetFolderReadOnly(dir_, false);
    }

private:
    std::string dir_;
};

// Why a read-only folder cannot be had on this system, for GTEST_SKIP.
constexpr const char* kNoReadOnlyFolder = "no folder that refuses new files can be made here: a folder's "
                                          "read-only attribute does not stop them on Windows, and Wine "
                                          "enforces no access lists";

// Points the player's own folder for settings at base (XDG_CONFIG_HOME on
// POSIX, APPDATA on Windows), for this process and what it starts; the
// earlier value is put back by the destructor.
class PlayerFolderAt {
public:
    explicit PlayerFolderAt(const std::string& base);
    ~PlayerFolderAt();
    PlayerFolderAt(const PlayerFolderAt&) = delete;
    PlayerFolderAt& operator=(const PlayerFolderAt&) = delete;
    // The player's settings file there, as the editor's documentation names
    // it: base/tvkedit/redar.ini, or base\Tvk Edit\redar.ini on Windows.
    std::string ini() const;

private:
    std::string base_;
    bool had_ = false;
    std::string was_;
};

// A test name of row names for gtest: letters, digits and '_' only.
std::string TestName(std::string_view text);

// Names parameterized tests after their rows' name member.
struct RowName {
    template <class Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const
    {
        return TestName(info.param.name);
    }
};

} // namespace coretest
