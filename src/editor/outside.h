// A saved game handed to the editor from outside: on the command line, by a
// second start, or dropped on the main dialog. It waits until the main
// dialog is up and free (no dialog, chooser or message box of the editor
// up), and is then offered once: loaded as Load would load it.
#pragma once

#include "platform/win.h"

#include <string>

// WM_COPYDATA's dwData for a game handed by a second start: its path,
// zero-terminated.
constexpr ULONG_PTR kOpenGameData = 0x52454441;

// Keeps path as a game waiting to be offered, after any that wait already,
// and offers the first one as soon as the main dialog is up and free.
void KeepGameFromOutside(const char* path);
// Posts the main dialog the command that offers the first waiting game,
// when the dialog is up, nothing is asking the player, and a game waits.
void OfferWaitingGame();
// That command: the first waiting game, taken from the queue, is loaded as
// Load would load it, once the player agrees to discard unsaved edits.
// When another game has been loaded since it came (chosen in Load's
// chooser, or handed over before it), the player is asked first whether
// to open it instead. Nothing while something else is asking the player:
// the game then waits for that question's end.
void OpenWaitingGame(HWND dlg);
// Whether a game waits to be offered.
bool GameWaiting();
// Forgets every waiting game.
void ForgetWaitingGames();
// The first file of a drop on the main dialog dlg, kept as the game to
// open; a path the editor cannot use is refused with a message box, up
// under an AskingScope as every message of the editor's: a game handed
// over while it is up waits for it.
void TakeDrop(HWND dlg, HDROP drop);
