#pragma once
#include "platform/win.h"

int ChTrans(HWND owner, long recordOffset);
BOOL TRANSDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
