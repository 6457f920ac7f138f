// The dialogs that set up a missing installation.
#pragma once
#include "platform/win.h"

int NewDlg(HWND owner);
INT_PTR CALLBACK NEWDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
int UnableDlg(HWND owner);
INT_PTR CALLBACK UNABLEDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

// Clears the New Installation dialog's accept flag (its state at program start).
void ResetSetupDialogs();
