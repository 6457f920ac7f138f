#pragma once
#include "platform/win.h"

int View(HWND owner);
BOOL VIEWDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
void ShowStats(HWND dlg);
