// The file helpers on POSIX: file descriptors, stat, pread and fsync (the
// one write, WriteSome, is in writesome.cpp; ReplaceWhole writes through it
// too). Paths come in as the program holds them, in cp1252, and reach the
// system as its own names, in UTF-8; a SystemPath is such a name already and
// reaches it as it is.
#include "files/fileio.h"

#include "text/cp1252.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file system's name for the program's path (nullptr stays nullptr).
struct Native {
    explicit Native(const char* path) : given(path != nullptr), name(Cp1252ToUtf8(path)) {}
    explicit Native(const SystemPath& path) : given(true), name(path.name) {}
    const char* c_str() const { return given ? name.c_str() : nullptr; }
    bool given;
    std::string name;
};

// No write permission bit for anybody: the user marked the file read-only.
// Checked besides open(O_RDWR) because a superuser may open such a file.
bool NoWriteBits(const struct stat& st)
{
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

void Facts(const struct stat& st, FileFacts* facts)
{
    facts->regular = S_ISREG(st.st_mode);
    facts->readOnly = NoWriteBits(st);
    facts->size = static_cast<int64_t>(st.st_size);
    // The status change time moves with every write, and also with a
    // rename over the file; the modification time can be set back.
    facts->changed = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
}

WriteFailure WriteFailureOf(int err)
{
    switch (err) {
    case EACCES:
    case EPERM:
        return WriteFailure::FolderLocked;
    case EROFS:
        return WriteFailure::DiskReadOnly;
    case ENOSPC:
    case EDQUOT:
        return WriteFailure::DiskFull;
    case EISDIR:
        return WriteFailure::NotAFile;
    default:
        return WriteFailure::Failed;
    }
}

OpenFailure Why(const char* path, int err)
{
    if (err == ENOENT)
        return OpenFailure::Missing;
    if (err == EROFS)
        return OpenFailure::ReadOnly;
    if ((err == EACCES || err == EPERM) && access(path, R_OK) == 0)
        return OpenFailure::ReadOnly;
    return OpenFailure::Other;
}

// Every byte through WriteSome, the one write of the program (which the
// fault tests stand in for).
bool WriteAll(int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t n = WriteSome(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 && errno == 0)
            errno = EIO;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

FileHandle Open(const Native& name, bool write, OpenFailure* why)
{
    if (why)
        *why = OpenFailure::None;
    // O_NONBLOCK keeps a FIFO from blocking the open; the caller refuses it
    // as no regular file.
    int fd = open(name.c_str(), (write ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && why)
        *why = Why(name.c_str(), errno);
    return fd < 0 ? kNoFile : fd;
}

bool FactsOfName(const Native& name, FileFacts* facts)
{
    struct stat st;
    if (stat(name.c_str(), &st) != 0)
        return false;
    Facts(st, facts);
    return true;
}

} // namespace

FileHandle OpenExisting(const char* path, bool write, OpenFailure* why)
{
    return Open(Native(path), write, why);
}

FileHandle OpenExisting(const SystemPath& path, bool write, OpenFailure* why)
{
    return Open(Native(path), write, why);
}

bool FactsOf(FileHandle file, FileFacts* facts)
{
    struct stat st;
    if (fstat(file, &st) != 0)
        return false;
    Facts(st, facts);
    return true;
}

bool FactsAt(const char* path, FileFacts* facts)
{
    return FactsOfName(Native(path), facts);
}

bool FactsAt(const SystemPath& path, FileFacts* facts)
{
    return FactsOfName(Native(path), facts);
}

ssize_t ReadAt(FileHandle file, uint8_t* buf, size_t count, int64_t offset)
{
    size_t done = 0;
    while (done < count) {
        ssize_t n = pread(file, buf + done, count - done, static_cast<off_t>(offset + static_cast<int64_t>(done)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

bool Rewind(FileHandle file)
{
    return lseek(file, 0, SEEK_SET) == 0;
}

bool CutTo(FileHandle file, int64_t length)
{
    return ftruncate(file, static_cast<off_t>(length)) == 0;
}

bool Flush(FileHandle file)
{
    return fsync(file) == 0;
}

bool CloseFile(FileHandle file)
{
    return close(file) == 0;
}

bool ReplaceWhole(const char* path, const void* data, size_t size, WriteFailure* why, const char* like)
{
    if (!path) {
        if (why)
            *why = WriteFailure::Failed;
        return false;
    }
    return ReplaceWhole(SystemPath{Cp1252ToUtf8(path)}, data, size, why, like);
}

bool ReplaceWhole(const SystemPath& target, const void* data, size_t size, WriteFailure* why, const char* like)
{
    WriteFailure failure = WriteFailure::None;
    const bool done = [&] {
        const char* path = target.name.c_str();
        // A file that may not be written stays as it is, as it would for a
        // plain open for writing (a superuser included).
        struct stat st;
        bool exists = stat(path, &st) == 0;
        if (exists && !S_ISREG(st.st_mode)) {
            failure = WriteFailure::NotAFile;
            return false;
        }
        if (exists && (access(path, W_OK) != 0 || NoWriteBits(st))) {
            failure = errno == EROFS ? WriteFailure::DiskReadOnly : WriteFailure::ReadOnly;
            return false;
        }
        mode_t mode = exists ? (st.st_mode & 07777) : 0;
        if (!exists) {
            mode_t mask = umask(0);
            umask(mask);
            mode = 0666 & ~mask;
        }
        // A copy is read by whom the original is read, and by nobody else:
        // its bits (no set-id or sticky bit) and its group. Without its group
        // the group's bits would go to another group, so they go.
        struct stat model;
        const bool copying = like && stat(Native(like).c_str(), &model) == 0;
        if (copying)
            mode = model.st_mode & 0777;

        std::string temp = std::string(path) + ".XXXXXX";
        int fd = mkstemp(temp.data());
        if (fd < 0) {
            failure = WriteFailureOf(errno);
            return false;
        }
        struct stat made;
        if (copying && (fstat(fd, &made) != 0
                        || (made.st_gid != model.st_gid && fchown(fd, static_cast<uid_t>(-1), model.st_gid) != 0)))
            mode &= ~static_cast<mode_t>(0070);
        errno = 0;
        bool ok = WriteAll(fd, data, size) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
        int err = errno;
        if (close(fd) != 0 && ok) {
            ok = false;
            err = errno;
        }
        if (ok && std::rename(temp.c_str(), path) != 0) {
            ok = false;
            err = errno;
        }
        if (!ok) {
            failure = WriteFailureOf(err);
            unlink(temp.c_str());
        }
        return ok;
    }();
    if (why)
        *why = failure;
    return done;
}

bool RemoveFile(const char* path)
{
    const Native native(path);
    return native.c_str() && RemoveFile(SystemPath{native.c_str()});
}

bool RemoveFile(const SystemPath& path)
{
    return !path.empty() && (unlink(path.name.c_str()) == 0 || errno == ENOENT);
}

bool RenameFile(const SystemPath& from, const SystemPath& to)
{
    return !from.empty() && !to.empty() && rename(from.name.c_str(), to.name.c_str()) == 0;
}

bool CanMakeFileBeside(const SystemPath& path, WriteFailure* why)
{
    WriteFailure failure = WriteFailure::None;
    const bool can = [&] {
        const size_t cut = path.name.rfind('/');
        const std::string folder = cut == std::string::npos ? "." : cut == 0 ? "/" : path.name.substr(0, cut);
        struct stat st;
        if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            failure = WriteFailure::Failed;
            return false;
        }
        if (NoWriteBits(st)) {
            failure = WriteFailure::FolderLocked;
            return false;
        }
        // The name ReplaceWhole's temporary file has.
        std::string temp = path.name + ".XXXXXX";
        int fd = mkstemp(temp.data());
        if (fd < 0) {
            failure = WriteFailureOf(errno);
            return false;
        }
        close(fd);
        unlink(temp.c_str());
        return true;
    }();
    if (why)
        *why = failure;
    return can;
}

bool MakeFolderOf(const SystemPath& path, WriteFailure* why)
{
    const size_t cut = path.name.rfind('/');
    if (cut == std::string::npos || cut == 0) {
        if (why)
            *why = WriteFailure::None;
        return true;
    }
    // Each folder from the top down; one the player did not have yet is
    // theirs alone (the base directory rules).
    int err = 0;
    for (size_t at = path.name.find('/', 1); at != std::string::npos && at <= cut; at = path.name.find('/', at + 1)) {
        const std::string folder = path.name.substr(0, at);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            err = errno;
    }
    struct stat st;
    const bool stands = stat(path.name.substr(0, cut).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (why)
        *why = stands ? WriteFailure::None : err ? WriteFailureOf(err) : WriteFailure::NotAFile;
    return stands;
}

std::string PathText(const SystemPath& path)
{
    // Letter by letter: each UTF-8 sequence that the page holds, else '?'.
    std::string text;
    const std::string& name = path.name;
    for (size_t at = 0; at < name.size();) {
        const unsigned char lead = static_cast<unsigned char>(name[at]);
        size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        length = std::min(length, name.size() - at);
        std::string letter;
        if (Utf8ToCp1252(name.substr(at, length).c_str(), &letter) && letter.size() == 1)
            text += letter;
        else
            text += '?';
        at += length;
    }
    return text;
}
