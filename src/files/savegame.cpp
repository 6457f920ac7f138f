// Reading a saved game whole into memory and writing it back in place.
#include "files/savegame.h"

#include "files/fileio.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

uint8_t* DStr = nullptr;
uint16_t Size = 0;
char szFileName[80] = {};
uint16_t PosArr[200] = {};
FileError LastFileError = FileError::None;
int (*ChooseGameFile)(char* result, const char* filter) = nullptr;
ssize_t (*SaveWriteHook)(int fd, const void* buf, size_t count) = ::write;

namespace {

// The bytes the file held when it was last read or written; ImageModified
// and DiskChanged compare against them.
std::vector<uint8_t> g_onDisk;

// No write permission bit for anybody: the user marked the file read-only.
// Checked besides open(O_RDWR) because a superuser may open such a file.
bool MarkedReadOnly(const struct stat& st)
{
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

FileError OpenError(const char* path, int err)
{
    if (err == ENOENT || err == ENOTDIR)
        return FileError::CannotOpen;
    if (err == EROFS)
        return FileError::ReadOnly;
    if ((err == EACCES || err == EPERM) && access(path, R_OK) == 0)
        return FileError::ReadOnly;
    return FileError::CannotOpen;
}

int Fail(FileError err)
{
    LastFileError = err;
    return 0;
}

// After a write that failed part way the file holds some of the image: that
// is now what the file is known to hold, so that the next Save does not take
// the editor's own bytes for another program's change.
void AdoptDiskContent()
{
    int fd = open(szFileName, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= static_cast<off_t>(kMaxGameSize)) {
        std::vector<uint8_t> now(static_cast<size_t>(st.st_size));
        if (ReadAt(fd, now.data(), now.size(), 0) == static_cast<ssize_t>(now.size()))
            g_onDisk.swap(now);
    }
    close(fd);
}

} // namespace

const char* FileErrorText(FileError err)
{
    switch (err) {
    case FileError::None: return "No error.";
    case FileError::Cancelled: return "No file was chosen.";
    case FileError::CannotOpen: return "The file cannot be opened.";
    case FileError::ReadOnly: return "The file is read-only.";
    case FileError::TooShort: return "The file is too short to be a saved game.";
    case FileError::TooLong: return "The file is too long to be a saved game.";
    case FileError::ReadFailed: return "The file could not be read.";
    case FileError::WriteFailed: return "The file could not be written.";
    case FileError::VerifyFailed: return "The file on disk does not match the saved game.";
    case FileError::Vanished: return "The file is gone or cannot be read.";
    }
    return "Unknown error.";
}

int Load()
{
    char path[80] = {};
    if (!ChooseGameFile || !ChooseGameFile(path, "Saved Games (*.sv*)|*.sv*|"))
        return Fail(FileError::Cancelled);
    path[79] = 0;
    return LoadPath(path);
}

int LoadPath(const char* path)
{
    // szFileName holds 79 characters; a longer path is refused, not cut,
    // since a cut path would name another file at Save.
    if (!path || !path[0] || std::strlen(path) > 79)
        return Fail(FileError::CannotOpen);
    // O_NONBLOCK keeps a FIFO from blocking the open; it is refused below.
    int fd = open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Fail(OpenError(path, errno));
    struct stat st;
    FileError err = FileError::None;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        err = FileError::CannotOpen;
    else if (MarkedReadOnly(st))
        err = FileError::ReadOnly;
    off_t len = err == FileError::None ? lseek(fd, 0, SEEK_END) : 0;
    if (err == FileError::None && len < 0)
        err = FileError::ReadFailed;
    else if (err == FileError::None && len < static_cast<off_t>(kMinGameSize))
        err = FileError::TooShort;
    else if (err == FileError::None && len > static_cast<off_t>(kMaxGameSize))
        err = FileError::TooLong;
    uint8_t* buf = nullptr;
    if (err == FileError::None) {
        buf = new (std::nothrow) uint8_t[static_cast<size_t>(len)];
        if (!buf || ReadAt(fd, buf, static_cast<size_t>(len), 0) != len)
            err = FileError::ReadFailed;
    }
    close(fd);
    if (err != FileError::None) {
        delete[] buf;
        return Fail(err);
    }
    delete[] DStr;
    DStr = buf;
    Size = static_cast<uint16_t>(len);
    std::strcpy(szFileName, path);
    g_onDisk.assign(buf, buf + Size);
    LastFileError = FileError::None;
    return 1;
}

int Save()
{
    if (!DStr)
        return Fail(FileError::WriteFailed);
    // Written in place: no create, no truncate, so the file keeps its
    // inode, links, owner and permissions.
    int fd = open(szFileName, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Fail(errno == ENOENT ? FileError::Vanished : OpenError(szFileName, errno));
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return Fail(FileError::CannotOpen);
    }
    if (MarkedReadOnly(st)) {
        close(fd);
        return Fail(FileError::ReadOnly);
    }
    bool ok = lseek(fd, 0, SEEK_SET) == 0;
    size_t done = 0;
    while (ok && done < Size) {
        ssize_t n = SaveWriteHook(fd, DStr + done, Size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<size_t>(n);
    }
    // A file that grew behind our back is cut back to the image's length,
    // so that the file on disk is the image and nothing else.
    if (ok && st.st_size > static_cast<off_t>(Size))
        ok = ftruncate(fd, Size) == 0;
    if (ok)
        ok = fsync(fd) == 0;
    if (close(fd) != 0)
        ok = false;
    if (!ok) {
        AdoptDiskContent();
        return Fail(FileError::WriteFailed);
    }

    fd = open(szFileName, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Fail(FileError::VerifyFailed);
    std::vector<uint8_t> back(static_cast<size_t>(Size) + 1);
    ssize_t n = ReadAt(fd, back.data(), back.size(), 0);
    close(fd);
    if (n != static_cast<ssize_t>(Size) || std::memcmp(back.data(), DStr, Size) != 0) {
        AdoptDiskContent();
        return Fail(FileError::VerifyFailed);
    }
    g_onDisk.assign(DStr, DStr + Size);
    LastFileError = FileError::None;
    return 1;
}

void FreeImage()
{
    delete[] DStr;
    DStr = nullptr;
    Size = 0;
    szFileName[0] = 0;
    g_onDisk.clear();
}

int DiskChanged()
{
    if (!DStr)
        return 0;
    struct stat st;
    if (stat(szFileName, &st) != 0 || !S_ISREG(st.st_mode))
        return 1;
    // The length is the first look; the time stamp is not trusted, since a
    // change within one tick of a coarse clock keeps it. The content decides.
    if (st.st_size != static_cast<off_t>(g_onDisk.size()))
        return 1;
    int fd = open(szFileName, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return 1;
    std::vector<uint8_t> now(g_onDisk.size() + 1);
    ssize_t n = ReadAt(fd, now.data(), now.size(), 0);
    close(fd);
    if (n != static_cast<ssize_t>(g_onDisk.size()))
        return 1;
    return std::memcmp(now.data(), g_onDisk.data(), g_onDisk.size()) != 0;
}

int ImageModified()
{
    if (!DStr)
        return 0;
    return g_onDisk.size() != Size || std::memcmp(g_onDisk.data(), DStr, Size) != 0;
}
