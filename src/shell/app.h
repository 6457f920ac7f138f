// The program's entry point and its invisible main window.
#pragma once
#include "platform/win.h"

extern HINSTANCE hInst;
extern HWND hwndParent;
extern const char szApp[];  // "Tvk Edit"

LRESULT CALLBACK WNDPROC(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Tells the player, in a message box over owner, that another program holds
// the file at path open, so that it cannot be read now.
void TellInUse(HWND owner, const char* path);
