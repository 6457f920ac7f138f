// The file helpers that are the same on every system, made of the others.
#include "files/fileio.h"

FileHandle OpenRegular(const char* path, FileFacts* facts, OpenFailure* why)
{
    if (why)
        *why = OpenFailure::Other;
    if (!path)
        return kNoFile;
    FileHandle file = OpenExisting(path, false, why);
    if (file == kNoFile)
        return kNoFile;
    FileFacts mine;
    if (!FactsOf(file, &mine) || !mine.regular) {
        if (why)
            *why = OpenFailure::Other;
        CloseFile(file);
        return kNoFile;
    }
    if (facts)
        *facts = mine;
    return file;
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
    return "Unknown error.";
}
