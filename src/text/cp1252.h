// The Western Windows code page (cp1252) without any window system: the
// program's paths are 8-bit text in it, as every other text of the
// program is, and the POSIX file helpers turn them into the file system's
// names (UTF-8) and back. The five codes the page leaves undefined stand
// for the control characters of the same number, so that every byte
// string survives a round trip.
#pragma once

#include <string>

// The character code c stands for.
char16_t Cp1252ToUnicode(unsigned char c);
// The code of character u, or -1 when the page has none for it.
int UnicodeToCp1252(char32_t u);

// text (zero-terminated) as UTF-8.
std::string Cp1252ToUtf8(const char* text);
// The UTF-8 text as cp1252 in *out; false when it is not UTF-8 or holds a
// character the page cannot hold (*out is then undefined).
bool Utf8ToCp1252(const char* text, std::string* out);
