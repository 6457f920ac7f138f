// The file helpers that are the same on every system, made of the others.
#include "files/fileio.h"

FileHandle OpenRegular(const char* path, FileFacts* facts)
{
    if (!path)
        return kNoFile;
    FileHandle file = OpenExisting(path, false);
    if (file == kNoFile)
        return kNoFile;
    FileFacts mine;
    if (!FactsOf(file, &mine) || !mine.regular) {
        CloseFile(file);
        return kNoFile;
    }
    if (facts)
        *facts = mine;
    return file;
}
