// Reading a saved game whole into memory and writing it back in place.
#include "files/savegame.h"

#include "files/fileio.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

uint8_t* DStr = nullptr;
uint16_t Size = 0;
char szFileName[80] = {};
uint16_t PosArr[200] = {};
FileError LastFileError = FileError::None;
int (*ChooseGameFile)(char* result, const char* filter) = nullptr;
ssize_t (*SaveWriteHook)(FileHandle file, const void* buf, size_t count) = WriteSome;

namespace {

// The bytes the file held when it was last read or written; ImageModified
// and DiskChanged compare against them.
std::vector<uint8_t> g_onDisk;

// A file that exists and may be read but not written is read-only; any
// other failed open is a file that cannot be opened.
FileError OpenError(OpenFailure why)
{
    return why == OpenFailure::ReadOnly ? FileError::ReadOnly : FileError::CannotOpen;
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
    FileFacts facts;
    FileHandle file = OpenRegular(szFileName, &facts);
    if (file == kNoFile)
        return;
    if (facts.size <= static_cast<int64_t>(kMaxGameSize)) {
        std::vector<uint8_t> now(static_cast<size_t>(facts.size));
        if (ReadAt(file, now.data(), now.size(), 0) == static_cast<ssize_t>(now.size()))
            g_onDisk.swap(now);
    }
    CloseFile(file);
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
    // Opened for writing too, so that a file Save could not write is
    // refused now; a FIFO does not block the open and is refused below.
    OpenFailure why = OpenFailure::None;
    FileHandle file = OpenExisting(path, true, &why);
    if (file == kNoFile)
        return Fail(OpenError(why));
    FileFacts facts;
    FileError err = FileError::None;
    // A superuser may open a file marked read-only for writing: the marks
    // decide, not the open alone.
    if (!FactsOf(file, &facts) || !facts.regular)
        err = FileError::CannotOpen;
    else if (facts.readOnly)
        err = FileError::ReadOnly;
    const int64_t len = err == FileError::None ? facts.size : 0;
    if (err == FileError::None && len < static_cast<int64_t>(kMinGameSize))
        err = FileError::TooShort;
    else if (err == FileError::None && len > static_cast<int64_t>(kMaxGameSize))
        err = FileError::TooLong;
    uint8_t* buf = nullptr;
    if (err == FileError::None) {
        buf = new (std::nothrow) uint8_t[static_cast<size_t>(len)];
        if (!buf || ReadAt(file, buf, static_cast<size_t>(len), 0) != len)
            err = FileError::ReadFailed;
    }
    CloseFile(file);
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
    // identity, links, owner and permissions (or attributes).
    OpenFailure why = OpenFailure::None;
    FileHandle file = OpenExisting(szFileName, true, &why);
    if (file == kNoFile)
        return Fail(why == OpenFailure::Missing ? FileError::Vanished : OpenError(why));
    FileFacts facts;
    if (!FactsOf(file, &facts) || !facts.regular) {
        CloseFile(file);
        return Fail(FileError::CannotOpen);
    }
    if (facts.readOnly) {
        CloseFile(file);
        return Fail(FileError::ReadOnly);
    }
    bool ok = Rewind(file);
    size_t done = 0;
    while (ok && done < Size) {
        ssize_t n = SaveWriteHook(file, DStr + done, Size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<size_t>(n);
    }
    // A file that grew behind our back is cut back to the image's length,
    // so that the file on disk is the image and nothing else.
    if (ok && facts.size > static_cast<int64_t>(Size))
        ok = CutTo(file, Size);
    if (ok)
        ok = Flush(file);
    if (!CloseFile(file))
        ok = false;
    if (!ok) {
        AdoptDiskContent();
        return Fail(FileError::WriteFailed);
    }

    file = OpenExisting(szFileName, false);
    if (file == kNoFile)
        return Fail(FileError::VerifyFailed);
    std::vector<uint8_t> back(static_cast<size_t>(Size) + 1);
    ssize_t n = ReadAt(file, back.data(), back.size(), 0);
    CloseFile(file);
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
    FileFacts facts;
    if (!FactsAt(szFileName, &facts) || !facts.regular)
        return 1;
    // The length is the first look; the time stamp is not trusted, since a
    // change within one tick of a coarse clock keeps it. The content decides.
    if (facts.size != static_cast<int64_t>(g_onDisk.size()))
        return 1;
    FileHandle file = OpenExisting(szFileName, false);
    if (file == kNoFile)
        return 1;
    std::vector<uint8_t> now(g_onDisk.size() + 1);
    ssize_t n = ReadAt(file, now.data(), now.size(), 0);
    CloseFile(file);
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
