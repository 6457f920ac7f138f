// Paths as the chooser gives them, and what the player is told of a path
// the program cannot take: every text of the program, paths included, is
// 8-bit text in the system's code page, so a path with a character that page
// cannot hold is refused where it comes in (the chooser, the command line, a
// drop), never garbled.
#pragma once

#include <cstddef>
#include <string>

// The length of the folder of a chosen path whose file name starts at
// nameOffset: the folder without the separator in front of the name, except
// that a root keeps its separator ("/" for a file in the root of the file
// system, "C:\" for one in the root of a drive).
template <class Char> size_t FolderLength(const Char* path, size_t nameOffset)
{
    size_t cut = nameOffset > 0 ? nameOffset - 1u : 0u;
    if (cut == 0 || path[cut - 1] == Char(':'))
        ++cut;
    return cut;
}

// The message for path holding the character given, both and the message
// in UTF-8.
inline std::string UnusablePathText(const std::string& path, const std::string& character)
{
    return path + "\nThe path of this file holds a character that the editor cannot use: \xE2\x80\x9C" + character +
           "\xE2\x80\x9D.\nRename the file or its folder, or move the file to another folder.";
}

// The message for a chosen path longer than the most the caller takes.
inline std::string TooLongPathText(size_t most)
{
    return "The path of this file is too long: at most " + std::to_string(most) +
           " characters can be used.\nMove the file to a folder with a shorter path.";
}
