// The WriteSome of the fault tests, linked in place of the program's: an
// object file of the test program defines it, so the linker never takes
// writesome.cpp's from the system library; were both linked, the two
// definitions would stop the link.
#include "faultwrite.h"

#include <string>

#ifdef _WIN32
#include "files/win32/systemwrite.h"
#else
#include "files/posix/systemwrite.h"
#include <sys/stat.h>
#endif

namespace {

faults::WritePlan g_plan = nullptr;
std::string g_onlyTo; // empty: every file

// Whether file is the file that stands at path now.
bool IsFileAt(FileHandle file, const std::string& path)
{
#ifdef _WIN32
    BY_HANDLE_FILE_INFORMATION mine, there;
    HANDLE h = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    const bool known = GetFileInformationByHandle(h, &there) != 0;
    CloseHandle(h);
    return known && GetFileInformationByHandle(static_cast<HANDLE>(file), &mine)
           && mine.dwVolumeSerialNumber == there.dwVolumeSerialNumber && mine.nFileIndexHigh == there.nFileIndexHigh
           && mine.nFileIndexLow == there.nFileIndexLow;
#else
    struct stat mine, there;
    return fstat(file, &mine) == 0 && stat(path.c_str(), &there) == 0 && mine.st_dev == there.st_dev
           && mine.st_ino == there.st_ino;
#endif
}

} // namespace

namespace faults {

void SetWritePlan(WritePlan plan, const char* onlyTo)
{
    g_plan = plan;
    g_onlyTo = onlyTo ? onlyTo : "";
}

ssize_t SystemWriteSome(FileHandle file, const void* buf, size_t count)
{
    return SystemWrite(file, buf, count);
}

} // namespace faults

ssize_t WriteSome(FileHandle file, const void* buf, size_t count)
{
    if (g_plan && (g_onlyTo.empty() || IsFileAt(file, g_onlyTo)))
        return g_plan(file, buf, count);
    return SystemWrite(file, buf, count);
}
