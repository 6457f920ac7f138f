// The file helpers on the Win32 API: file handles, reads at an offset
// through OVERLAPPED, FlushFileBuffers and MoveFileExW. Names reach the
// system in its wide form: a path of the program (ANSI code page) is turned
// into it as the ANSI forms of the calls would turn it, a SystemPath from
// its UTF-8. A Win32 handle
// never translates line ends or stops at 0x1A: every byte is passed as it is.
// The one write, WriteSome, is in writesome.cpp; ReplaceWhole writes through it too.
#include "files/fileio.h"

#include "files/win32/systemwrite.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace {

HANDLE Win(FileHandle file)
{
    return static_cast<HANDLE>(file);
}

std::wstring Wide(const char* text, UINT page)
{
    const int n = MultiByteToWideChar(page, 0, text, -1, nullptr, 0);
    if (n <= 1)
        return std::wstring();
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(page, 0, text, -1, out.data(), n);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

std::wstring Wide(const char* path)
{
    return Wide(path, CP_ACP);
}

std::wstring Wide(const SystemPath& path)
{
    return Wide(path.name.c_str(), CP_UTF8);
}

HANDLE Open(const wchar_t* path, DWORD access)
{
    // No FILE_FLAG_BACKUP_SEMANTICS: a folder does not open. A file opened
    // for writing may be read by others meanwhile, not written.
    const DWORD share = (access & GENERIC_WRITE) ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE;
    return CreateFileW(path, access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool InUse(DWORD err)
{
    return err == ERROR_SHARING_VIOLATION || err == ERROR_LOCK_VIOLATION;
}

OpenFailure Why(const wchar_t* path, DWORD err, bool write)
{
    if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND)
        return OpenFailure::Missing;
    if (InUse(err))
        return OpenFailure::InUse;
    if (!write || (err != ERROR_ACCESS_DENIED && err != ERROR_WRITE_PROTECT))
        return OpenFailure::Other;
    // Access denied for writing: read-only when it is a file marked so, or
    // one that opens for reading; a folder is no file at all.
    const DWORD attrs = GetFileAttributesW(path);
    if (attrs == INVALID_FILE_ATTRIBUTES || (attrs & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)))
        return OpenFailure::Other;
    if (attrs & FILE_ATTRIBUTE_READONLY)
        return OpenFailure::ReadOnly;
    HANDLE h = Open(path, GENERIC_READ);
    if (h == INVALID_HANDLE_VALUE)
        return OpenFailure::Other;
    CloseHandle(h);
    return OpenFailure::ReadOnly;
}

WriteFailure WriteFailureOf(DWORD err)
{
    switch (err) {
    case ERROR_ACCESS_DENIED:
        return WriteFailure::FolderLocked;
    case ERROR_WRITE_PROTECT:
        return WriteFailure::DiskReadOnly;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return WriteFailure::DiskFull;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return WriteFailure::InUse;
    default:
        return WriteFailure::Failed;
    }
}

// Every byte through WriteSome, the one write of the program (which the
// fault tests stand in for). A failure leaves its reason in GetLastError.
bool WriteAll(HANDLE h, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        SetLastError(NO_ERROR);
        const ssize_t put = WriteSome(h, bytes + done, size - done);
        if (put <= 0) {
            if (GetLastError() == NO_ERROR)
                SetLastError(errno == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
            return false;
        }
        done += static_cast<size_t>(put);
    }
    return true;
}

std::string Utf8(const std::wstring& text)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1)
        return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

// A name beside path for ReplaceWhole's temporary file.
std::wstring TempName(const std::wstring& path, unsigned serial)
{
    return path + L".tmp" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount()) + L"-"
           + std::to_wstring(serial);
}

int64_t Join(DWORD high, DWORD low)
{
    return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
}

// Where the position of h stands, to be put back after an operation that
// moves it where its POSIX form does not; false for a handle without one.
bool Position(HANDLE h, LARGE_INTEGER* at)
{
    LARGE_INTEGER zero{};
    return SetFilePointerEx(h, zero, at, FILE_CURRENT) != 0;
}

FileHandle OpenName(const std::wstring& path, bool write, OpenFailure* why)
{
    HANDLE h = Open(path.c_str(), write ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD err = GetLastError();
        if (why)
            *why = Why(path.c_str(), err, write);
        return kNoFile;
    }
    return h;
}

bool FactsAtName(const std::wstring& path, FileFacts* facts)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return false;
    facts->regular = (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
    facts->readOnly = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    facts->size = facts->regular ? Join(data.nFileSizeHigh, data.nFileSizeLow) : 0;
    facts->changed = Join(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime);
    return true;
}

} // namespace

FileHandle OpenExisting(const char* path, bool write, OpenFailure* why)
{
    if (why)
        *why = OpenFailure::None;
    if (!path) {
        if (why)
            *why = OpenFailure::Other;
        return kNoFile;
    }
    return OpenName(Wide(path), write, why);
}

FileHandle OpenExisting(const SystemPath& path, bool write, OpenFailure* why)
{
    if (why)
        *why = OpenFailure::None;
    return OpenName(Wide(path), write, why);
}

bool FactsOf(FileHandle file, FileFacts* facts)
{
    HANDLE h = Win(file);
    SetLastError(NO_ERROR);
    const DWORD type = GetFileType(h);
    if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR)
        return false;
    *facts = FileFacts{};
    // A device (NUL, CON) or a pipe is no regular file; it has no length.
    if (type != FILE_TYPE_DISK)
        return true;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h, &info))
        return false;
    facts->regular = (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
    facts->readOnly = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    facts->size = Join(info.nFileSizeHigh, info.nFileSizeLow);
    facts->changed = Join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime);
    return true;
}

bool FactsAt(const char* path, FileFacts* facts)
{
    return path && FactsAtName(Wide(path), facts);
}

bool FactsAt(const SystemPath& path, FileFacts* facts)
{
    return FactsAtName(Wide(path), facts);
}

ssize_t ReadAt(FileHandle file, uint8_t* buf, size_t count, int64_t offset)
{
    if (offset < 0) {
        errno = EINVAL;
        return -1;
    }
    HANDLE h = Win(file);
    // A read at an OVERLAPPED offset moves the position of a handle opened
    // for synchronous use; it is put back, as pread leaves it.
    LARGE_INTEGER was;
    const bool restore = Position(h, &was);
    size_t done = 0;
    bool failed = false;
    while (done < count) {
        const uint64_t at = static_cast<uint64_t>(offset) + done;
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min(count - done, kMostAtOnce));
        if (!ReadFile(h, buf + done, want, &got, &where)) {
            // Reading at or past the end fails with ERROR_HANDLE_EOF.
            failed = GetLastError() != ERROR_HANDLE_EOF;
            break;
        }
        if (got == 0)
            break;
        done += got;
    }
    if (restore)
        SetFilePointerEx(h, was, nullptr, FILE_BEGIN);
    if (failed) {
        errno = EIO;
        return -1;
    }
    return static_cast<ssize_t>(done);
}

bool Rewind(FileHandle file)
{
    LARGE_INTEGER zero{};
    return SetFilePointerEx(Win(file), zero, nullptr, FILE_BEGIN) != 0;
}

bool CutTo(FileHandle file, int64_t length)
{
    if (length < 0)
        return false;
    HANDLE h = Win(file);
    // SetEndOfFile cuts at the position; ftruncate leaves the position
    // where it was, and so does this.
    LARGE_INTEGER was;
    if (!Position(h, &was))
        return false;
    LARGE_INTEGER to;
    to.QuadPart = length;
    const bool ok = SetFilePointerEx(h, to, nullptr, FILE_BEGIN) && SetEndOfFile(h);
    SetFilePointerEx(h, was, nullptr, FILE_BEGIN);
    return ok;
}

bool Flush(FileHandle file)
{
    return FlushFileBuffers(Win(file)) != 0;
}

bool CloseFile(FileHandle file)
{
    return CloseHandle(Win(file)) != 0;
}

bool ReplaceWhole(const char* path, const void* data, size_t size, WriteFailure* why, const char* like)
{
    if (!path) {
        if (why)
            *why = WriteFailure::Failed;
        return false;
    }
    return ReplaceWhole(SystemPath{Utf8(Wide(path))}, data, size, why, like);
}

bool ReplaceWhole(const SystemPath& target, const void* data, size_t size, WriteFailure* why, const char* like)
{
    WriteFailure failure = WriteFailure::None;
    const bool done = [&] {
        const std::wstring name = Wide(target);
        const wchar_t* path = name.c_str();
        // A file that may not be written stays as it is: a folder or device, a
        // file marked read-only, or one whose access list forbids writing. Only
        // a path where nothing is gets a new file.
        const DWORD attrs = GetFileAttributesW(path);
        if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))) {
            failure = WriteFailure::NotAFile;
            return false;
        }
        if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_READONLY)) {
            failure = WriteFailure::ReadOnly;
            return false;
        }
        HANDLE probe = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        const bool exists = probe != INVALID_HANDLE_VALUE;
        if (!exists && GetLastError() != ERROR_FILE_NOT_FOUND) {
            const DWORD err = GetLastError();
            failure = err == ERROR_ACCESS_DENIED ? WriteFailure::ReadOnly : WriteFailureOf(err);
            return false;
        }
        if (exists) {
            const bool disk = GetFileType(probe) == FILE_TYPE_DISK;
            CloseHandle(probe);
            if (!disk || attrs == INVALID_FILE_ATTRIBUTES) {
                failure = WriteFailure::NotAFile;
                return false;
            }
        }
        // The new file gets the old one's attributes, or a copy those of the
        // file it copies; the move keeps them. (Who may read it follows from
        // the folder, as for the file it copies.)
        const DWORD kept = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
        const DWORD model = like ? GetFileAttributesA(like) : INVALID_FILE_ATTRIBUTES;
        const DWORD keep = model != INVALID_FILE_ATTRIBUTES ? model & kept : exists ? attrs & kept : 0;

        // A name beside the target that nothing else holds: CREATE_NEW refuses
        // one that exists, and the next number is tried.
        static unsigned serial = 0;
        std::wstring temp;
        HANDLE h = INVALID_HANDLE_VALUE;
        for (int attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
            temp = TempName(name, serial++);
            h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, keep ? keep : FILE_ATTRIBUTE_NORMAL,
                            nullptr);
            const DWORD err = GetLastError();
            if (h == INVALID_HANDLE_VALUE && err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) {
                failure = WriteFailureOf(err);
                return false;
            }
        }
        if (h == INVALID_HANDLE_VALUE) {
            failure = WriteFailure::Failed;
            return false;
        }
        bool ok = WriteAll(h, data, size) && FlushFileBuffers(h);
        DWORD err = ok ? NO_ERROR : GetLastError();
        if (!CloseHandle(h) && ok) {
            ok = false;
            err = GetLastError();
        }
        // A target that another program holds open refuses the move with a
        // sharing violation, or with access denied where it was opened
        // without FILE_SHARE_DELETE.
        if (ok && !MoveFileExW(temp.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            ok = false;
            err = GetLastError();
            if (err == ERROR_ACCESS_DENIED && exists)
                err = ERROR_SHARING_VIOLATION;
        }
        if (!ok) {
            failure = WriteFailureOf(err);
            DeleteFileW(temp.c_str());
        }
        return ok;
    }();
    if (why)
        *why = failure;
    return done;
}

bool RemoveFile(const char* path)
{
    return path && RemoveFile(SystemPath{Utf8(Wide(path))});
}

bool RemoveFile(const SystemPath& path)
{
    if (path.empty())
        return false;
    if (DeleteFileW(Wide(path).c_str()))
        return true;
    const DWORD err = GetLastError();
    return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND;
}

bool RenameFile(const SystemPath& from, const SystemPath& to)
{
    return !from.empty() && !to.empty()
           && MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

bool CanMakeFileBeside(const SystemPath& path, WriteFailure* why)
{
    // A temporary file of ReplaceWhole's kind, which the system takes away
    // as soon as its handle is closed (or the program ends).
    const std::wstring name = Wide(path);
    WriteFailure failure = WriteFailure::Failed;
    bool can = false;
    static unsigned serial = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        HANDLE h = CreateFileW(TempName(name, 0x80000000u | serial++).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            can = true;
            failure = WriteFailure::None;
            break;
        }
        const DWORD err = GetLastError();
        if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) {
            failure = err == ERROR_PATH_NOT_FOUND || err == ERROR_DIRECTORY ? WriteFailure::Failed : WriteFailureOf(err);
            break;
        }
    }
    if (why)
        *why = failure;
    return can;
}

bool MakeFolderOf(const SystemPath& path, WriteFailure* why)
{
    const std::wstring name = Wide(path);
    const size_t cut = name.find_last_of(L"\\/");
    if (cut == std::wstring::npos) {
        if (why)
            *why = WriteFailure::None;
        return true;
    }
    // Each folder from the top down (the drive and the folders that stand
    // already refuse to be made again, which is as good).
    DWORD err = NO_ERROR;
    for (size_t at = name.find_first_of(L"\\/", 1); at != std::wstring::npos && at <= cut;
         at = name.find_first_of(L"\\/", at + 1)) {
        const std::wstring folder = name.substr(0, at);
        if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            err = GetLastError();
    }
    const DWORD attrs = GetFileAttributesW(name.substr(0, cut).c_str());
    const bool stands = attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY);
    if (why)
        *why = stands ? WriteFailure::None : err != NO_ERROR ? WriteFailureOf(err) : WriteFailure::NotAFile;
    return stands;
}

std::string PathText(const SystemPath& path)
{
    // In the ANSI code page, as every text of the program; a letter it
    // lacks shows as '?', never as a look-alike that names another folder.
    // (A code page that takes no such flags, UTF-8, holds every letter.)
    const std::wstring name = Wide(path);
    DWORD flags = WC_NO_BEST_FIT_CHARS;
    int n = WideCharToMultiByte(CP_ACP, flags, name.c_str(), -1, nullptr, 0, "?", nullptr);
    if (n <= 0) {
        flags = 0;
        n = WideCharToMultiByte(CP_ACP, flags, name.c_str(), -1, nullptr, 0, nullptr, nullptr);
    }
    if (n <= 1)
        return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, flags, name.c_str(), -1, out.data(), n, flags ? "?" : nullptr, nullptr);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}
