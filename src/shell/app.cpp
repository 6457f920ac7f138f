// The program's entry point and its main window. The window only owns the
// dialogs: the whole run takes place while it handles its creation message.
#include "shell/app.h"

#include "editor/limits.h"
#include "editor/state.h"
#include "editor/tvkedit.h"
#include "files/equipment.h"
#include "files/savegame.h"
#include "settings/settings.h"
#include "shell/chooser.h"
#include "shell/setup.h"

#include <string>

HINSTANCE hInst = nullptr;
HWND hwndParent = nullptr;
const char szApp[] = "Tvk Edit";

int WINMAIN(HINSTANCE inst, HINSTANCE, const char*, int)
{
    // A second start leaves the running editor alone but brings its dialog
    // forward. Win32 never reports a previous instance, so the running one
    // is found by its main window's class.
    if (HWND running = FindWindow(szApp, nullptr)) {
        SetForegroundWindow(GetLastActivePopup(running));
        return 0;
    }

    WNDCLASS cls = {};
    cls.style = CS_HREDRAW | CS_VREDRAW;
    cls.lpfnWndProc = WNDPROC;
    cls.hInstance = inst;
    cls.hIcon = LoadIcon(inst, MAKEINTRESOURCE(1));
    cls.hCursor = LoadCursor(nullptr, IDC_ARROW);
    cls.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    cls.lpszClassName = szApp;
    RegisterClass(&cls);

    hInst = inst;
    ChooseGameFile = OpenFileName;

    // Not WS_VISIBLE: the window only owns the dialogs, and showing it once
    // the run is over would only flash an empty frame before the program ends.
    hwndParent = CreateWindow(szApp, szApp, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 1, 1, 1, 1, nullptr,
                              nullptr, inst, nullptr);
    if (!hwndParent)
        return 0;
    // The run has already ended inside CreateWindow; the loop only takes the
    // quit request it left behind.
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return 0;
}

namespace {

// Settings that could not be written are told at once, not found missing
// at the next start.
void TellIniNotSaved(HWND wnd, const IniWrite& w)
{
    std::string text = "Cannot save the settings in\n" + w.path + ":\n" + WriteFailureText(w.why) + "\n\n";
    text += w.hadFile ? "The settings kept there before stay in use; this run's changes to them are lost."
                      : "Next time the editor will ask for the equipment file again.";
    MessageBox(wnd, text.c_str(), "Error", MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

void TellInUse(HWND owner, const char* path)
{
    const std::string text = std::string(path) + "\n" + FileErrorText(FileError::InUse);
    MessageBox(owner, text.c_str(), "Error", MB_OK | MB_ICONEXCLAMATION);
}

LRESULT CALLBACK WNDPROC(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        if (!LoadIni() && !NewDlg(wnd)) {
            // Neither settings nor an equipment file: end without writing any.
            PostQuitMessage(0);
            return 0;
        }
        if (!LoadEQP(szEqpName))
            EQP = UnableDlg(wnd);
        InitCoordLim();
        TvkEdit(wnd);
        if (IniWrite w; !SaveIni(&w))
            TellIniNotSaved(wnd, w);
        PostQuitMessage(0);
        return 0;
    case WM_QUERYENDSESSION:
        // No quit message from here: it would end the open dialog's loop
        // and drop its edits unasked.
        return MayEndSession(wnd, lParam) ? TRUE : FALSE;
    case WM_ENDSESSION:
        // The session ends once every program has answered: the settings
        // are written as at Exit, and the program ends before the system
        // ends it. (No message: nobody is there to read it.)
        if (wParam) {
            SaveIni();
            FreeImage();
            ExitProcess(0);
        }
        return 0;
    case WM_DESTROY:
    case WM_CLOSE:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(wnd, msg, wParam, lParam);
}
