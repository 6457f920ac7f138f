// Writes that go wrong on purpose, for the tests of a Save that fails part
// way. A test program linked with this library has its WriteSome, not the
// program's (src/files/*/writesome.cpp): it passes every write on to the
// system, as the program's does, until a test sets a write plan; from then
// on every WriteSome goes to the plan instead. Only Save writes through
// WriteSome (ReplaceWhole, which writes the settings and the copy from
// before the first Save, writes on its own), so a plan sees Save's writes
// and nothing else.
#pragma once

#include "files/fileio.h"

namespace faults {

// Stands in for one WriteSome: the same arguments, and the same answers
// (the number written, 0 when nothing was, -1 with errno on an error).
using WritePlan = ssize_t (*)(FileHandle file, const void* buf, size_t count);

// Every WriteSome goes to plan from now on; nullptr passes them on to the
// system again.
void SetWritePlan(WritePlan plan);

// The write the system makes of it, as the program's WriteSome does: for a
// plan to pass bytes on.
ssize_t SystemWriteSome(FileHandle file, const void* buf, size_t count);

} // namespace faults
