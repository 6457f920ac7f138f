// Renders the main editor dialog with a generated game loaded and its
// second unit selected, offscreen, to a PNG.
//
//     render-main OUT.png
#include "picture.h"

#include "editor/tvkedit.h"
#include "editor/limits/limits.h"
#include "files/equipment.h"
#include "files/savegame.h"
#include "generator/generator.h"
#include "resource.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string gamePath;

// Answers the load command without a user, with the path main left in gamePath.
int ChooseSample(char* result, const char*)
{
    // The 80 bytes include the closing null, so main turns down paths over 79 characters rather
    // than have them cut here.
    std::snprintf(result, 80, "%s", gamePath.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed; a value
    // already set is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: render-main OUT.png\n");
        return 2;
    }
    QTemporaryDir dir;
    const std::string eqp = dir.path().toStdString() + "/ZEVOZIDI.EQP";
    gamePath = dir.path().toStdString() + "/game1.sv1";
    gen::GameOptions game = gen::TypicalGame(7);
    game.title = "Operation Sample";
    if (!gen::WriteFile(eqp, gen::MakeEquipment({})) || !gen::WriteFile(gamePath, gen::MakeGame(game))
        || gamePath.size() > 79 || !LoadEQP(eqp.c_str())) {
        std::fprintf(stderr, "cannot write the sample files\n");
        return 1;
    }
    InitCoordLim();
    ChooseGameFile = ChooseSample;
    bool saved = false;
    // Queued before TvkEdit because that call holds control while the dialog is up; the zero timer
    // fires once its event loop runs, when the dialog is the active modal widget.
    QTimer::singleShot(0, [&] {
        HWND dlg = QApplication::activeModalWidget();
        SendMessage(dlg, WM_COMMAND, IDC_LOAD, 0);
        SendDlgItemMessage(dlg, IDC_UNITS, LB_SETCURSEL, 1, 0);
        // LB_SETCURSEL sends no notification of its own, so the selection change is reported by
        // hand; index 1 is the second unit.
        SendMessage(dlg, WM_COMMAND, GET_WM_COMMAND_MPS(IDC_UNITS, GetDlgItem(dlg, IDC_UNITS), LBN_SELCHANGE));
        saved = SaveDialogPicture(dlg, QString::fromLocal8Bit(argv[1]), 1.0);
        // Sent after the picture is taken, to end the dialog and let TvkEdit return.
        SendMessage(dlg, WM_COMMAND, IDOK, 0);
    });
    TvkEdit(nullptr);
    if (!saved)
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return saved ? 0 : 1;
}
