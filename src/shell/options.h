#pragma once
#include "editor/limits/limits.h"
#include "platform/win.h"

// Maximum and minimum of each Max entry, set when the dialog opens.
extern LimPair OptLim[6];

int Option(HWND owner);
INT_PTR CALLBACK OPTDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
