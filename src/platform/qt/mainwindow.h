// The program's main window on Linux: the hidden widget CreateWindow makes,
// whose procedure the window-system calls reach.
#pragma once

#include "platform/win.h"

// The main window, null before CreateWindow has made it.
HWND MainWindow();
