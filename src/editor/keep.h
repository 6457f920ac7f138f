// The main dialog's edits kept on disk as they are made, and offered back
// when their game is opened again: a crash, a kill or a forced end of the
// session loses nothing that was typed a second before. The file of a game
// (files/recovery.h) is written whole, about a second after the last
// change, never while the player keeps changing faster than that; it goes
// once the edits are saved or discarded.
#pragma once

#include "platform/win.h"
#include "system/program.h"

#include <cstdint>

// The main dialog's timer of the edits to keep, and how long the edits
// must stand unchanged before they are kept.
constexpr UINT_PTR kKeepTimer = 1;
constexpr unsigned kKeepQuietMs = 1000;

// From now on edits are kept in folder (with its separator at the end);
// an empty one keeps none. Set at start from where the settings live.
void KeepEditsIn(const SystemPath& folder);
// The folder set; empty while none is kept.
const SystemPath& KeptEditsFolder();
// The file of kept edits of the game at path (empty while none are kept).
SystemPath KeptEditsFile(const char* gamePath);
// The clock the keeping goes by, in milliseconds (steady, from any start).
extern uint64_t (*KeepClock)();
// Forgets everything of this run: folder, clock, what was told.
void ResetKeeper();

// The main dialog's edits may have changed (a box's text, a command).
void EditsChanged(HWND dlg);
// WM_TIMER kKeepTimer of the main dialog: keeps the edits once they have
// stood unchanged for kKeepQuietMs, else waits for that.
void KeepTimerTick(HWND dlg);
// Writes now what the timer would write later (the session ends).
void FlushKeptEdits();
// The edits were saved or discarded: their file goes.
void DropKeptEdits();
// The game at szFileName has just been loaded and shown: its kept edits,
// if it has any, are offered.
void OfferKeptEdits(HWND dlg);
// At start: the game that edits were last kept for, when they are still
// kept, is offered (and loaded with them on Yes).
void OfferLastGame(HWND dlg);
// Whether the start's offer (OfferLastGame) is still to come.
bool StartOfferDue();
// The files of kept edits this run has written.
unsigned KeptWrites();
