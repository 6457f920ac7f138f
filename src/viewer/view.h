/*
 * Runs the modal statistics dialog and refills its boxes from the list's selection.
 */
#pragma once
#include "platform/win.h"

int View(HWND owner);
INT_PTR CALLBACK VIEWDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
void ShowStats(HWND dlg);
