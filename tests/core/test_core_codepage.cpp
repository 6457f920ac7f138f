// The Windows layer's rules for the program's 8-bit text, driven with each
// code page they must hold under: the Western (1252) and Central European
// (1250) pages, the double-byte Japanese page (932), and UTF-8 (65001, the
// ANSI code page of a Windows set to "Use Unicode UTF-8 for worldwide
// language support"). The system's own conversions do the work: the table
// says what the program must make of their answers, under Wine's and under
// the conversion as Windows documents it.
#include "coretest.h"

#include "platform/win.h"

#include <string>
#include <utility>

namespace {

struct Conversion {
    const char* name;
    UINT page;
    std::wstring text;
    bool taken;
    std::string bytes;     // when taken
    std::string unusable;  // UTF-8, when refused
};

std::string Hex(const std::string& s)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
        out += ' ';
    }
    return out;
}

// WideCharToMultiByte as Windows documents it for UTF-8, where Wine is
// lenient: flags other than WC_ERR_INVALID_CHARS, a default character or
// the report of one used make the call fail (ERROR_INVALID_FLAGS,
// ERROR_INVALID_PARAMETER).
int WINAPI DocumentedWideToBytes(UINT page, DWORD flags, LPCWCH text, int length, LPSTR bytes, int size, LPCCH fill,
                                 LPBOOL used)
{
    if (page == CP_UTF8 || (page == CP_ACP && GetACP() == CP_UTF8)) {
        if (flags & ~DWORD(WC_ERR_INVALID_CHARS)) {
            SetLastError(ERROR_INVALID_FLAGS);
            return 0;
        }
        if (fill || used) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
    }
    return WideCharToMultiByte(page, flags, text, length, bytes, size, fill, used);
}

// A path is taken only in the bytes that come back as the same path, or
// refused with its first character the page cannot hold; a look-alike
// letter (best fit) is no way out. In UTF-8 every character comes back, and
// a path's bytes are what its length counts.
TEST(CodePages, PathsTakenExactlyOrRefused)
{
    const std::wstring longUtf8(40, L'\u00e9');
    const Conversion table[] = {
        {"1252 plain", 1252, L"C:\\a.sv1", true, "C:\\a.sv1", ""},
        {"1252 accented", 1252, L"C:\\Spielst\u00e4nde\\a.sv1", true, "C:\\Spielst\xe4nde\\a.sv1", ""},
        {"1252 euro sign", 1252, L"C:\\\u20ac\\a.sv1", true, "C:\\\x80\\a.sv1", ""},
        {"1252 Polish letter", 1252, L"C:\\\u0141\u00f3d\u017a\\a.sv1", false, "", "\xc5\x81"},
        {"1252 best fit refused", 1252, L"C:\\\u0100\\a.sv1", false, "", "\xc4\x80"},
        {"1250 Polish letters", 1250, L"C:\\\u0141\u00f3d\u017a\\a.sv1", true, "C:\\\xa3\xf3\x64\x9f\\a.sv1", ""},
        {"1250 Spanish letter", 1250, L"C:\\a\u00f1o.sv1", false, "", "\xc3\xb1"},
        {"932 kanji with a backslash byte", 932, L"C:\\\u8868.sv1", true, "C:\\\x95\x5c.sv1", ""},
        {"932 kana", 932, L"C:\\\u30c6\u30b9\u30c8.sv1", true, "C:\\\x83\x65\x83\x58\x83\x67.sv1", ""},
        {"932 accented letter", 932, L"C:\\caf\u00e9.sv1", false, "", "\xc3\xa9"},
        {"65001 plain", 65001, L"C:\\a.sv1", true, "C:\\a.sv1", ""},
        {"65001 any letters", 65001, L"C:\\\u0141\u00f3d\u017a\\\u8868.sv1", true,
         "C:\\\xc5\x81\xc3\xb3\x64\xc5\xba\\\xe8\xa1\xa8.sv1", ""},
        {"65001 beyond the first plane", 65001, L"C:\\\U0001F600.sv1", true, "C:\\\xf0\x9f\x98\x80.sv1", ""},
        {"65001 counted in bytes", 65001, longUtf8, true, [] {
             std::string s;
             for (int i = 0; i < 40; ++i)
                 s += "\xc3\xa9";
             return s;
         }(), ""},
        {"65001 lone surrogate", 65001, std::wstring(L"C:\\a") + wchar_t(0xD800) + L".sv1", false, "",
         "\xef\xbf\xbd"},
    };
    for (const auto& [system, convert] : {std::pair{"the system's", WideToBytes(::WideCharToMultiByte)},
                                          std::pair{"the documented", WideToBytes(DocumentedWideToBytes)}})
    for (const Conversion& c : table) {
        SCOPED_TRACE(std::string(c.name) + ", " + system + " conversion");
        std::string out, unusable;
        const bool taken = ToCodePageExactly(c.page, c.text.c_str(), -1, &out, &unusable, convert);
        EXPECT_EQ(taken, c.taken);
        if (c.taken) {
            EXPECT_EQ(Hex(out), Hex(c.bytes));
        } else {
            EXPECT_EQ(out, "");
            EXPECT_EQ(Hex(unusable), Hex(c.unusable));
        }
        // The same for a length given rather than the zero at the end.
        std::string counted;
        EXPECT_EQ(ToCodePageExactly(c.page, c.text.c_str(), static_cast<int>(c.text.size()), &counted, nullptr,
                                    convert),
                  c.taken);
        EXPECT_EQ(counted, out);
    }
}

// The file's name after its folders: in 932 the second byte of a letter may
// be the code of '\', which is then no separator.
TEST(CodePages, BaseNameByTheCodePagesCharacters)
{
    struct Case {
        const char* name;
        UINT page;
        const char* path;
        const char* base;
    };
    const Case table[] = {
        {"1252", 1252, "C:\\games\\camp.sv1", "camp.sv1"},
        {"1252 byte 0x95 is a letter of its own", 1252, "C:\\games\\\x95\\x.sv1", "x.sv1"},
        {"932 kanji ending in 0x5c", 932, "C:\\games\\\x95\x5c.sv1", "\x95\x5c.sv1"},
        {"932 kanji ending in 0x5c as a folder", 932, "C:\\\x95\x5c\\camp.sv1", "camp.sv1"},
        {"932 kana then a separator", 932, "C:\\\x83\x65\\\x83\x58.sv1", "\x83\x58.sv1"},
        {"932 half-width kana are one byte", 932, "C:\\\xb1\\camp.sv1", "camp.sv1"},
        {"65001", 65001, "C:\\\xe8\xa1\xa8\\\xc5\x81.sv1", "\xc5\x81.sv1"},
        {"forward slash and drive", 932, "D:camp.sv1", "camp.sv1"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::string(BaseNameIn(c.page, c.path)), std::string(c.base));
    }
}

} // namespace
