// The system's one write on POSIX, write(2), as WriteSome (writesome.cpp)
// gives it to the program; also for tests that stand their own WriteSome
// in front of it and pass bytes on.
#pragma once

#include "files/fileio.h"

#include <unistd.h>

// What write(2) gives: the number written, 0 when nothing was, -1 with errno
// on an error (EINTR when a signal came first).
inline ssize_t SystemWrite(FileHandle file, const void* buf, size_t count)
{
    return write(file, buf, count);
}
