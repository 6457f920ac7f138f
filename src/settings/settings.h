// The settings globals and the settings file "redar.ini": the equipment
// file's path, the chooser's remembered directory and the six Max entries.
#pragma once

#include "files/fileio.h"

#include <cstdint>
#include <string>

extern char szEqpName[80];  // equipment file path
extern char szDirName[80];  // remembered directory of the file chooser
extern char MaxArr[6][10];  // Max values as decimal text (experience, strength, fuel, ammo, entrenchment, moves)
extern int16_t MaxTrue[6];  // Max flags, non-zero: Max and Max all set that field

// Where the settings live. A program file not named REDAR.EXE keeps none (by
// design): it reads "redar.ini" from the current directory and writes
// nothing. Otherwise, with the folder being the program's path cut at its
// first "REDAR.EXE":
// - portable, where a file can be made in that folder: read from the current
//   directory, written there, as ever;
// - portable, where it cannot (a read-only medium, a folder of another
//   account): the player's own redar.ini (PlayerSettingsFolder), or while
//   there is none yet, the one in the program folder, is read; the player's
//   is written;
// - installed (a file redar.installed lies beside the program): the
//   player's own, always; the program folder is never written, nor tried.
// The file itself is named as the system names it (any letters); only the
// paths it holds are texts of the program, in its code page.

// Reads the settings at start for the running program; 0 when no settings
// file could be opened (nothing has been changed).
int LoadIni();
// The same for a given program file (its name as the system has it).
int LoadIniFor(const char* programPath);
// Reads the settings from the file path (the system's name; same rules).
int LoadIniFrom(const char* path);
// The settings now held are the player's (the New Installation dialog's
// Ok): SaveIni writes them, as it writes settings that were read.
void AcceptSettings();
// Where the settings were to be written, and why they could not be.
struct IniWrite {
    std::string path;  // as a text to show
    WriteFailure why = WriteFailure::None;
    bool hadFile = false; // a settings file stood there before (and stays)
};
// Writes the settings of the running program where they live, once they
// were read or accepted (otherwise nothing, 1). 1 when written or kept by
// design (no "REDAR.EXE" in the program's path, or a path that cannot be
// told); 0 when neither the program folder nor the player's could take them,
// with *result telling where and why: the program folder's for a portable
// program, the player's for an installed one.
int SaveIni(IniWrite* result = nullptr);
// The same for a given program file (its name as the system has it),
// whatever was read or accepted.
int SaveIniFor(const char* programPath, IniWrite* result = nullptr);
// The folder where the edits no Save has written are kept, with its
// separator at the end: "recovery" in the folder the settings are written
// to (the program folder of a portable program that takes files there,
// the player's folder otherwise). Empty for a program that keeps no
// settings (not named REDAR.EXE), or when no such place can be told.
SystemPath RecoveryFolderFor(const char* programPath);
// The same for the running program.
SystemPath RecoveryFolder();
// The default Max entries: 599 15 255 255 8 50, all flags 1.
void DefMax();
// Empties both paths, all values and flags (the state at program start):
// nothing read or accepted.
void ClearSettings();
