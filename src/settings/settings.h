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

// Reads "redar.ini" from the current directory; 0 when it cannot be opened.
int LoadIni();
// Reads the settings from path (same rules).
int LoadIniFrom(const char* path);
// Where the settings were to be written, and why they could not be.
struct IniWrite {
    std::string path;
    WriteFailure why = WriteFailure::None;
    bool hadFile = false; // a settings file stood there before (and stays)
};
// Writes the settings beside the program: the program's path cut at
// "REDAR.EXE", plus "redar.ini". Nothing when the path has no "REDAR.EXE"
// (such a program keeps no settings, by design). 1 when written or kept by
// design; 0 when they could not be written, with *result telling where and why.
int SaveIni(IniWrite* result = nullptr);
// The same, for a given program path.
int SaveIniFor(const char* programPath, IniWrite* result = nullptr);
// The default Max entries: 599 15 255 255 8 50, all flags 1.
void DefMax();
// Empties both paths, all values and flags (the state at program start).
void ClearSettings();
