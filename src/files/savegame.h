// The saved-game image: the whole file held in memory as bytes. Two places
// are counted from the start of the file (title, scenario); the unit table
// and the two prestige words are counted from its end.
#pragma once

#include "files/fileio.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// The unit table lies 24005 bytes before the end of the file, so a saved game
// is at least that long; Size is a 16-bit length, so at most 65535 bytes.
constexpr uint32_t kMinGameSize = 24005;
constexpr uint32_t kMaxGameSize = 65535;
constexpr int kSlots = 172;           // slots per side
constexpr int kRecordSize = 49;       // one unit record
constexpr int kNameSize = 20;         // name field, terminator included

extern uint8_t* DStr;        // the image; null while no saved game has been read
extern uint16_t Size;        // its length
extern char szFileName[80];  // the path it came from, as the chooser gave it
extern uint16_t PosArr[200]; // record offsets of the listed units, by list index

// Why the last Load or Save failed; kept for the message the editor shows.
enum class FileError {
    None,
    Cancelled,    // the chooser was cancelled
    CannotOpen,   // missing, or not a regular file
    ReadOnly,     // exists but may not be written
    TooShort,     // below kMinGameSize
    TooLong,      // above kMaxGameSize
    ReadFailed,   // fewer bytes than the length
    WriteFailed,  // the write, flush or close failed
    VerifyFailed, // the file read back differs from the image
    Vanished,     // the file is gone or unreadable since it was loaded
    InUse,        // another program holds it open without sharing it
    Changing,     // it kept changing while it was read (being written)
    NoteFailed,   // the note that keeps the copies could not be written beside them
};
extern FileError LastFileError;
// A short English sentence for err, e.g. "The file is read-only."
const char* FileErrorText(FileError err);

// The chooser Load asks for a file; set by the program to OpenFileName.
// It writes the chosen path into result (80 bytes) and returns 1, or 0.
extern int (*ChooseGameFile)(char* result, const char* filter);

// Asks ChooseGameFile with "Saved Games (*.sv*)|*.sv*|" and reads the file.
// 1 when read; 0 otherwise, with the previous image, Size and szFileName
// untouched and LastFileError telling why.
int Load();
// Reads path as the new image (same rules and result as Load).
int LoadPath(const char* path);
// Writes the image back over szFileName in place (no create, no truncate),
// flushes it to disk and reads it back. While a copy stands beside the game,
// the note BackupNoteName() is written first (the game is not touched when
// it cannot be) and removed once the game is read back whole (see below). 1 when the whole image is on disk;
// 0 otherwise (LastFileError tells why, SaveDamaged whether the file is now
// neither the old game nor the new); the image stays either way.
int Save();
// 1 when the last Save failed after it had changed the file, so that the
// file on disk now differs from both the game it held and the image (or
// can no longer be read to tell); 0 otherwise.
int SaveDamaged();

// ---- the copies kept beside the game --------------------------------------
//
// Before this run's first Save over a game, the game as loaded is kept as
// BackupName() beside it; within the run that copy is made once for each
// path (a Load of the same path again does not make it due again). A newer
// game written by another program, which the player agreed to overwrite, is
// kept as NewerBackupName(). Neither is ever written from a file that this
// editor may have left part written: while a Save is under way a note,
// BackupNoteName(), stands beside the copies and tells a later run that the
// game may be damaged, so that it keeps the copy it finds. The note goes
// once a Save has put the whole game down and read it back, unless that
// game was loaded from what such a Save left (it holds the damage still);
// a game put back from the copy is sound again.

// "camp.sv1.bak": szFileName with ".bak" after it.
std::string BackupName();
// "camp.sv1.bak2": the newer game from another program.
std::string NewerBackupName();
// "camp.sv1.bak.keep": the note of a Save that did not finish.
std::string BackupNoteName();
// 1 while the loaded game's path has no copy yet in this run (none was made
// and the player did not choose to save without one).
int BackupDue();
// 1 when this run has a copy of the loaded game's path (BackupName holds it).
int BackupKept();
// 1 from a Save that failed part way (SaveDamaged) until a Save puts the
// whole game down or a game is loaded: the file may hold the editor's own
// half-written bytes, so a difference on disk is no other program's change.
int LastSaveFailedPartWay();

// What Save over the loaded game asks the player before it writes.
enum class SaveQuestion {
    ChangedOnDisk,  // the file holds another game than the one loaded or last saved: overwrite it?
    LastSaveFailed, // the file differs from what the failed last Save is known to have left: overwrite it?
    NoCopy,         // the copy named cannot be made, for the reason given: save without it?
};
// The player's answer: true for Yes. copy and why are given with NoCopy.
using SaveAsk = std::function<bool(SaveQuestion question, const std::string& copy, WriteFailure why)>;
enum class SaveOutcome { Saved, Declined, Failed };
// The Save command's writing: reads the file once and compares it with what
// it held when last read or written; a difference is asked about (as
// LastSaveFailed after a Save that failed part way), and a newer game from
// another program is kept as NewerBackupName(). Then the copy is made when
// due, from the game as loaded, and the image is saved (Save). A copy that
// cannot be made is asked about. A file that is gone or cannot be opened
// has nothing to compare or copy: Save then tells why it cannot be written.
// Declined when the player answered No (nothing written); Failed when Save
// failed (LastFileError, SaveDamaged tell).
SaveOutcome SaveOver(const SaveAsk& ask);
// Releases the image (nothing when none is held), and with it what this run
// knows of the copies: the run is over.
void FreeImage();

// What the file was when last read or saved: 1 when its content on disk now
// differs from that (the length is a first look, the whole content decides;
// the time stamp alone decides nothing).
// 0 when unchanged; also 0 when no game is loaded. A file that is gone or
// unreadable counts as changed.
int DiskChanged();

// ---- enumerating a side ----------------------------------------------------

struct UnitSlot {
    uint16_t offset;          // record offset in the image
    char name[kNameSize + 1]; // the name field up to its first zero
};
// Fills out (room for kSlots) with the used slots of side (1 Axis, 0 Allies)
// in slot order; returns how many. 0 when no image is held.
int EnumSide(int axis, UnitSlot* out);

// ---- fields of a unit record, by offset from the record's start -------------

enum UnitByteField : int {
    U_COUNTRY = 20,
    U_X = 27,
    U_Y = 29,
    U_STRENGTH = 31,
    U_VISIBLEALT = 32,
    U_VISIBLE = 33,
    U_MOUNTED = 34,
    U_FUEL = 35,
    U_AMMO = 36,
    U_ENTRENCH = 37,
    U_EXPLOW = 39,
    U_EXPHIGH = 40,
    U_MOVES = 41,
    U_MOVED = 42,
    U_MOVEDALT = 44,
    U_KILLS = 46,
};
enum UnitWordField : int { U_EQUIP = 21, U_TRANSPORT = 23 };

// Every accessor reads 0 (and writes nothing) for an offset whose field
// would lie outside the image.
uint8_t GetUnitByte(uint16_t rec, UnitByteField f);
void SetUnitByte(uint16_t rec, UnitByteField f, uint8_t v);
uint16_t GetUnitWord(uint16_t rec, UnitWordField f);   // little-endian
void SetUnitWord(uint16_t rec, UnitWordField f, uint16_t v);
// experience = expHigh * 100 + expLow
unsigned GetExp(uint16_t rec);
// expLow = v mod 100, expHigh = v div 100 (low 8 bits of each)
void SetExp(uint16_t rec, unsigned v);
// The name field up to its first zero, at most 20 characters, into out (21 bytes).
void GetUnitName(uint16_t rec, char* out);
// Writes the 20-byte name field: text (cut to 19 characters) and zeros after it.
void SetUnitName(uint16_t rec, const char* text);
// Direct access to a name byte, for Replace: 0 outside the image.
uint8_t* UnitNameField(uint16_t rec);

// Prestige words at Size - 3751 (Axis) and Size - 3749 (Allies).
uint16_t GetPrestige(int axis);
void SetPrestige(int axis, uint16_t v);
// The zero-terminated title at offset 1, cut at the image end, into out (size bytes).
void GetTitle(char* out, size_t size);
// The signed scenario byte at offset 196.
int8_t GetScenario();

// 1 when the image differs from what was last read from or written to the file.
int ImageModified();

// ---- edits kept on disk and put back -------------------------------------

// What the file held when last read or written, and its change time then.
const std::vector<uint8_t>& KnownContent();
int64_t KnownChangeTime();
// Puts image (of the loaded game's length) in place of the image: edits
// kept on disk, restored over the game just loaded. With changedOnDisk
// (the game is no longer the one those edits began from), the next Save
// asks as for a game another program changed (ChangedOnDisk), however
// the file compares. false, and nothing changed, for an image of another
// length.
bool AdoptKeptImage(const std::vector<uint8_t>& image, bool changedOnDisk);
