// Files held in memory, for runs of the real readers and writers many
// million times over. The fuzz harnesses link memfiles.cpp in place of the
// system's file helpers: while a memory file is in use, the helpers of
// src/files/fileio.h take exactly its path for a regular file holding its
// bytes, marked read-only when readOnly is set. Opens, facts, reads,
// writes, cuts and whole-file replaces of it make no system call. Every
// other path, and every handle the system gave, goes to the POSIX helpers
// themselves (src/files/posix/, built into the harnesses under the names
// of disknames.h). Several may be in use at once, each at its own path.
#pragma once

#include "files/fileio.h"

#include <cstdint>
#include <string>
#include <vector>

struct MemoryFile {
    std::string path;
    std::vector<uint8_t> bytes;
    bool readOnly = false;
};

// Puts file in use (it must outlive its use), or takes it out of use again.
// A handle to it still open when it is taken out fails every use but its
// close.
void UseMemoryFile(MemoryFile* file);
void DropMemoryFile(MemoryFile* file);
