// The main editor dialog as a plain Win32 program: the template compiled
// as a DIALOGEX resource (made by the build from resources/Tarvok2.dlg with
// bench/dlg2rc.cpp), the editor's manifest, run by the system's own dialog
// manager, with the same list content at start (the Replace list holds the
// catalogue's Infantry entries, the first selected) and the first tab stop
// focused. What bench/startup_wine.sh measures the editor's start against.
//
//   plain_dialog_win [EQUIPMENT-FILE]     (default ZEVOZIDI.EQP)
#include <windows.h>
#include <commctrl.h>

#include "resource.h"

#include <cstdio>

namespace {

const char* eqpPath = "ZEVOZIDI.EQP";

// The names of class 0, in file order: 424 records of 50 bytes after a
// 52-byte header, the name in bytes 0..18, the class in byte 20.
void FillInfantry(HWND list)
{
    FILE* f = std::fopen(eqpPath, "rb");
    if (!f)
        return;
    unsigned char records[424][50];
    std::fseek(f, 52, SEEK_SET);
    const size_t n = std::fread(records, 50, 424, f);
    std::fclose(f);
    for (size_t i = 0; i < n; ++i) {
        if (records[i][20] != 0)
            continue;
        char name[20] = {};
        for (int k = 0; k < 19; ++k)
            name[k] = static_cast<char>(records[i][k]);
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    SendMessageA(list, LB_SETCURSEL, 0, 0);
}

INT_PTR CALLBACK Proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        CheckRadioButton(dlg, IDC_INFANTRY, IDC_SHOW_ALL, IDC_INFANTRY);
        FillInfantry(GetDlgItem(dlg, IDC_REPLACEMENTS));
        return TRUE;
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == IDOK) {
        EndDialog(dlg, 0);
        return TRUE;
    }
    return FALSE;
}

} // namespace

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR cmdLine, int)
{
    if (cmdLine && *cmdLine)
        eqpPath = cmdLine;
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    return static_cast<int>(DialogBoxParamA(inst, "TARVOK2", nullptr, Proc, 0));
}
