// The running program's own path, without the window system.
#pragma once

// Writes the full path of the running program's file into buf (at most
// size - 1 characters and a terminating zero) and returns its length, or 0
// when it cannot be told or does not fit.
int GetModuleFileName(void* inst, char* buf, int size);
