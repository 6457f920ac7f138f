// The file system as the readers and writers of the game's files see it:
// opening an existing file, its kind and length, positioned reads, checked
// writes and flushes, and replacing a small file as a whole. Everything here
// is binary: no byte is translated.
// posix/ implements it on POSIX, win32/ on the Win32 API (WriteSome in a
// file of its own there, writesome.cpp); fileio.cpp has what is the same on both.
#pragma once

#include "system/program.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

// kNoFile is the handle of no file (what a failed open gives).
#ifdef _WIN32
using FileHandle = void*; // a Win32 file handle
inline constexpr FileHandle kNoFile = nullptr;
#else
using FileHandle = int;   // a file descriptor
inline constexpr FileHandle kNoFile = -1;
#endif

// Why an open failed.
enum class OpenFailure {
    None,
    Missing,  // no such file (a folder on its path may be missing too)
    ReadOnly, // it exists and may be read, but not written
    InUse,    // another program holds it open without sharing it (Windows)
    Other,    // anything else: no permission at all, a folder, ...
};

// Opens the existing file at path for reading, or for reading and writing;
// never creates or truncates it, and never blocks (a FIFO opens at once and
// is then found not to be a regular file). Opened for writing, no other
// program may write it while it is open (on Windows; POSIX has no such
// rule). kNoFile when it cannot be opened, with *why (when given) telling why.
FileHandle OpenExisting(const char* path, bool write, OpenFailure* why = nullptr);

struct FileFacts {
    bool regular = false;  // a plain file on a disk: no folder, device or pipe
    bool readOnly = false; // marked read-only by its owner (write bits, the attribute)
    int64_t size = 0;      // its length in bytes
    int64_t changed = 0;   // when its content or status last changed, in the system's ticks
};
// The facts of an open file; false when they cannot be told.
bool FactsOf(FileHandle file, FileFacts* facts);
// The same for the file at path, without opening it for reading; false when
// nothing is there or it cannot be told.
bool FactsAt(const char* path, FileFacts* facts);
// Opens the file at path for reading when it is a regular file (not a
// folder, device or FIFO; it never blocks), with its facts in *facts when
// given; kNoFile otherwise, with *why (when given) telling why (Other for
// a file that is not a regular one).
FileHandle OpenRegular(const char* path, FileFacts* facts = nullptr, OpenFailure* why = nullptr);

// Reads up to count bytes at offset, going on after short reads and
// interruptions; the number read (less at the end of the file), or -1 on an error.
ssize_t ReadAt(FileHandle file, uint8_t* buf, size_t count, int64_t offset);
// Moves the position of file to its start; false when it cannot.
bool Rewind(FileHandle file);
// One write of up to count bytes at the position of file, which moves on by
// what was written: the number written, 0 when nothing was, -1 on an error
// (errno tells which; EINTR asks for another try).
ssize_t WriteSome(FileHandle file, const void* buf, size_t count);
// Cuts file to length bytes.
bool CutTo(FileHandle file, int64_t length);
// Puts everything written to file down on the disk.
bool Flush(FileHandle file);
// Closes file; false when the close reports an error (a write may be lost).
bool CloseFile(FileHandle file);

// Why a file could not be written.
enum class WriteFailure {
    None,
    FolderLocked, // the folder may not be written (no permission)
    DiskReadOnly, // the disk or file system is read-only
    DiskFull,     // no room left (or over the quota)
    NotAFile,     // a folder or other non-file stands at the path
    ReadOnly,     // a file marked read-only stands at the path
    InUse,        // another program holds the file open (Windows)
    Unreadable,   // what was to be written out could not be read
    Failed,       // anything else
};
// A short English sentence for why, e.g. "The disk is full."
const char* WriteFailureText(WriteFailure why);

// Writes size bytes as the whole new content of path: into a temporary file
// beside it, written through WriteSome, flushed, then moved over the old one
// in one step, so that a failed write never leaves a cut file. The old
// file's permissions (or attributes) are kept; a new one gets the usual
// ones. With like given (a copy of the file at like), the new content gets
// like's permission bits and, where the system lets it, its group, never
// more than like allows: on POSIX a copy of a game only its owner may read
// is one only its owner may read; group bits are dropped when the group
// cannot be given. A path that exists but is not a regular file, or may not
// be written, is left as it is.
// true when the new content is in place; otherwise *why (when given) tells why.
bool ReplaceWhole(const char* path, const void* data, size_t size, WriteFailure* why = nullptr,
                  const char* like = nullptr);
// Removes the file at path; true when nothing is there any more (also when
// nothing was).
bool RemoveFile(const char* path);

// The same helpers for a file named as the system names it (a SystemPath,
// not a text of the program): the settings file, wherever the program stands.
FileHandle OpenExisting(const SystemPath& path, bool write, OpenFailure* why = nullptr);
bool FactsAt(const SystemPath& path, FileFacts* facts);
FileHandle OpenRegular(const SystemPath& path, FileFacts* facts = nullptr, OpenFailure* why = nullptr);
bool ReplaceWhole(const SystemPath& path, const void* data, size_t size, WriteFailure* why = nullptr,
                  const char* like = nullptr);
bool RemoveFile(const SystemPath& path);
// Moves the file at from to the name to in one step, replacing a file of
// that name; true when it stands there now.
bool RenameFile(const SystemPath& from, const SystemPath& to);

// The whole content of the regular file at path, as OpenRegular opens it, up
// to limit bytes, with its facts in *facts when given; false when it cannot
// be opened (*why tells why, when given), cannot be read whole, or is longer.
bool ReadWholeFile(const char* path, size_t limit, std::vector<uint8_t>* out, FileFacts* facts = nullptr,
                   OpenFailure* why = nullptr);
bool ReadWholeFile(const SystemPath& path, size_t limit, std::vector<uint8_t>* out, FileFacts* facts = nullptr,
                   OpenFailure* why = nullptr);

// Whether ReplaceWhole could make a new file beside path now: a temporary
// file of the kind it writes first is made in path's folder and taken away at
// once, so nothing is left there. A folder that no one may write (no write
// permission bit; a read-only disk) counts as one that cannot be written,
// for a superuser too, as a file marked read-only does for ReplaceWhole.
// false, with *why (when given), when no file can be made there.
bool CanMakeFileBeside(const SystemPath& path, WriteFailure* why = nullptr);
// Makes the folder of path (everything up to its last separator), and any
// folder above it that is missing; true when that folder stands.
bool MakeFolderOf(const SystemPath& path, WriteFailure* why = nullptr);
// path as a text of the program, to be shown: a letter the code page cannot
// hold shows as '?'.
std::string PathText(const SystemPath& path);
