// The game given to the program when it starts ("Open with", a file dropped
// on the program, a path typed after its name), as each edition's entry
// hands it to WINMAIN.
#pragma once

#include <string>

// The game's path in the command line WINMAIN was given, in the program's
// code page; empty without one. On Windows the command line is the
// system's: the path is the text within the quotes it starts with, or else
// the whole text without the blanks around it. On Linux the entry gives
// the path itself, exactly as the program was given it, whatever it holds
// (blanks, quotes, a newline).
std::string GameOnCommandLine(const char* cmdLine);
