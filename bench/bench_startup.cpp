// How long the editor takes to come up and to load a game, each beside a
// bare Qt dialog of the same size started the same way in the same run.
//
//   start-up: WINMAIN (settings read, catalogue of 424 entries loaded, map
//             sizes filled, main dialog built) until the main dialog is shown;
//             the bare dialog: construct, size, exec until shown.
//   load:     the Load command with the chooser answered at once, until the
//             first unit is in the boxes and painted; the bare dialog: read
//             the same file and put one number into an edit box.
//
//   bench_startup [runs]
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "editor/limits/limits.h"
#include "editor/state.h"
#include "editor/tvkedit.h"
#include "files/equipment.h"
#include "files/savegame.h"
#include "generator/generator.h"
#include "platform/qt/dlgtemplate.h"
#include "player.h"
#include "resource.h"
#include "settings/settings.h"
#include "shell/app.h"

namespace {

char gamePath[80];

int ChooseAtOnce(char* result, const char*)
{
    std::memcpy(result, gamePath, sizeof gamePath);
    return 1;
}

bool Shown(QWidget* w)
{
    return w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed();
}

// Runs run (which opens a modal dialog) and returns the milliseconds until
// that dialog is shown; atShown then runs in it and must end it.
double UntilShown(const std::function<void()>& run, const std::function<void(QWidget*)>& atShown)
{
    QElapsedTimer clock;
    double ms = -1;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!Shown(w))
            return;
        ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        poll.stop();
        atShown(w);
    });
    clock.start();
    poll.start();
    run();
    return ms;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double Elapsed(const std::function<void()>& fn)
{
    QElapsedTimer clock;
    clock.start();
    fn();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;

    const QString dir = testenv::freshDir(QStringLiteral("bench"));
    const QString eqp = testenv::writeFile(dir, QStringLiteral("ZEVOZIDI.EQP"), gen::MakeEquipment(gen::EqpOptions{}));
    const QString game = testenv::writeFile(dir, QStringLiteral("game.sv1"), gen::MakeGame(gen::TypicalGame()));
    std::snprintf(gamePath, sizeof gamePath, "%s", qPrintable(game));
    ClearSettings();
    std::snprintf(szEqpName, sizeof szEqpName, "%s", qPrintable(eqp));
    DefMax();
    // Read from the current directory at start-up.
    SaveIniFor(qPrintable(dir + QStringLiteral("/REDAR.EXE")));

    const DlgTemplate& main = LoadTemplate(QStringLiteral("Tarvok2"));
    const QSize size = DialogUnitsToPixels(main, 0, 0, main.cx, main.cy).size();

    std::vector<double> startEditor, startBare, loadEditor, loadBare;
    double firstStart = -1;
    for (int i = 0; i < runs; ++i) {
        testenv::resetProgram();
        double load = -1;
        const double start = UntilShown([&] { WINMAIN(&app, nullptr, "", 1); }, [&](QWidget* dlg) {
            ChooseGameFile = ChooseAtOnce;
            load = Elapsed([&] { SendMessage(dlg, WM_COMMAND, IDC_LOAD, 0); });
            char text[16] = "";
            GetDlgItemText(dlg, IDC_EXPERIENCE, text, sizeof text);
            if (!text[0])
                load = -1;
            SendMessage(dlg, WM_COMMAND, IDOK, 0);
        });
        // The quit request WINMAIN leaves behind stops every modal loop
        // until the application's own loop has taken it.
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
        app.exec();
        if (start < 0 || load < 0) {
            std::fprintf(stderr, "run %d: the editor did not come up or load (%.2f, %.3f)\n", i, start, load);
            return 1;
        }
        if (i == 0)
            firstStart = start;
        startEditor.push_back(start);
        loadEditor.push_back(load);

        QLineEdit* box = nullptr;
        double bareLoad = -1;
        startBare.push_back(UntilShown([&] {
            QDialog bare;
            bare.setFixedSize(size);
            box = new QLineEdit(&bare);
            bare.exec();
        }, [&](QWidget* w) {
            bareLoad = Elapsed([&] {
                QFile f(game);
                if (f.open(QIODevice::ReadOnly)) {
                    const QByteArray bytes = f.readAll();
                    box->setText(QString::number(static_cast<uint8_t>(bytes.at(bytes.size() - 24005 + 31))));
                }
            });
            static_cast<QDialog*>(w)->done(0);
        }));
        loadBare.push_back(bareLoad);
    }

    const double se = Median(startEditor), sb = Median(startBare);
    const double le = Median(loadEditor), lb = Median(loadBare);
    std::printf("runs: %d (medians in ms)\n", runs);
    std::printf("start-up until shown: editor %.2f, bare dialog %.2f, ratio %.2f (first editor start %.2f)\n",
                se, sb, sb > 0 ? se / sb : 0.0, firstStart);
    std::printf("load until first unit shown: editor %.3f, bare dialog %.3f, ratio %.2f\n",
                le, lb, lb > 0 ? le / lb : 0.0);
    return 0;
}
