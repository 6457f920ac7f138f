// The command line the program is started with, as WinMain has it.
#include "platform/qt/codepage.h"
#include "platform/qt/instance.h"
#include "platform/pathtext.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

std::string CommandLineOf(int argc, char** argv)
{
    if (argc < 2 || !argv[1][0])
        return std::string();
    const QString path = QDir::toNativeSeparators(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath());
    QByteArray text;
    QString unusable;
    if (!ToCp1252Exactly(path, &text, &unusable)) {
        QMessageBox::warning(nullptr, QStringLiteral("Error"),
                             QString::fromStdString(UnusablePathText(path.toStdString(), unusable.toStdString())));
        return std::string();
    }
    return '"' + text.toStdString() + '"';
}
