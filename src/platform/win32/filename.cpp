// A file's name within its path, by the code page's own rules: in a
// double-byte code page (932, 936, 949, 950) the second byte of a letter
// may be the code of '\' ("表" is 0x95 0x5C in 932), and is no separator.
#include "platform/win.h"

const char* BaseNameIn(UINT codePage, const char* path)
{
    const char* name = path;
    for (const char* c = path; *c; c = CharNextExA(static_cast<WORD>(codePage), c, 0))
        if (*c == '/' || *c == '\\' || *c == ':')
            name = c + 1;
    return name;
}

const char* BaseName(const char* path)
{
    return BaseNameIn(GetACP(), path);
}
