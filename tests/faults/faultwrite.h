// Writes that go wrong on purpose, for the tests of a Save or a copy that
// fails part way. A test program linked with this library has its
// WriteSome, not the program's (src/files/*/writesome.cpp): it passes every
// write on to the system, as the program's does, until a test sets a write
// plan; from then on every WriteSome goes to the plan instead. Save writes
// through WriteSome, and so does ReplaceWhole (the settings, the copies
// beside the game and the note that keeps them), so a plan sees them all;
// a plan set for one file sees the writes to that file alone.
#pragma once

#include "files/fileio.h"

namespace faults {

// Stands in for one WriteSome: the same arguments, and the same answers
// (the number written, 0 when nothing was, -1 with errno on an error).
using WritePlan = ssize_t (*)(FileHandle file, const void* buf, size_t count);

// Every WriteSome goes to plan from now on; nullptr passes them on to the
// system again. With onlyTo (a path in the system's own form), only the
// writes to the file that stands there when they come go to the plan;
// every other write goes to the system.
void SetWritePlan(WritePlan plan, const char* onlyTo = nullptr);

// The write the system makes of it, as the program's WriteSome does: for a
// plan to pass bytes on.
ssize_t SystemWriteSome(FileHandle file, const void* buf, size_t count);

} // namespace faults
