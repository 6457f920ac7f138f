// The command line the program is started with, as WINMAIN has it: on
// Linux, the path of the game itself, never a Windows command line, so that
// nothing it may hold is taken for a separator or a quote.
#include "platform/qt/cmdline.h"

#include "platform/cmdline.h"
#include "platform/qt/codepage.h"
#include "platform/pathtext.h"

#include <QDir>
#include <QMessageBox>

std::string CommandLineOf(int argc, char** argv)
{
    if (argc < 2 || !argv[1][0])
        return std::string();
    // Not cleaned: "a/../b" is not "b" where a is a link.
    QString path = QString::fromLocal8Bit(argv[1]);
    if (!path.startsWith(QLatin1Char('/')))
        path = QDir::currentPath() + QLatin1Char('/') + path;
    QByteArray text;
    QString unusable;
    if (!ToCp1252Exactly(path, &text, &unusable)) {
        QMessageBox::warning(nullptr, QStringLiteral("Error"),
                             QString::fromStdString(UnusablePathText(path.toStdString(), unusable.toStdString())));
        return std::string();
    }
    return text.toStdString();
}

std::string GameOnCommandLine(const char* cmdLine)
{
    return cmdLine ? cmdLine : "";
}
