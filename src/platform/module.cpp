/*
 * Reads the /proc/self/exe link into a local buffer, then copies it out with the terminating zero
 * that readlink leaves off.
 */
#include "platform/module.h"

#include <cstring>
#include <unistd.h>

int GetModuleFileName(void*, char* buf, int size)
{
    if (!buf || size <= 0)
        return 0;
    buf[0] = 0;
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0 || n >= size)
        return 0;
    std::memcpy(buf, path, static_cast<size_t>(n));
    buf[n] = 0;
    return static_cast<int>(n);
}
