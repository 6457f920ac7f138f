// The File Open chooser on Windows: the system's own, asked with room for
// any path, so that a path too long for the caller is refused with a
// message instead of failing as if the player had cancelled.
#include "platform/win.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using OpenFn = BOOL(WINAPI*)(OPENFILENAMEA*);

// The chooser's library is loaded when the chooser is first asked for, not
// with the program: loading it and what it needs makes every start slower
// (some 15 ms under Wine), and many runs never open a game. It is taken
// from the system folder only, never from beside the program.
OpenFn Chooser()
{
    static const OpenFn open = [] {
        HMODULE dll = SystemLibrary("comdlg32.dll");
        return dll ? reinterpret_cast<OpenFn>(reinterpret_cast<void*>(GetProcAddress(dll, "GetOpenFileNameA")))
                   : OpenFn{};
    }();
    return open;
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
    std::vector<char> path(32768);
    std::string folder = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
    DWORD filter = ofn->nFilterIndex;
    for (;;) {
        OPENFILENAMEA asked = *ofn;
        asked.lStructSize = sizeof asked;
        asked.hwndOwner = owner;
        path[0] = 0;
        asked.lpstrFile = path.data();
        asked.nMaxFile = static_cast<DWORD>(path.size());
        asked.lpstrFileTitle = nullptr;
        asked.nMaxFileTitle = 0;
        asked.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
        asked.nFilterIndex = filter;
        // The working folder stays, the system's list of recent files is
        // left alone, and there is no "read-only" box: the editor writes
        // back to the file it opened.
        asked.Flags |= OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_DONTADDTORECENT | OFN_HIDEREADONLY;
        if (!open(&asked))
            return FALSE;

        const size_t length = std::strlen(path.data());
        if (length + 1 > ofn->nMaxFile) {
            const std::string text = "The path of this file is too long: at most " + std::to_string(ofn->nMaxFile - 1) +
                                     " characters can be used.\nMove the file to a folder with a shorter path.";
            MessageBoxA(owner, text.c_str(), "Error", MB_OK | MB_ICONEXCLAMATION);
            // Open again in the same folder (a root keeps its separator).
            size_t cut = asked.nFileOffset > 0 ? asked.nFileOffset - 1u : 0u;
            if (cut == 0 || path[cut - 1] == ':')
                ++cut;
            folder.assign(path.data(), cut);
            filter = asked.nFilterIndex;
            continue;
        }
        std::memcpy(ofn->lpstrFile, path.data(), length + 1);
        ofn->nFileOffset = asked.nFileOffset;
        ofn->nFileExtension = asked.nFileExtension;
        ofn->nFilterIndex = asked.nFilterIndex;
        if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
            const char* name = path.data() + asked.nFileOffset;
            const size_t n = std::min<size_t>(std::strlen(name), ofn->nMaxFileTitle - 1u);
            std::memcpy(ofn->lpstrFileTitle, name, n);
            ofn->lpstrFileTitle[n] = 0;
        }
        return TRUE;
    }
}
