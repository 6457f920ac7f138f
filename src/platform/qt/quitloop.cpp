// The program's quit request and the main message loop that takes it.
#include "platform/win.h"

#include <QCoreApplication>
#include <cstdlib>

namespace {

bool quitPosted = false;
int quitCode = 0;
bool inMainLoop = false;

} // namespace

// The quit request waits for the main message loop; posted before that loop
// runs (the normal end of a run, from WM_CREATE), the loop takes it at once.
void PostQuitMessage(int code)
{
    quitPosted = true;
    quitCode = code;
    if (inMainLoop)
        QCoreApplication::exit(code);
}

[[noreturn]] void ExitProcess(UINT code)
{
    std::exit(static_cast<int>(code));
}

BOOL GetMessage(MSG* msg, HWND, UINT, UINT)
{
    int code = quitCode;
    if (!quitPosted) {
        inMainLoop = true;
        code = QCoreApplication::exec();
        inMainLoop = false;
    }
    quitPosted = false;
    *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(code), 0};
    return FALSE;
}

BOOL TranslateMessage(const MSG*)
{
    return FALSE;
}

LRESULT DispatchMessage(const MSG*)
{
    return 0;
}
