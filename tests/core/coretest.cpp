/*
 * Gives the tests what they need around the code they check: throwaway folders, raw file contents,
 * file marks and identities, child processes and a redirected settings folder. Most helpers have a
 * Windows and a POSIX body behind the same signature, and the marks are attributes on one and
 * permission bits on the other. TempDir, HeldOpen and PlayerFolderAt undo their effect in their
 * destructors, so the order of their scopes matters. Failures mostly come back as false, -1,
 * UINT32_MAX or an empty value for the test to judge.
 */
#include "coretest.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
#else
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
// POSIX leaves this declaration to the program. Run passes it on, so a child sees the variables
// that PlayerFolderAt has set.
extern char** environ;
#endif

namespace fs = std::filesystem;

namespace coretest {

#ifdef _WIN32
const uint32_t kUsualMarks = 0;
const uint32_t kReadOnlyMarks = FILE_ATTRIBUTE_READONLY;
const uint32_t kUnusualMarks = FILE_ATTRIBUTE_HIDDEN;
// The attributes that MarksOf reports and SetMarks replaces. Others, such as the archive bit, stay
// out, so they cannot upset a comparison of marks.
constexpr uint32_t kMarkAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
#else
const uint32_t kUsualMarks = 0644;
const uint32_t kReadOnlyMarks = 0444;
// Differs from the 0644 that a new file commonly gets under umask 022, so the two can be told
// apart.
const uint32_t kUnusualMarks = 0640;
#endif

// Makes a text fit for a file name: "Save/2.a" becomes "Save_2_a". Different texts can give the
// same name, so it is no unique key.
std::string TestName(std::string_view text)
{
    std::string name;
    for (char c : text)
        name += (std::isalnum(static_cast<unsigned char>(c)) != 0) ? c : '_';
    return name.empty() ? std::string("_") : name;
}

TempDir::TempDir()
{
    // Kept short: a saved game's path has room for 79 characters, and the
    // tests put files of their own names into the folder.
    std::string name = "redar";
    // Outside a running test there is no test info, and the folder's name has no suite part.
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info())
        name += "-" + TestName(test->test_suite_name()).substr(0, 20);
    std::random_device seed;
    std::mt19937 pick(seed());
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        char tail[16];
        std::snprintf(tail, sizeof tail, "-%06x", static_cast<unsigned>(pick() & 0xFFFFFF));
        fs::path dir = base / (name + tail);
        std::error_code ec;
        // create_directory returns false for a folder that already exists, so a name in use leads
        // to another attempt and the folder taken is a new one.
        if (fs::create_directory(dir, ec)) {
            path_ = dir.string();
            return;
        }
    }
    // This marks the test as failed but does not stop it. path_ stays empty, which the destructor
    // takes to mean that there is nothing to remove.
    ADD_FAILURE() << "no throwaway folder could be made in " << base.string();
}

TempDir::~TempDir()
{
    if (path_.empty())
        return;
    std::error_code ec;
    // Read-only files are made writable first: Windows removes no others.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // Links are skipped because changing marks through one could alter a file outside the
        // folder.
        if (!it->is_symlink(ec) && it->is_regular_file(ec))
            SetMarks(it->path().string(), kUsualMarks);
    }
    // The error_code form keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path_, ec);
}

// An absolute name replaces the folder instead of being added to it, as std::filesystem joins
// paths.
std::string TempDir::operator/(std::string_view name) const
{
    return (fs::path(path_) / fs::path(name)).string();
}

// Sorted because the system gives entries in no fixed order. Subfolders are left out, and a folder
// that cannot be read gives an empty list.
std::vector<std::string> FilesIn(const std::string& dir)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec))
            names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Binary mode keeps line ends as they are. A file that cannot be opened reads as empty, just like
// an empty one.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteText(const std::string& path, std::string_view text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffer, so a write that fails late still shows in the stream's state
    // below.
    out.close();
    return static_cast<bool>(out);
}

#ifdef _WIN32

// With no sharing, another attempt to open the file for reading or writing fails while this object
// lives. With othersMayRead, a reader gets in if its own share mode allows writing, since this
// handle has write access.
HeldOpen::HeldOpen(const std::string& path, bool othersMayRead)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, othersMayRead ? FILE_SHARE_READ : 0,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // The API's failure value is not null; storing null instead lets the destructor test for it
    // simply.
    handle_ = h == INVALID_HANDLE_VALUE ? nullptr : h;
}

HeldOpen::~HeldOpen()
{
    if (handle_)
        CloseHandle(handle_);
}

uint32_t MarksOf(const std::string& path)
{
    const DWORD attrs = GetFileAttributesA(path.c_str());
    // UINT32_MAX cannot be a real result, as the mask leaves three bits at most.
    return attrs == INVALID_FILE_ATTRIBUTES ? UINT32_MAX : attrs & kMarkAttributes;
}

bool SetMarks(const std::string& path, uint32_t marks)
{
    const DWORD attrs = GetFileAttributesA(path.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES)
        return false;
    // Of the other attributes, just these two are carried over. A read-only archive file, 0x21,
    // given marks 0 thus becomes 0x20.
    const DWORD rest = attrs & ~kMarkAttributes & (FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    const DWORD want = rest | marks;
    // FILE_ATTRIBUTE_NORMAL stands for having no other attribute and is valid only alone.
    return SetFileAttributesA(path.c_str(), want ? want : FILE_ATTRIBUTE_NORMAL) != 0;
}

Identity IdentityOf(const std::string& path)
{
    Identity id;
    // READ_CONTROL is needed to read the owner. Sharing everything lets the query work beside
    // other handles that permit it.
    HANDLE h = CreateFileA(path.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return id;
    BY_HANDLE_FILE_INFORMATION info;
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR security = nullptr;
    char* sid = nullptr;
    // known is set only when all three queries succeed; otherwise the caller gets the Identity as
    // it was constructed.
    if (GetFileInformationByHandle(h, &info)
        && GetSecurityInfo(h, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                           &security) == ERROR_SUCCESS
        && ConvertSidToStringSidA(owner, &sid)) {
        id.known = true;
        id.volume = info.dwVolumeSerialNumber;
        // The index comes in two 32-bit halves. Together with the volume it tells whether two
        // paths lead to the same file.
        id.file = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
        id.links = info.nNumberOfLinks;
        id.marks = info.dwFileAttributes & kMarkAttributes;
        id.owner = sid;
        id.size = static_cast<int64_t>((static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    }
    if (sid)
        LocalFree(sid);
    // owner points into this block, so it is not freed by itself and must not be used afterwards.
    if (security)
        LocalFree(security);
    CloseHandle(h);
    return id;
}

const char* DevicePath()
{
    return "NUL";
}

// Returns false because no FIFO can be made at a file path here.
bool MakeFifo(const std::string&)
{
    return false;
}

std::string SelfPath()
{
    std::vector<char> buf(32768);
    const DWORD n = GetModuleFileNameA(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    // A result as long as the buffer means the path was cut, which counts as unknown.
    return n > 0 && n < buf.size() ? std::string(buf.data(), n) : std::string();
}

namespace {

// Waits for the process started and gives its exit code; -1 when unknown.
int ExitCodeOf(const PROCESS_INFORMATION& process)
{
    // There is no time limit: a child that hangs holds up the test.
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    const bool known = GetExitCodeProcess(process.hProcess, &code) != 0;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return known ? static_cast<int>(code) : -1;
}

} // namespace

// Waits for the child and returns its exit code, or -1 when it cannot be started. The quotes keep
// a program path with spaces in one piece.
int Run(const std::string& program, const std::string& argument)
{
    std::string line = "\"" + program + "\" " + argument;
    STARTUPINFOA start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start,
                        &process))
        return -1;
    return ExitCodeOf(process);
}

namespace {

std::wstring Wide(const std::string& utf8)
{
    // UTF-16 never needs more units than UTF-8 has bytes, so this size is enough with one more for
    // the zero. The count n includes that zero, hence n - 1 below.
    std::wstring out(utf8.size() + 1, L'\0');
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, out.data(), static_cast<int>(out.size()));
    out.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
    return out;
}

} // namespace

// Like Run, but both texts are UTF-8 and go through the wide API, so names beyond the ANSI code
// page reach the child.
int RunNamed(const std::string& program, const std::string& argument)
{
    const std::wstring exe = Wide(program);
    // Not const, because CreateProcessW may write into the command line.
    std::wstring line = L"\"" + exe + L"\" " + Wide(argument);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process))
        return -1;
    return ExitCodeOf(process);
}

bool SetFolderReadOnly(const std::string& dir, bool readOnly)
{
    if (!SetFileAttributesA(dir.c_str(), readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL))
        return false;
    if (!readOnly)
        return true;
    // On Windows the read-only attribute of a folder does not itself stop new files, so a trial
    // file shows whether the folder refuses them. If it can be made, the answer is false, and
    // closing its handle deletes it.
    const std::string probe = dir + "\\probe.tmp";
    HANDLE h = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return true;
    CloseHandle(h);
    return false;
}

// Points APPDATA at base for this process and the children it starts later. Where two of these
// overlap, they must end in reverse order to bring back the first value.
PlayerFolderAt::PlayerFolderAt(const std::string& base) : base_(base)
{
    std::vector<wchar_t> was(32768);
    const DWORD n = GetEnvironmentVariableW(L"APPDATA", was.data(), static_cast<DWORD>(was.size()));
    had_ = n > 0 && n < was.size();
    if (had_) {
        const int m = WideCharToMultiByte(CP_UTF8, 0, was.data(), static_cast<int>(n), nullptr, 0, nullptr, nullptr);
        was_.assign(static_cast<size_t>(m), '\0');
        WideCharToMultiByte(CP_UTF8, 0, was.data(), static_cast<int>(n), was_.data(), m, nullptr, nullptr);
    }
    SetEnvironmentVariableW(L"APPDATA", Wide(base).c_str());
}

PlayerFolderAt::~PlayerFolderAt()
{
    // A null value deletes the variable, which restores the state in which it was not set.
    SetEnvironmentVariableW(L"APPDATA", had_ ? Wide(was_).c_str() : nullptr);
}

// Must agree with the folder that PlayerSettingsFolder builds from APPDATA.
std::string PlayerFolderAt::ini() const
{
    return base_ + "\\Tvk Edit\\redar.ini";
}

#else

int RunNamed(const std::string& program, const std::string& argument)
{
    return Run(program, argument);
}

bool SetFolderReadOnly(const std::string& dir, bool readOnly)
{
    // 0555 lets the folder be listed and entered but takes away the right to add or remove
    // entries.
    return chmod(dir.c_str(), readOnly ? 0555 : 0755) == 0;
}

// base must be absolute, since PlayerSettingsFolder ignores a relative XDG_CONFIG_HOME. The old
// value is copied before setenv, which may invalidate the pointer from getenv.
PlayerFolderAt::PlayerFolderAt(const std::string& base) : base_(base)
{
    const char* was = std::getenv("XDG_CONFIG_HOME");
    had_ = was != nullptr;
    if (was)
        was_ = was;
    setenv("XDG_CONFIG_HOME", base.c_str(), 1);
}

PlayerFolderAt::~PlayerFolderAt()
{
    if (had_)
        setenv("XDG_CONFIG_HOME", was_.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

std::string PlayerFolderAt::ini() const
{
    return base_ + "/tvkedit/redar.ini";
}

// POSIX has no sharing modes: nothing is held.
HeldOpen::HeldOpen(const std::string&, bool) {}
HeldOpen::~HeldOpen() = default;

uint32_t MarksOf(const std::string& path)
{
    struct stat st;
    // The mask drops the file type: a regular file's mode 0100644 gives 0644.
    return stat(path.c_str(), &st) == 0 ? static_cast<uint32_t>(st.st_mode & 07777) : UINT32_MAX;
}

bool SetMarks(const std::string& path, uint32_t marks)
{
    return chmod(path.c_str(), static_cast<mode_t>(marks)) == 0;
}

// stat follows links, so a symbolic link has the identity of its target. The owner is the user id
// in decimal.
Identity IdentityOf(const std::string& path)
{
    Identity id;
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return id;
    id.known = true;
    id.volume = static_cast<uint64_t>(st.st_dev);
    id.file = static_cast<uint64_t>(st.st_ino);
    id.links = static_cast<uint64_t>(st.st_nlink);
    id.marks = static_cast<uint32_t>(st.st_mode & 07777);
    id.owner = std::to_string(st.st_uid);
    id.size = static_cast<int64_t>(st.st_size);
    return id;
}

const char* DevicePath()
{
    return "/dev/null";
}

bool MakeFifo(const std::string& path)
{
    return mkfifo(path.c_str(), 0644) == 0;
}

std::string SelfPath()
{
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
    // readlink adds no closing zero, so the length comes from n. A full buffer may hold a cut path
    // and gives an empty string.
    return n > 0 && static_cast<size_t>(n) < sizeof buf ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

int Run(const std::string& program, const std::string& argument)
{
    // argv needs writable strings, so both texts are copied.
    std::string arg0 = program;
    std::string arg1 = argument;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    // A signal can interrupt the wait; only then is it tried again.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    // A child ended by a signal has no exit code and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#endif

} // namespace coretest
