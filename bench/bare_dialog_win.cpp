// The least a Win32 dialog program does to come up: one empty modal dialog
// captioned "Bare", from an in-memory template, without resources or files.
// bench/startup_wine.sh starts it beside the editor to show what Wine's own
// start of a program costs.
#include <windows.h>

namespace {

INT_PTR CALLBACK Proc(HWND, UINT msg, WPARAM, LPARAM)
{
    return msg == WM_INITDIALOG;
}

} // namespace

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR, int)
{
    // DLGTEMPLATE, no menu, the dialog class, the caption, no controls.
    alignas(4) WORD t[32] = {};
    const DWORD style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE;
    t[0] = LOWORD(style);
    t[1] = HIWORD(style);
    t[5] = 125; // x, y, cx, cy
    t[6] = 81;
    t[7] = 337;
    t[8] = 231;
    const wchar_t caption[] = L"Bare";
    for (int i = 0; caption[i]; ++i)
        t[11 + i] = static_cast<WORD>(caption[i]);
    return static_cast<int>(DialogBoxIndirectParamW(inst, reinterpret_cast<DLGTEMPLATE*>(t), nullptr, Proc, 0));
}
