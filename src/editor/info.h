#pragma once
#include "platform/win.h"

int InfoDlg(HWND owner, long offset);
INT_PTR CALLBACK INFODLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
// The country name of code into buffer (14 bytes).
void GetCountry(char* buffer, int code);
