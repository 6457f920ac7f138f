// The file helpers that are the same on every system, made of the others.
#include "files/fileio.h"

namespace {

// Takes over file: it is either handed back open or closed here, so a caller that gets kNoFile has
// nothing to close.
FileHandle CheckRegular(FileHandle file, FileFacts* facts, OpenFailure* why)
{
    if (file == kNoFile)
        return kNoFile;
    FileFacts mine;
    if (!FactsOf(file, &mine) || !mine.regular) {
        // The open itself succeeded, so the refusal needs its own reason here.
        if (why)
            *why = OpenFailure::Other;
        CloseFile(file);
        return kNoFile;
    }
    if (facts)
        *facts = mine;
    return file;
}

// Closes file whatever the outcome of the read; out is replaced only after a complete read and
// otherwise keeps its old content.
bool ReadOpened(FileHandle file, const FileFacts& facts, size_t limit, std::vector<uint8_t>* out)
{
    if (file == kNoFile)
        return false;
    // Tested before the buffer is made, so limit also bounds the memory: at most limit + 1 bytes.
    bool ok = facts.size >= 0 && facts.size <= static_cast<int64_t>(limit);
    if (ok) {
        // One byte more than the length is asked for: a file that grows
        // while it is read is not taken cut at its old length.
        std::vector<uint8_t> bytes(static_cast<size_t>(facts.size) + 1);
        // For a size of 100, 101 bytes are asked for and only a result of 100 passes; 101 (grown),
        // 99 (shrunk) and -1 (error) all fail.
        ok = ReadAt(file, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(facts.size);
        if (ok) {
            bytes.resize(static_cast<size_t>(facts.size));
            out->swap(bytes);
        }
    }
    CloseFile(file);
    return ok;
}

} // namespace

FileHandle OpenRegular(const char* path, FileFacts* facts, OpenFailure* why)
{
    // Set first because a null path returns before OpenExisting could give a reason.
    if (why)
        *why = OpenFailure::Other;
    if (!path)
        return kNoFile;
    return CheckRegular(OpenExisting(path, false, why), facts, why);
}

FileHandle OpenRegular(const SystemPath& path, FileFacts* facts, OpenFailure* why)
{
    return CheckRegular(OpenExisting(path, false, why), facts, why);
}

bool ReadWholeFile(const char* path, size_t limit, std::vector<uint8_t>* out, FileFacts* facts, OpenFailure* why)
{
    FileFacts mine;
    FileHandle file = OpenRegular(path, &mine, why);
    // After a failed open these are the defaults (size 0, not regular), so the caller never keeps
    // stale facts.
    if (facts)
        *facts = mine;
    return ReadOpened(file, mine, limit, out);
}

bool ReadWholeFile(const SystemPath& path, size_t limit, std::vector<uint8_t>* out, FileFacts* facts,
                   OpenFailure* why)
{
    FileFacts mine;
    FileHandle file = OpenRegular(path, &mine, why);
    if (facts)
        *facts = mine;
    // A failure in this step leaves *why as the open set it.
    return ReadOpened(file, mine, limit, out);
}

const char* WriteFailureText(WriteFailure why)
{
    switch (why) {
    case WriteFailure::None: return "No error.";
    case WriteFailure::FolderLocked: return "The folder may not be written.";
    case WriteFailure::DiskReadOnly: return "The disk is read-only.";
    case WriteFailure::DiskFull: return "The disk is full.";
    case WriteFailure::NotAFile: return "A folder or other non-file stands in its place.";
    case WriteFailure::ReadOnly: return "The file there is read-only.";
    case WriteFailure::InUse: return "The file is in use by another program.";
    case WriteFailure::Unreadable: return "The file to be copied could not be read.";
    case WriteFailure::Failed: return "The file could not be written.";
    }
    // Reached only by a value that is none of the enumerators.
    return "Unknown error.";
}
