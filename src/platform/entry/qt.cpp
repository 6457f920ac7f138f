// The program's entry: the window system up, then the program's own WINMAIN.
#include "platform/qt/cmdline.h"
#include "platform/qt/instance.h"
#include "platform/win.h"

#include <QApplication>
#include <string>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("REDAR"));
    // Qt has taken its own options out of argv.
    const std::string cmdLine = CommandLineOf(argc, argv);
    HINSTANCE prev = StartInstanceGuard();
    return WINMAIN(&app, prev, cmdLine.c_str(), 1);
}
