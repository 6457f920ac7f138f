// The settings globals and the settings file "redar.ini": the equipment
// file's path, the chooser's remembered directory and the six Max entries.
#pragma once

#include <cstdint>

extern char szEqpName[80];  // equipment file path
extern char szDirName[80];  // remembered directory of the file chooser
extern char MaxArr[6][10];  // Max values as decimal text (experience, strength, fuel, ammo, entrenchment, moves)
extern int16_t MaxTrue[6];  // Max flags, non-zero: Max and Max all set that field

// Reads "redar.ini" from the current directory; 0 when it cannot be opened.
int LoadIni();
// Reads the settings from path (same rules).
int LoadIniFrom(const char* path);
// Writes the settings beside the program: the program's path cut at
// "REDAR.EXE", plus "redar.ini". Nothing when the path has no "REDAR.EXE".
void SaveIni();
// The same, for a given program path.
void SaveIniFor(const char* programPath);
// The default Max entries: 599 15 255 255 8 50, all flags 1.
void DefMax();
// Empties both paths, all values and flags (the state at program start).
void ClearSettings();
