// Renders a dialog template offscreen to a PNG, with a caption bar drawn
// over it, so that anyone can look at a dialog without a display.
//
//     render-dialog NAME OUT.png [--scale N] [--file TEMPLATE.dlg]
#include "picture.h"
#include "platform/qt/dlgtemplate.h"

#include <QApplication>
#include <QFile>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

INT_PTR Quiet(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    double scale = 1.0;
    const char* file8 = nullptr;
    for (int i = 3; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--scale") == 0)
            scale = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--file") == 0)
            file8 = argv[i + 1];
    }
    // A screen scale as the desktop sets it: the layout is in logical pixels,
    // the picture has scale times as many.
    if (scale > 0 && scale != 1.0)
        setenv("QT_SCALE_FACTOR", QByteArray::number(scale).constData(), 1);
    else
        scale = 1.0;
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: render-dialog NAME OUT.png [--scale N] [--file TEMPLATE.dlg]\n");
        return 2;
    }
    const QString file = file8 ? QString::fromLocal8Bit(file8) : QString();
    DlgTemplate templ;
    if (!file.isEmpty()) {
        QFile f(file);
        QString error;
        if (!f.open(QIODevice::ReadOnly) || !ParseTemplate(QString::fromUtf8(f.readAll()), file, &templ, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error.isEmpty() ? file + QStringLiteral(": cannot read") : error));
            return 1;
        }
    } else {
        templ = LoadTemplate(QString::fromLocal8Bit(argv[1]));
    }
    QWidget* dlg = CreateDialogIndirect(templ, nullptr, Quiet, 0);
    if (!SaveDialogPicture(dlg, QString::fromLocal8Bit(argv[2]), scale)) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    delete dlg;
    return 0;
}
