// Where the program stands and where the player's own settings go, as the
// system names these places: below the file helpers and both window layers,
// which all take them from here.
#pragma once

#include <string>

// A file's name as the system knows it, not a text of the program: UTF-8
// bytes on every system (the file helpers hand it to the Win32 API as
// UTF-16). Names of any letters are held whole; only the paths that the
// program's own texts hold (the settings' paths, the game's) follow the code
// page.
struct SystemPath {
    std::string name;
    bool empty() const { return name.empty(); }
};

// The full name of the running program's file; empty when it cannot be told.
SystemPath ProgramFile();

// The player's own folder for this program's settings, with its separator
// at the end: $XDG_CONFIG_HOME/tvkedit/ (by default ~/.config/tvkedit/), or
// %APPDATA%\Tvk Edit\ on Windows. Empty when the environment names no such
// place. The folder need not exist yet.
SystemPath PlayerSettingsFolder();
