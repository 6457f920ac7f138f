// The program's 8-bit text is the system's ANSI code page: a path the
// system gives in its wide form is taken only when that page holds every
// character of it, and is otherwise refused with a message that names the
// character (the program's 8-bit text would get a '?' or a look-alike
// letter there, and the file would then be "not found", or another one).
#include "platform/pathtext.h"
#include "platform/win.h"

#include <cwchar>
#include <string>

namespace {

std::string Utf8(const wchar_t* text, int length)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), n, nullptr, nullptr);
    return out;
}

// Whether the wide text comes back the same from the code page, its bytes
// then in *bytes.
bool ComesBack(WideToBytes convert, UINT codePage, const wchar_t* text, int length, std::string* bytes)
{
    // A page of one or two bytes a letter gives a character it lacks as its
    // default character or as a look-alike (best fit) letter, which the
    // flags forbid and report. UTF-8 (Windows set to "Use Unicode UTF-8
    // for worldwide language support") lacks no character: the call takes
    // neither the flags nor the report for it and fails with them, and only
    // a lone half of a surrogate pair does not come back (it becomes
    // U+FFFD).
    const bool utf8 = codePage == CP_UTF8;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL lost = FALSE;
    BOOL* report = utf8 ? nullptr : &lost;
    const int n = convert(codePage, flags, text, length, nullptr, 0, nullptr, report);
    if (n <= 0 || lost)
        return false;
    bytes->assign(static_cast<size_t>(n), '\0');
    if (convert(codePage, flags, text, length, bytes->data(), n, nullptr, report) != n || lost)
        return false;
    const int back = MultiByteToWideChar(codePage, 0, bytes->data(), n, nullptr, 0);
    if (back <= 0)
        return false;
    std::wstring again(static_cast<size_t>(back), L'\0');
    MultiByteToWideChar(codePage, 0, bytes->data(), n, again.data(), back);
    const std::wstring given = length < 0 ? std::wstring(text) + L'\0' : std::wstring(text, static_cast<size_t>(length));
    return again == given;
}

void Tell(HWND owner, const std::string& utf8)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring text(static_cast<size_t>(n > 0 ? n : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, text.data(), n);
    MessageBoxW(owner, text.c_str(), L"Error", MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

bool ToCodePageExactly(UINT codePage, const wchar_t* text, int length, std::string* out, std::string* unusable,
                       WideToBytes convert)
{
    out->clear();
    if (length == 0)
        return true;
    if (ComesBack(convert, codePage, text, length, out)) {
        if (length < 0 && !out->empty())
            out->pop_back();
        return true;
    }
    out->clear();
    if (unusable) {
        unusable->clear();
        const int size = length < 0 ? static_cast<int>(std::wcslen(text)) : length;
        for (int i = 0; i < size; ++i) {
            // A character beyond the first plane is named whole.
            const bool high = text[i] >= 0xD800 && text[i] < 0xDC00;
            const int pair = high && i + 1 < size && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000 ? 2 : 1;
            std::string one;
            if (!ComesBack(convert, codePage, text + i, pair, &one)) {
                *unusable = Utf8(text + i, pair);
                break;
            }
            i += pair - 1;
        }
    }
    return false;
}

bool ToAnsiExactly(const wchar_t* text, int length, std::string* out, std::string* unusable)
{
    return ToCodePageExactly(GetACP(), text, length, out, unusable);
}

void TellUnusablePath(HWND owner, const wchar_t* path, const std::string& character)
{
    Tell(owner, UnusablePathText(Utf8(path, -1).c_str(), character));
}
