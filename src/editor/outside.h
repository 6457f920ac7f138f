// A saved game handed to the editor from outside: on the command line, by a
// second start, or dropped on the main dialog. It waits until the main
// dialog is up and free, and is then loaded as Load would load it.
#pragma once

#include "platform/win.h"

#include <string>

// WM_COPYDATA's dwData for a game handed by a second start: its path,
// zero-terminated.
constexpr ULONG_PTR kOpenGameData = 0x52454441;

// Keeps path as the game to open, and tells the main dialog when it is open.
void OpenLater(const char* path);
// Tells the main dialog (when open) that a handed game waits.
void OpenGivenLater();
// The waiting game into *path, which no longer waits; false when none.
bool TakeGiven(std::string* path);
// Loads the waiting game, once the player agrees to discard unsaved edits.
void OpenGiven(HWND dlg);
// The first file of a drop on the main dialog, kept as the game to open.
void TakeDrop(HDROP drop);
