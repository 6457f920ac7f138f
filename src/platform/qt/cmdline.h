// The command line the Linux entry gives WINMAIN.
#pragma once

#include <string>

// From main's argc and argv once Qt has taken its own options: the game
// given (a file manager's "Open with", a path after the program's name) as
// an absolute path in the program's code page, byte for byte the file
// argv[1] names (a relative one after the current folder); empty without
// one, or for a path the page cannot hold, which is told in a message
// first. GameOnCommandLine takes it as it is.
std::string CommandLineOf(int argc, char** argv);
