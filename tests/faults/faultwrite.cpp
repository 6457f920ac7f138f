// The WriteSome of the fault tests, linked in place of the program's: an
// object file of the test program defines it, so the linker never takes
// writesome.cpp's from the system library; were both linked, the two
// definitions would stop the link.
#include "faultwrite.h"

#ifdef _WIN32
#include "files/win32/systemwrite.h"
#else
#include "files/posix/systemwrite.h"
#endif

namespace {

faults::WritePlan g_plan = nullptr;

} // namespace

namespace faults {

void SetWritePlan(WritePlan plan)
{
    g_plan = plan;
}

ssize_t SystemWriteSome(FileHandle file, const void* buf, size_t count)
{
    return SystemWrite(file, buf, count);
}

} // namespace faults

ssize_t WriteSome(FileHandle file, const void* buf, size_t count)
{
    return g_plan ? g_plan(file, buf, count) : SystemWrite(file, buf, count);
}
