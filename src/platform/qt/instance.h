// One running editor per user and program folder.
#pragma once

#include "platform/win.h"

#include <string>

// Before WINMAIN: non-null when the same program already runs for this user
// from this folder (FindWindow then finds its window); otherwise this
// program becomes the running one and answers later starts.
HINSTANCE StartInstanceGuard();

// SendMessage to the program's main window (its procedure) or to the
// running program's window (WM_COPYDATA goes over to that program); false
// for any other window.
bool WindowMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
// The program's own main window, once created; null before.
HWND MainWindow();
// WindowMessage for the running program's window (FindWindow): WM_COPYDATA
// goes over to that program, whose main window's answer comes back within
// timeout ms. *answered tells whether it came in time; *result is the
// answer, 0 without one. false for any other window.
bool RemoteMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT timeout, LRESULT* result, bool* answered);

