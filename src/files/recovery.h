// The file of kept edits: what the main dialog held of a game that no Save
// has written yet, kept on disk as it is made so that a crash, a kill or a
// forced end of the session does not lose it. One file a game, named after
// a hash of the game's path; the path itself is inside, so that another
// game's file under the same name is told apart.
//
// Layout, every number little-endian:
//   0  8 bytes  magic "TVKKEPT\x1a"
//   8  u32      version (1)
//  12  u32      length of the body that follows the header
//  16  u32      CRC-32 of the body
//  20  body:
//      u8 path length (1..79), the path (the program's text, cp1252)
//      i64 size, i64 change time (the system's ticks), u64 content hash:
//          the game on disk when the edits began
//      i64 when the edits were kept (seconds since 1970, UTC)
//      u8 side shown (1 Axis, 0 Allies), u8 list index of the unit shown
//      9 times: u8 length (0..63), the text of box IDC_EXPERIENCE + i
//      u32 image length (kMinGameSize..kMaxGameSize), the edited image
// Nothing may follow the image.
#pragma once

#include "files/fileio.h"
#include "system/program.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kKeptBoxes = 9;        // the eight unit boxes and the prestige
constexpr size_t kKeptBoxText = 63;  // longest box text kept
// The longest file of kept edits: the header, the longest body.
constexpr size_t kMostKept = 20 + 1 + 79 + 32 + 2 + kKeptBoxes * (1 + kKeptBoxText) + 4 + 65535;

// The game on disk as the editor knew it when the edits began.
struct GameFacts {
    int64_t size = 0;
    int64_t changed = 0;
    uint64_t hash = 0;
};

struct KeptEdits {
    std::string path;
    GameFacts began;
    int64_t keptAt = 0;
    uint8_t axis = 1;
    uint8_t unit = 0;
    std::array<std::string, kKeptBoxes> boxes;
    std::vector<uint8_t> image;
};

// 64-bit FNV-1a of the bytes: the content hash of a game.
uint64_t ContentHash(const uint8_t* data, size_t size);
// The facts of a game: its size, change time and the hash of content.
GameFacts FactsOfGame(const std::vector<uint8_t>& content, int64_t changed);

// The bytes of the file that keeps edits.
std::vector<uint8_t> EncodeKept(const KeptEdits& kept);
// Reads such bytes; false for anything that is not one whole, sound file
// of this version (out is then left in an unspecified state).
bool DecodeKept(const uint8_t* data, size_t size, KeptEdits* out);

// The file's name within its folder for the game at path:
// 16 hex digits of ContentHash of the path, then ".kept".
std::string KeptFileName(const char* gamePath);

// What reading the file of kept edits of a game found.
enum class KeptFound {
    None,       // no such file
    Sound,      // a sound file of this game: *out holds it
    OtherGame,  // a sound file, but of another game's path (a name shared by two paths)
    Damaged,    // not a sound file of kept edits
    Unreadable, // there, but it cannot be read
};
// Reads the kept edits of the game gamePath from file.
KeptFound ReadKept(const SystemPath& file, const char* gamePath, KeptEdits* out);
