/*
 * Converts text between the 8-bit code page and UTF-8, one character at a time. Cp1252ToUtf8 maps
 * a byte to its character and encodes that; Utf8ToCp1252 decodes a sequence and looks its
 * character up. Both directions use kHigh, so a change to the table reaches both.
 */
#include "text/cp1252.h"

namespace {

// Codes 0x80 to 0x9F; the rest of the page equals Latin-1.
const char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Three bytes are enough, as the page's highest character is 0x2122. For example, 0x20AC becomes
// E2 82 AC.
void AppendUtf8(std::string* out, char32_t u)
{
    if (u < 0x80) {
        out->push_back(static_cast<char>(u));
    } else if (u < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (u >> 6)));
        out->push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xE0 | (u >> 12)));
        out->push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
}

} // namespace

char16_t Cp1252ToUnicode(unsigned char c)
{
    return c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : static_cast<char16_t>(c);
}

int UnicodeToCp1252(char32_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<int>(u);
    // The position gives the code: 0x20AC stands at index 0 and returns 0x80.
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == u)
            return 0x80 + i;
    }
    return -1;
}

std::string Cp1252ToUtf8(const char* text)
{
    std::string out;
    // A null text gives an empty string.
    for (const char* p = text; p && *p; ++p)
        AppendUtf8(&out, Cp1252ToUnicode(static_cast<unsigned char>(*p)));
    return out;
}

bool Utf8ToCp1252(const char* text, std::string* out)
{
    out->clear();
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (p && *p) {
        char32_t u = *p;
        int more = 0;
        if (u >= 0xF0 && u < 0xF5) {
            u &= 0x07;
            more = 3;
        } else if (u >= 0xE0) {
            u &= 0x0F;
            more = 2;
        } else if (u >= 0xC2 && u < 0xE0) {
            u &= 0x1F;
            more = 1;
        } else if (u >= 0x80) {
            // Bytes 80 to BF can only continue a sequence, and C0 and C1 could only begin overlong
            // forms.
            return false;
        }
        ++p;
        for (int i = 0; i < more; ++i, ++p) {
            // This also catches a text that ends inside a sequence: its closing zero is no
            // continuation byte, so p does not run past it.
            if ((*p & 0xC0) != 0x80)
                return false;
            u = (u << 6) | (*p & 0x3F);
        }
        // Overlong forms and surrogates are no UTF-8; none of them is a
        // character of the page anyway.
        const int code = (more == 2 && u < 0x800) ? -1 : UnicodeToCp1252(u);
        if (code < 0)
            return false;
        out->push_back(static_cast<char>(code));
    }
    return true;
}
