// WriteSome alone in its file, so that a program may link a WriteSome of its own instead (the fault tests do).
#include "files/fileio.h"

#include "files/posix/systemwrite.h"

ssize_t WriteSome(FileHandle file, const void* buf, size_t count)
{
    return SystemWrite(file, buf, count);
}
