// Reading a saved game whole into memory and writing it back in place.
#include "files/savegame.h"

#include "files/fileio.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <new>
#include <set>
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
int64_t g_onDiskChanged = 0;
// Restored edits that began from another game than the one on disk now:
// Save asks before it overwrites it.
bool g_askChanged = false;

// Whether the last failed Save left the file neither old nor new.
bool g_damaged = false;
// Whether a Save failed part way since the game was loaded or last saved
// whole: what is on disk may then be the editor's own half-written bytes.
bool g_partWay = false;

// The copy from before this run's first Save over each path the run has
// saved: made, or left out by the player's choice. A path not in it has
// its copy due.
enum class Backup { Due, Kept, Skipped };
std::map<std::string, Backup> g_copies;
// The paths this run loaded from a file that a Save which did not finish
// left behind (a note beside it, and the copy holds another game): saved
// whole, such a game still holds what that Save left, so the note stays.
std::set<std::string> g_unfinished;

Backup CopyOf(const char* path)
{
    const auto it = g_copies.find(path);
    return it == g_copies.end() ? Backup::Due : it->second;
}

// A copy of the game, the newer one or the copy from before, stands beside it.
bool CopiesBeside()
{
    FileFacts facts;
    return (FactsAt(BackupName().c_str(), &facts) && facts.regular)
           || (FactsAt(NewerBackupName().c_str(), &facts) && facts.regular);
}

// The note that tells a later run that the game may be damaged. Its being
// there is what counts; the text is for whoever finds it.
bool WriteNote()
{
    const std::string text = std::string("A Save of ") + szFileName
                             + " did not finish, so that file may be damaged.\n"
                               "The copies beside it hold the game from before; while this note is here\n"
                               "the editor keeps them as they are. Once the game is known to be sound,\n"
                               "delete this note, and a later Save keeps a new copy.\n";
    return ReplaceWhole(BackupNoteName().c_str(), text.data(), text.size(), nullptr, szFileName);
}

bool NoteBeside()
{
    FileFacts facts;
    return FactsAt(BackupNoteName().c_str(), &facts);
}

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

// After a write that failed part way the file holds some of the image: that
// is now what the file is known to hold, so that the next Save does not take
// the editor's own bytes for another program's change. The file is damaged
// when it is now neither the game it held before nor the image.
void AdoptDiskContent()
{
    const std::vector<uint8_t> before = g_onDisk;
    std::vector<uint8_t> now;
    if (!ReadWholeFile(szFileName, kMaxGameSize, &now)) {
        g_damaged = g_partWay = true;
        return;
    }
    const bool isImage = now.size() == Size && std::memcmp(now.data(), DStr, Size) == 0;
    g_damaged = now != before && !isImage;
    g_partWay = g_partWay || g_damaged;
    g_onDisk.swap(now);
}

// Where the file at path stands before it is written over: gone (or no
// regular file, or not to be opened), read whole into *out, or there but
// not read (an error, or longer than any game worth copying).
enum class Look { Gone, Read, Unread };
Look LookAt(const char* path, std::vector<uint8_t>* out)
{
    // What is on disk now, whatever its length: a newer game written by
    // another program is kept as it is.
    constexpr size_t kMostCopied = size_t(64) << 20;
    OpenFailure why = OpenFailure::None;
    if (ReadWholeFile(path, kMostCopied, out, nullptr, &why))
        return Look::Read;
    // Opened, but longer than that or not to be read whole.
    return why == OpenFailure::None ? Look::Unread : Look::Gone;
}

// Whether the game just loaded is what a Save that did not finish left:
// a note stands beside the copy, and the copy holds another game (a game
// put back from the copy is the game from before).
bool LeftByUnfinishedSave()
{
    std::vector<uint8_t> copy;
    return NoteBeside() && (!ReadWholeFile(BackupName().c_str(), kMaxGameSize, &copy) || copy != g_onDisk);
}

// The copy from before, made from the game as loaded (what the file held
// until this run first writes it). A copy that a Save which did not finish
// left a note beside is the game from before that Save: it stays.
bool KeepBackup(WriteFailure* why)
{
    FileFacts facts;
    if (NoteBeside() && FactsAt(BackupName().c_str(), &facts) && facts.regular)
        return true;
    return ReplaceWhole(BackupName().c_str(), g_onDisk.data(), g_onDisk.size(), why, szFileName);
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
    case FileError::NoteFailed: return "The note that keeps the copy from before could not be written beside it.";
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
    g_onDiskChanged = facts.changed;
    g_askChanged = false;
    g_damaged = false;
    g_partWay = false;
    if (LeftByUnfinishedSave())
        g_unfinished.insert(szFileName);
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
    // Until the game is down whole, a later run must keep the copies.
    if (CopiesBeside() && !WriteNote()) {
        CloseFile(file);
        return Fail(FileError::NoteFailed);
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
        g_damaged = g_partWay = true;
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
    if (FileFacts now; FactsAt(szFileName, &now))
        g_onDiskChanged = now.changed;
    g_askChanged = false;
    g_partWay = false;
    if (!g_unfinished.count(szFileName))
        RemoveFile(BackupNoteName().c_str());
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

std::string NewerBackupName()
{
    return std::string(szFileName) + ".bak2";
}

std::string BackupNoteName()
{
    return BackupName() + ".keep";
}

int BackupDue()
{
    return DStr && CopyOf(szFileName) == Backup::Due ? 1 : 0;
}

int BackupKept()
{
    return DStr && CopyOf(szFileName) == Backup::Kept ? 1 : 0;
}

int LastSaveFailedPartWay()
{
    return DStr && g_partWay ? 1 : 0;
}

SaveOutcome SaveOver(const SaveAsk& ask)
{
    if (!DStr) {
        Fail(FileError::WriteFailed);
        return SaveOutcome::Failed;
    }
    // The one read before the file is written over: these bytes are both
    // compared and, when newer, kept.
    std::vector<uint8_t> now;
    const Look look = LookAt(szFileName, &now);
    if (look != Look::Gone) {
        if (look != Look::Read || now != g_onDisk || g_askChanged) {
            // After a Save that failed part way the difference may be the
            // editor's own bytes: that is said, and they are never kept.
            const bool newer = !g_partWay;
            if (!ask(newer ? SaveQuestion::ChangedOnDisk : SaveQuestion::LastSaveFailed, std::string(),
                     WriteFailure::None))
                return SaveOutcome::Declined;
            WriteFailure why = WriteFailure::Unreadable;
            if (newer
                && (look != Look::Read
                    || !ReplaceWhole(NewerBackupName().c_str(), now.data(), now.size(), &why, szFileName))
                && !ask(SaveQuestion::NoCopy, NewerBackupName(), why))
                return SaveOutcome::Declined;
        }
        if (BackupDue()) {
            WriteFailure why = WriteFailure::None;
            if (KeepBackup(&why)) {
                g_copies[szFileName] = Backup::Kept;
            } else {
                if (!ask(SaveQuestion::NoCopy, BackupName(), why))
                    return SaveOutcome::Declined;
                g_copies[szFileName] = Backup::Skipped;
            }
        }
    }
    return Save() ? SaveOutcome::Saved : SaveOutcome::Failed;
}

void FreeImage()
{
    delete[] DStr;
    DStr = nullptr;
    Size = 0;
    szFileName[0] = 0;
    g_onDisk.clear();
    g_onDiskChanged = 0;
    g_askChanged = false;
    g_damaged = false;
    g_partWay = false;
    g_copies.clear();
    g_unfinished.clear();
}

int DiskChanged()
{
    if (!DStr)
        return 0;
    // The time stamp is not trusted, since a change within one tick of a
    // coarse clock keeps it: the content decides (a file of another length
    // is not read at all).
    std::vector<uint8_t> now;
    if (!ReadWholeFile(szFileName, g_onDisk.size(), &now))
        return 1;
    return now != g_onDisk;
}

int ImageModified()
{
    if (!DStr)
        return 0;
    return g_onDisk.size() != Size || std::memcmp(g_onDisk.data(), DStr, Size) != 0;
}

const std::vector<uint8_t>& KnownContent()
{
    return g_onDisk;
}

int64_t KnownChangeTime()
{
    return g_onDiskChanged;
}

bool AdoptKeptImage(const std::vector<uint8_t>& image, bool changedOnDisk)
{
    if (!DStr || image.size() != Size)
        return false;
    std::memcpy(DStr, image.data(), Size);
    g_askChanged = changedOnDisk;
    return true;
}
