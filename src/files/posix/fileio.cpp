// The file helpers on POSIX: file descriptors, stat, pread and fsync; and
// the memory files that stand in for files at given paths. Paths come in
// as the program holds them, in cp1252, and reach the system as its own
// names, in UTF-8.
#include "files/fileio.h"

#include "files/cp1252.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file system's name for the program's path (nullptr stays nullptr).
struct Native {
    explicit Native(const char* path) : given(path != nullptr), name(Cp1252ToUtf8(path)) {}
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

bool WriteAll(int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The memory files in use, and the handles open to them: handle -2 - i is
// open slot i (-1 is kNoFile, and no descriptor is negative).
std::vector<MemoryFile*> g_memory;
struct MemoryOpen {
    bool used = false;
    MemoryFile* file = nullptr; // nullptr once the file is taken out of use
    bool write = false;
    int64_t pos = 0;
};
MemoryOpen g_memoryOpen[16];

MemoryFile* MemoryAt(const char* path)
{
    for (MemoryFile* m : g_memory)
        if (path && m->path == path)
            return m;
    return nullptr;
}

// The open slot of a memory handle, nullptr for a descriptor.
MemoryOpen* MemoryOf(FileHandle file)
{
    if (file >= -1)
        return nullptr;
    int64_t i = -2 - static_cast<int64_t>(file);
    return i < 16 && g_memoryOpen[i].used ? &g_memoryOpen[i] : nullptr;
}

// A memory handle that cannot be used the way asked: fails as a bad descriptor.
bool Bad(const MemoryOpen* open)
{
    if (open->file)
        return false;
    errno = EBADF;
    return true;
}

void MemoryFacts(const MemoryFile& m, FileFacts* facts)
{
    facts->regular = true;
    facts->readOnly = m.readOnly;
    facts->size = static_cast<int64_t>(m.bytes.size());
}

} // namespace

void UseMemoryFile(MemoryFile* file)
{
    if (file && std::find(g_memory.begin(), g_memory.end(), file) == g_memory.end())
        g_memory.push_back(file);
}

void DropMemoryFile(MemoryFile* file)
{
    g_memory.erase(std::remove(g_memory.begin(), g_memory.end(), file), g_memory.end());
    for (MemoryOpen& open : g_memoryOpen)
        if (open.used && open.file == file)
            open.file = nullptr;
}

FileHandle OpenExisting(const char* path, bool write, OpenFailure* why)
{
    if (why)
        *why = OpenFailure::None;
    if (MemoryFile* m = g_memory.empty() ? nullptr : MemoryAt(path)) {
        OpenFailure failure = m->readOnly && write ? OpenFailure::ReadOnly : OpenFailure::None;
        for (int i = 0; failure == OpenFailure::None && i < 16; ++i) {
            if (!g_memoryOpen[i].used) {
                g_memoryOpen[i] = MemoryOpen{true, m, write, 0};
                return -2 - i;
            }
        }
        if (why)
            *why = failure == OpenFailure::None ? OpenFailure::Other : failure;
        return kNoFile;
    }
    // O_NONBLOCK keeps a FIFO from blocking the open; the caller refuses it
    // as no regular file.
    const Native name(path);
    int fd = open(name.c_str(), (write ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && why)
        *why = Why(name.c_str(), errno);
    return fd < 0 ? kNoFile : fd;
}

bool FactsOf(FileHandle file, FileFacts* facts)
{
    if (MemoryOpen* open = MemoryOf(file)) {
        if (Bad(open))
            return false;
        MemoryFacts(*open->file, facts);
        return true;
    }
    struct stat st;
    if (fstat(file, &st) != 0)
        return false;
    Facts(st, facts);
    return true;
}

bool FactsAt(const char* path, FileFacts* facts)
{
    if (MemoryFile* m = g_memory.empty() ? nullptr : MemoryAt(path)) {
        MemoryFacts(*m, facts);
        return true;
    }
    struct stat st;
    if (stat(Native(path).c_str(), &st) != 0)
        return false;
    Facts(st, facts);
    return true;
}

ssize_t ReadAt(FileHandle file, uint8_t* buf, size_t count, int64_t offset)
{
    if (MemoryOpen* open = MemoryOf(file)) {
        if (Bad(open))
            return -1;
        if (offset < 0) {
            errno = EINVAL;
            return -1;
        }
        const std::vector<uint8_t>& bytes = open->file->bytes;
        size_t at = std::min(static_cast<size_t>(offset), bytes.size());
        size_t n = std::min(count, bytes.size() - at);
        if (n)
            std::memcpy(buf, bytes.data() + at, n);
        return static_cast<ssize_t>(n);
    }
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
    if (MemoryOpen* open = MemoryOf(file)) {
        if (Bad(open))
            return false;
        open->pos = 0;
        return true;
    }
    return lseek(file, 0, SEEK_SET) == 0;
}

ssize_t WriteSome(FileHandle file, const void* buf, size_t count)
{
    if (MemoryOpen* open = MemoryOf(file)) {
        if (Bad(open))
            return -1;
        if (!open->write) {
            errno = EBADF;
            return -1;
        }
        std::vector<uint8_t>& bytes = open->file->bytes;
        size_t at = static_cast<size_t>(open->pos);
        if (bytes.size() < at + count)
            bytes.resize(at + count);
        if (count)
            std::memcpy(bytes.data() + at, buf, count);
        open->pos += static_cast<int64_t>(count);
        return static_cast<ssize_t>(count);
    }
    return write(file, buf, count);
}

bool CutTo(FileHandle file, int64_t length)
{
    if (MemoryOpen* open = MemoryOf(file)) {
        if (Bad(open) || !open->write || length < 0)
            return false;
        open->file->bytes.resize(static_cast<size_t>(length));
        return true;
    }
    return ftruncate(file, static_cast<off_t>(length)) == 0;
}

bool Flush(FileHandle file)
{
    if (MemoryOpen* open = MemoryOf(file))
        return !Bad(open);
    return fsync(file) == 0;
}

bool CloseFile(FileHandle file)
{
    if (MemoryOpen* open = MemoryOf(file)) {
        *open = MemoryOpen{};
        return true;
    }
    return close(file) == 0;
}

bool ReplaceWhole(const char* path, const void* data, size_t size, WriteFailure* why)
{
    WriteFailure failure = WriteFailure::None;
    const bool done = [&] {
        if (MemoryFile* m = g_memory.empty() ? nullptr : MemoryAt(path)) {
            if (m->readOnly) {
                failure = WriteFailure::ReadOnly;
                return false;
            }
            const uint8_t* bytes = static_cast<const uint8_t*>(data);
            m->bytes.assign(bytes, bytes + size);
            return true;
        }
        const Native native(path);
        path = native.c_str();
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

        std::string temp = std::string(path) + ".XXXXXX";
        int fd = mkstemp(temp.data());
        if (fd < 0) {
            failure = WriteFailureOf(errno);
            return false;
        }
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
