/*
 * Declares a function taking an owner window and record offset, and a dialog procedure.
 */
#pragma once
#include "platform/win.h"

int ChTrans(HWND owner, long recordOffset);
INT_PTR CALLBACK TRANSDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
