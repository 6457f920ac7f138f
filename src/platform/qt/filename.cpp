// A file's name within its path on Linux: after the last '/' (the
// program's paths are cp1252, one byte a letter, and a name may hold '\'
// or ':').
#include "platform/win.h"

const char* BaseName(const char* path)
{
    const char* name = path;
    for (const char* c = path; *c; ++c)
        if (*c == '/')
            name = c + 1;
    return name;
}
