// The system's one write on the Win32 API, WriteFile, as WriteSome
// (writesome.cpp) gives it to the program; also for tests that stand their
// own WriteSome in front of it and pass bytes on.
#pragma once

#include "files/fileio.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cerrno>

// The most one ReadFile or WriteFile call is asked for.
inline constexpr size_t kMostAtOnce = size_t(1) << 30;

// The errno a failed write reports.
inline int WriteErrno(DWORD err)
{
    switch (err) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_INVALID_HANDLE:
        return EBADF;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return EACCES;
    default:
        return EIO;
    }
}

// One WriteFile of up to count bytes (at most kMostAtOnce): the number
// written, 0 when nothing was, -1 with errno on an error. WriteFile is never
// interrupted, so EINTR does not come.
inline ssize_t SystemWrite(FileHandle file, const void* buf, size_t count)
{
    DWORD put = 0;
    const DWORD want = static_cast<DWORD>(std::min(count, kMostAtOnce));
    if (!WriteFile(static_cast<HANDLE>(file), buf, want, &put, nullptr)) {
        errno = WriteErrno(GetLastError());
        return -1;
    }
    return static_cast<ssize_t>(put);
}
