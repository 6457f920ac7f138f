// The File Open chooser on Windows: the system's own, asked in its wide
// form with room for any path, so that a path the caller cannot take is
// refused with a message instead of failing as if the player had
// cancelled: one too long for the caller's buffer, or one with a character
// the system's ANSI code page cannot hold (platform/win32/codepage.cpp).
#include "platform/pathtext.h"
#include "platform/win.h"

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

using OpenFn = BOOL(WINAPI*)(OPENFILENAMEW*);

// The chooser's library is loaded when the chooser is first asked for, not
// with the program: loading it and what it needs makes every start slower
// (some 15 ms under Wine), and many runs never open a game.
OpenFn Chooser()
{
    static const OpenFn open = [] {
        HMODULE dll = SystemLibrary("comdlg32.dll");
        return dll ? reinterpret_cast<OpenFn>(reinterpret_cast<void*>(GetProcAddress(dll, "GetOpenFileNameW")))
                   : OpenFn{};
    }();
    return open;
}

std::wstring Wide(const char* text, int length = -1)
{
    if (!text || length == 0)
        return std::wstring();
    const int n = MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, length, out.data(), n);
    if (length < 0 && !out.empty())
        out.pop_back();
    return out;
}

} // namespace

BOOL GetOpenFileName(OPENFILENAMEA* ofn)
{
    if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0)
        return FALSE;
    const OpenFn open = Chooser();
    if (!open)
        return FALSE;
    // Without an owner the chooser would leave the dialog under it open to
    // clicks: it is modal to the program's active window, as on Linux.
    HWND owner = ofn->hwndOwner ? ofn->hwndOwner : GetActiveWindow();
    // The filter list: pairs of zero-terminated texts, ended by an empty one.
    std::wstring filter;
    for (const char* p = ofn->lpstrFilter; p && *p; p += std::strlen(p) + 1)
        filter += Wide(p) + L'\0';
    filter += L'\0';
    std::vector<wchar_t> path(32768);
    std::wstring folder = Wide(ofn->lpstrInitialDir);
    DWORD filterIndex = ofn->nFilterIndex;
    for (;;) {
        OPENFILENAMEW asked = {};
        asked.lStructSize = sizeof asked;
        asked.hwndOwner = owner;
        asked.lpstrFilter = ofn->lpstrFilter ? filter.c_str() : nullptr;
        asked.nFilterIndex = filterIndex;
        path[0] = 0;
        asked.lpstrFile = path.data();
        asked.nMaxFile = static_cast<DWORD>(path.size());
        asked.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
        // The working folder stays, the system's list of recent files is
        // left alone, and there is no "read-only" box: the editor writes
        // back to the file it opened.
        asked.Flags = ofn->Flags | OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_DONTADDTORECENT | OFN_HIDEREADONLY;
        if (!open(&asked))
            return FALSE;

        std::string ansi, unusable;
        const bool fits = ToAnsiExactly(path.data(), -1, &ansi, &unusable);
        if (!fits)
            TellUnusablePath(owner, path.data(), unusable);
        if (fits && ansi.size() + 1 > ofn->nMaxFile) {
            const std::string text = TooLongPathText(ofn->nMaxFile - 1);
            MessageBoxA(owner, text.c_str(), "Error", MB_OK | MB_ICONEXCLAMATION);
        }
        if (!fits || ansi.size() + 1 > ofn->nMaxFile) {
            // Open again in the same folder (a root keeps its separator).
            folder.assign(path.data(), FolderLength(path.data(), asked.nFileOffset));
            filterIndex = asked.nFilterIndex;
            continue;
        }
        // The offsets count wide characters; the program counts bytes of
        // its code page.
        std::string before;
        ToAnsiExactly(path.data(), asked.nFileOffset, &before, nullptr);
        std::memcpy(ofn->lpstrFile, ansi.c_str(), ansi.size() + 1);
        ofn->nFileOffset = static_cast<WORD>(before.size());
        std::string beforeExtension;
        ToAnsiExactly(path.data(), asked.nFileExtension, &beforeExtension, nullptr);
        ofn->nFileExtension = static_cast<WORD>(beforeExtension.size());
        ofn->nFilterIndex = asked.nFilterIndex;
        if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
            const char* name = ansi.c_str() + before.size();
            const size_t n = std::min<size_t>(std::strlen(name), ofn->nMaxFileTitle - 1u);
            std::memcpy(ofn->lpstrFileTitle, name, n);
            ofn->lpstrFileTitle[n] = 0;
        }
        return TRUE;
    }
}
