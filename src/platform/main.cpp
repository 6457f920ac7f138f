// The program's entry: the window system up, then the program's own WINMAIN.
#include "platform/instance.h"
#include "platform/win.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("REDAR"));
    HINSTANCE prev = StartInstanceGuard();
    return WINMAIN(&app, prev, "", 1);
}
