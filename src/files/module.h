// The running program's own path, without the window system.
#pragma once

#ifdef _WIN32
// The system's own GetModuleFileNameA: the length written, or the size of
// buf when the path was cut to fit; 0 on an error.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
// Writes the full path of the running program's file into buf, in cp1252
// as every path of the program (at most size - 1 characters and a
// terminating zero), and returns its length; 0 when it cannot be told, the
// page cannot hold it, or it does not fit.
int GetModuleFileName(void* inst, char* buf, int size);
#endif
