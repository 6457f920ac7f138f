// One running editor per user and program folder.
#pragma once

#include "platform/win.h"

// Before WINMAIN: non-null when the same program already runs for this user
// from this folder (FindWindow then finds its window); otherwise this
// program becomes the running one and answers later starts.
HINSTANCE StartInstanceGuard();
