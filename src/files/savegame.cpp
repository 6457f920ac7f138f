// Reading a saved game whole into memory and writing it back in place.
#include "files/savegame.h"

#include "files/fileio.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

uint8_t* DStr = nullptr;
uint16_t Size = 0;
char szFileName[80] = {};
uint16_t PosArr[200] = {};
FileError LastFileError = FileError::None;
int (*ChooseGameFile)(char* result, const char* filter) = nullptr;

namespace {

// The bytes the file held when it was last read or written; ImageModified
// and DiskChanged compare against them.
std::vector<uint8_t> g_onDisk;

// Whether the last failed Save left the file neither old nor new.
bool g_damaged = false;

// The copy from before the first Save of the loaded game.
enum class Backup { Due, Kept, Skipped };
Backup g_backup = Backup::Due;

// A game the game itself is writing at this moment is not taken half old,
// half new: the file is read twice, with its facts before and after, and
// taken only when all four agree. Otherwise it is read again a little later.
constexpr int kReadTries = 5;
constexpr auto kReadPause = std::chrono::milliseconds(40);

// The whole regular file into *out, as it stood at one moment; *facts are
// its facts then. A file longer than kMaxGameSize is refused unread.
FileError ReadSteady(FileHandle file, std::vector<uint8_t>* out, FileFacts* facts)
{
    for (int attempt = 0; attempt < kReadTries; ++attempt) {
        if (attempt)
            std::this_thread::sleep_for(kReadPause);
        FileFacts before, after;
        if (!FactsOf(file, &before) || !before.regular)
            return FileError::CannotOpen;
        if (before.size > static_cast<int64_t>(kMaxGameSize))
            return FileError::TooLong;
        // One byte more than the length is asked for, to see a file grow.
        const size_t ask = static_cast<size_t>(before.size) + 1;
        std::vector<uint8_t> first(ask), second(ask);
        const ssize_t n1 = ReadAt(file, first.data(), ask, 0);
        const ssize_t n2 = ReadAt(file, second.data(), ask, 0);
        if (n1 < 0 || n2 < 0)
            return FileError::ReadFailed;
        if (!FactsOf(file, &after))
            return FileError::ReadFailed;
        if (n1 == before.size && n2 == n1 && after.size == before.size && after.changed == before.changed
            && std::memcmp(first.data(), second.data(), static_cast<size_t>(n1)) == 0) {
            first.resize(static_cast<size_t>(n1));
            out->swap(first);
            *facts = after;
            return FileError::None;
        }
    }
    return FileError::Changing;
}

// A file that exists and may be read but not written is read-only; any
// other failed open is a file that cannot be opened.
FileError OpenError(OpenFailure why)
{
    switch (why) {
    case OpenFailure::ReadOnly: return FileError::ReadOnly;
    case OpenFailure::InUse: return FileError::InUse;
    default: return FileError::CannotOpen;
    }
}

int Fail(FileError err)
{
    LastFileError = err;
    return 0;
}

// The whole content of the regular file at path, up to limit bytes; false
// when it cannot be read or is longer.
bool ReadWhole(const char* path, size_t limit, std::vector<uint8_t>* out)
{
    FileFacts facts;
    FileHandle file = OpenRegular(path, &facts);
    if (file == kNoFile)
        return false;
    bool ok = facts.size >= 0 && facts.size <= static_cast<int64_t>(limit);
    if (ok) {
        std::vector<uint8_t> bytes(static_cast<size_t>(facts.size));
        ok = ReadAt(file, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
        if (ok)
            out->swap(bytes);
    }
    CloseFile(file);
    return ok;
}

// After a write that failed part way the file holds some of the image: that
// is now what the file is known to hold, so that the next Save does not take
// the editor's own bytes for another program's change. The file is damaged
// when it is now neither the game it held before nor the image.
void AdoptDiskContent()
{
    const std::vector<uint8_t> before = g_onDisk;
    std::vector<uint8_t> now;
    if (!ReadWhole(szFileName, kMaxGameSize, &now)) {
        g_damaged = true;
        return;
    }
    const bool isImage = now.size() == Size && std::memcmp(now.data(), DStr, Size) == 0;
    g_damaged = now != before && !isImage;
    g_onDisk.swap(now);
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
    case FileError::InUse: return "The file is in use by another program.";
    case FileError::Changing: return "The file kept changing while it was read. Load it again once the game has finished writing it.";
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
    std::vector<uint8_t> bytes;
    if (err == FileError::None)
        err = ReadSteady(file, &bytes, &facts);
    CloseFile(file);
    if (err == FileError::None && bytes.size() < kMinGameSize)
        err = FileError::TooShort;
    uint8_t* buf = nullptr;
    if (err == FileError::None) {
        buf = new (std::nothrow) uint8_t[bytes.size()];
        if (!buf)
            err = FileError::ReadFailed;
        else
            std::memcpy(buf, bytes.data(), bytes.size());
    }
    if (err != FileError::None)
        return Fail(err);
    delete[] DStr;
    DStr = buf;
    Size = static_cast<uint16_t>(bytes.size());
    std::strcpy(szFileName, path);
    g_onDisk.swap(bytes);
    g_damaged = false;
    g_backup = Backup::Due;
    LastFileError = FileError::None;
    return 1;
}

int Save()
{
    g_damaged = false;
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
        ssize_t n = WriteSome(file, DStr + done, Size - done);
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
    if (file == kNoFile) {
        // Written, but it cannot be read back to tell what it holds.
        g_damaged = true;
        return Fail(FileError::VerifyFailed);
    }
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

int SaveDamaged()
{
    return g_damaged ? 1 : 0;
}

std::string BackupName()
{
    return std::string(szFileName) + ".bak";
}

int BackupDue()
{
    return DStr && g_backup == Backup::Due ? 1 : 0;
}

void BackupAgain()
{
    g_backup = Backup::Due;
}

void SkipBackup()
{
    g_backup = Backup::Skipped;
}

int BackupKept()
{
    return DStr && g_backup == Backup::Kept ? 1 : 0;
}

int KeepBackup(WriteFailure* why)
{
    // What is on disk now, whatever its length: a newer game written by
    // another program is copied as it is.
    constexpr size_t kMostCopied = size_t(64) << 20;
    std::vector<uint8_t> now;
    if (!ReadWhole(szFileName, kMostCopied, &now)) {
        if (why)
            *why = WriteFailure::Unreadable;
        return 0;
    }
    if (!ReplaceWhole(BackupName().c_str(), now.data(), now.size(), why))
        return 0;
    g_backup = Backup::Kept;
    return 1;
}

void FreeImage()
{
    delete[] DStr;
    DStr = nullptr;
    Size = 0;
    szFileName[0] = 0;
    g_onDisk.clear();
    g_damaged = false;
    g_backup = Backup::Due;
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
