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

HINSTANCE hInst = nullptr;
HWND hwndParent = nullptr;
const char szApp[] = "Tvk Edit";

int WINMAIN(HINSTANCE inst, HINSTANCE prev, const char*, int)
{
    // A second start leaves the running editor alone but brings it forward.
    if (prev) {
        if (HWND running = FindWindow(szApp, nullptr))
            SetFocus(running);
        return 0;
    }

    WNDCLASS cls;
    cls.lpfnWndProc = WNDPROC;
    cls.hInstance = inst;
    cls.lpszClassName = szApp;
    RegisterClass(&cls);

    hInst = inst;
    ChooseGameFile = OpenFileName;
    SetProgramIcon(":/resources/icon.xpm");

    hwndParent = CreateWindow(szApp, szApp);
    if (!hwndParent)
        return 0;
    // The run has already ended inside CreateWindow; the loop only takes the
    // quit request it left behind.
    RunMessageLoop();
    return 0;
}

LRESULT WNDPROC(HWND wnd, UINT msg, WPARAM, LPARAM)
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
        SaveIni();
        PostQuitMessage(0);
        return 0;
    case WM_DESTROY:
    case WM_CLOSE:
    case WM_QUERYENDSESSION:
        PostQuitMessage(0);
        return 0;
    }
    return 0;
}
