// The program's entry point and its main window. The window only owns the
// dialogs: the whole run takes place while it handles its creation message.
#include "shell/app.h"

#include "editor/limits/limits.h"
#include "editor/keep.h"
#include "editor/outside.h"
#include "editor/state.h"
#include "editor/tvkedit.h"
#include "platform/cmdline.h"
#include "files/equipment.h"
#include "files/savegame.h"
#include "settings/settings.h"
#include "shell/chooser.h"
#include "shell/setup.h"

#include <string>

HINSTANCE hInst = nullptr;
HWND hwndParent = nullptr;
const char szApp[] = "Tvk Edit";

namespace {

// Set once the main dialog has run for the last time: a game handed over
// now would never be offered.
bool g_ending = false;

} // namespace

int WINMAIN(HINSTANCE inst, HINSTANCE prev, const char* cmdLine, int)
{
    const std::string given = GameOnCommandLine(cmdLine);
    // A second start brings the running editor's dialog forward, and hands
    // it the game it was given to open. The running one is found by its
    // main window's class; the platform's previous instance (the program
    // that took the name first) may still be on its way to that window.
    HWND running = FindWindow(szApp, nullptr);
    for (int wait = 0; !running && prev && wait < 200; ++wait) {
        Sleep(50);
        running = FindWindow(szApp, nullptr);
    }
    // The running editor takes the game, or refuses it while it is ending.
    // Refused, or with no editor's window to answer (one that is not up
    // after the wait is no editor the player can use: another program may
    // hold the name), this start runs as the editor itself, so that the
    // game asked for opens and a start never ends without a word.
    bool handedOver = running && given.empty();
    if (running && !given.empty()) {
        COPYDATASTRUCT data = {kOpenGameData, static_cast<DWORD>(given.size() + 1),
                               const_cast<char*>(given.c_str())};
        DWORD_PTR answer = 0;
        handedOver = SendMessageTimeout(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                                        10000, &answer) != 0 &&
                     answer == TRUE;
    }
    if (handedOver) {
        SetForegroundWindow(GetLastActivePopup(running));
        return 0;
    }
    // The main dialog opens it once it is up, after any setup dialog.
    KeepGameFromOutside(given.c_str());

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
        g_ending = false;
        if (!LoadIni() && !NewDlg(wnd)) {
            // Neither settings nor an equipment file: end without writing any.
            g_ending = true;
            PostQuitMessage(0);
            return 0;
        }
        if (!LoadEQP(szEqpName))
            EQP = UnableDlg(wnd);
        InitCoordLim();
        // Edits no Save has written are kept beside the settings.
        KeepEditsIn(RecoveryFolder());
        TvkEdit(wnd);
        // A game handed over while Exit's question was up came after the
        // player had chosen to leave, before the answer: the editor opens
        // again for it, as a second start would have run with it.
        while (GameWaiting())
            TvkEdit(wnd);
        g_ending = true;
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
            // What the editor would keep of the edits a moment later is
            // kept now: they are offered at the next start.
            FlushKeptEdits();
            SaveIni();
            FreeImage();
            ExitProcess(0);
        }
        return 0;
    case WM_COPYDATA: {
        // A second start's game waits for the main dialog, however far this
        // run has come, until the main dialog has run for the last time:
        // then it is refused, and the second start runs with it itself.
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (g_ending || !data || data->dwData != kOpenGameData || !data->lpData || data->cbData == 0 ||
            static_cast<const char*>(data->lpData)[data->cbData - 1] != 0)
            return FALSE;
        KeepGameFromOutside(static_cast<const char*>(data->lpData));
        return TRUE;
    }
    case WM_CLOSE:
        // From outside the editor: the main dialog ends as at Exit (a quit
        // message would end it with its edits, unasked), and the program
        // ends after it as after Exit; without it, at once.
        if (!CloseEditor())
            PostQuitMessage(0);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(wnd, msg, wParam, lParam);
}
