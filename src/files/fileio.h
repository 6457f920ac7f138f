// Small reading helpers shared by the readers of the game's files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

// Reads up to count bytes at offset, going on after short reads and
// interruptions; the number read (less at the end of the file), or -1 on an error.
ssize_t ReadAt(int fd, uint8_t* buf, size_t count, off_t offset);
