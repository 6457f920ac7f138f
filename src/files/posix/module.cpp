#include "files/module.h"

#include "files/cp1252.h"

#include <cstring>
#include <string>
#include <unistd.h>

int GetModuleFileName(void*, char* buf, int size)
{
    if (!buf || size <= 0)
        return 0;
    buf[0] = 0;
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return 0;
    path[n] = 0;
    // In the program's code page, as every path of the program; a folder
    // whose name the page cannot hold cannot be told.
    std::string text;
    if (!Utf8ToCp1252(path, &text) || text.size() >= static_cast<size_t>(size))
        return 0;
    std::memcpy(buf, text.data(), text.size() + 1);
    return static_cast<int>(text.size());
}
