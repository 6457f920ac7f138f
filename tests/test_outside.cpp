// A saved game handed to the main dialog from outside: dropped on it from
// the desktop (Qt's drop made into WM_DROPFILES), or handed over by a
// second start (WM_COPYDATA to the main window). It is loaded as Load
// would load it, with the question for unsaved edits first.
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QtTest>

#include "editor/outside.h"
#include "mainfixture.h"
#include "platform/pathtext.h"
#include "shell/app.h"
#include "shell/chooser.h"

using mf::Axis;

namespace {

// Drops files on control id of the active dialog (0: the dialog itself)
// as a file manager would; whether the dialog took the drop.
bool DropOn(Player& p, int id, const QStringList& files)
{
    bool taken = false;
    p.onGui([&] {
        QWidget* dlg = QApplication::activeWindow();
        if (QWidget* modal = QApplication::activeModalWidget())
            dlg = modal;
        QWidget* target = id ? GetDlgItem(dlg, id) : dlg;
        if (!target)
            target = dlg;
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& f : files)
            urls << QUrl::fromLocalFile(f);
        mime.setUrls(urls);
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return;
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        taken = drop.isAccepted();
    });
    return taken;
}

} // namespace

class TestOutside : public QObject {
    Q_OBJECT

private slots:
    // Dropped on the dialog or any of its controls: the first file is the
    // game. An unsaved edit is asked about first (No keeps it); a file that
    // is no game is told as Load tells it; a path with a letter the code
    // page lacks is refused as the chooser refuses it.
    void dropLoadsGame_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("file");      // in the test's folder
        QTest::addColumn<QString>("edit");      // typed into Experience after loading game.sv1; "" none
        QTest::addColumn<QString>("answer");    // to the question
        QTest::addColumn<QString>("message");   // caption|text, %1 the dropped path
        QTest::addColumn<QString>("caption");   // afterwards
        QTest::addColumn<QString>("shown");     // Experience afterwards
        const QString loaded = "Second Front - Axis";
        const QString exp0 = QString::number(Axis(0).exp);
        QTest::newRow("on the dialog") << 0 << "second.sv1" << "" << "" << "" << loaded << exp0;
        QTest::newRow("on an edit box") << int(IDC_AMMO) << "second.sv1" << "" << "" << "" << loaded << exp0;
        QTest::newRow("on the unit list") << int(IDC_UNITS) << "second.sv1" << "" << "" << "" << loaded << exp0;
        QTest::newRow("accented folder") << 0 << QString::fromUtf8("Spielst\u00e4nde/second.sv1") << "" << ""
                                         << "" << loaded << exp0;
        QTest::newRow("over an edit, No") << 0 << "second.sv1" << "200" << "No" << "" << "Operation Test - Axis"
                                          << "200";
        QTest::newRow("over an edit, Yes") << 0 << "second.sv1" << "200" << "Yes" << "" << loaded << exp0;
        QTest::newRow("no game") << 0 << "short.sv2" << "" << ""
                                 << QString("Error|Cannot load %1:\n") + FileErrorText(FileError::TooShort)
                                 << "Operation Test - Axis" << exp0;
        QTest::newRow("letter outside the page")
            << 0 << QString::fromUtf8("\u0141\u00f3d\u017a/second.sv1") << "" << ""
            << "Error|" + QString::fromStdString(UnusablePathText("%1", "\u0141")) << "Operation Test - Axis"
            << exp0;
    }
    void dropLoadsGame()
    {
        QFETCH(int, target);
        QFETCH(QString, file);
        QFETCH(QString, edit);
        QFETCH(QString, answer);
        QFETCH(QString, message);
        QFETCH(QString, caption);
        QFETCH(QString, shown);
        const mf::World w = mf::Fresh();
        gen::GameOptions second = mf::Game();
        second.title = "Second Front";
        const QString dropped = w.dir + '/' + file;
        QVERIFY(QDir().mkpath(QFileInfo(dropped).path()));
        if (dropped.endsWith(".sv1"))
            testenv::writeFile(QFileInfo(dropped).path(), QFileInfo(dropped).fileName(), gen::MakeGame(second));
        else
            testenv::writeFile(w.dir, file, {1, 2, 3});
        ChooseGameFile = OpenFileName;
        bool taken = false;
        const QString err = mf::RunEditor([&](Player& p) {
            p.waitDialog("Axis");
            mf::Load(p, w.game);
            if (!edit.isEmpty())
                p.type(IDC_EXPERIENCE, edit);
            taken = DropOn(p, target, {dropped, w.game});
            if (!answer.isEmpty()) {
                const Player::Message asked = p.waitMessage();
                PCHECK(p, asked.text.startsWith(w.game + "\nhas changes that are not saved."));
                p.answer(answer);
            }
            if (!message.isEmpty())
                p.expectMessage(message.section('|', 0, 0), message.section('|', 1).arg(dropped));
            p.waitDialog(caption);
            PCOMPARE(p, p.text(IDC_EXPERIENCE), shown);
            p.click(IDOK);
            // The edit kept is asked about at Exit.
            if (caption != "Second Front - Axis" && !edit.isEmpty()) {
                p.waitMessage();
                p.answer("Yes");
            }
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QVERIFY(taken);
    }

    // A dropped path the editor cannot use is refused with a message box of
    // the editor's: a game handed over by a second start while it is up
    // waits (no question and no load under the box) and is offered once,
    // after OK: asked about an unsaved edit first, or loaded at once.
    void handOverUnderRefusal_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::newRow("unsaved edit") << true;
        QTest::newRow("nothing unsaved") << false;
    }
    void handOverUnderRefusal()
    {
        QFETCH(bool, edited);
        const mf::World w = mf::Fresh();
        gen::GameOptions second = mf::Game();
        second.title = "Second Front";
        const QString handed = testenv::writeFile(w.dir, "second.sv1", gen::MakeGame(second));
        const QString folder = w.dir + QString::fromUtf8("/\u0141\u00f3d\u017a");
        QVERIFY(QDir().mkpath(folder));
        const QString refused = testenv::writeFile(folder, "second.sv1", gen::MakeGame(second));
        ChooseGameFile = OpenFileName;
        const QString err = mf::RunEditor([&](Player& p) {
            p.waitDialog("Axis");
            mf::Load(p, w.game);
            if (edited)
                p.type(IDC_FUEL, "33");
            PCHECK(p, DropOn(p, 0, {refused}));
            const Player::Message m = p.waitMessage();
            PCOMPARE(p, m.caption, QString("Error"));
            PCOMPARE(p, m.text, QString::fromStdString(UnusablePathText(refused.toStdString(), "\u0141")));
            const LRESULT taken = mf::HandOver(p, handed);
            PCOMPARE(p, taken, LRESULT(TRUE));
            p.sync();
            PCOMPARE(p, mf::MessagesUp(p), 1);
            PCOMPARE(p, mf::OnGui(p, [] { return hDlgEdit->windowTitle(); }), QString("Operation Test - Axis"));
            p.answer("OK");
            if (edited) {
                const Player::Message asked = p.waitMessage();
                PCOMPARE(p, asked.text, w.game + "\nhas changes that are not saved.\n\nDiscard them?");
                p.answer("Yes");
            }
            p.waitDialog("Second Front - Axis");
            p.sync();
            PCOMPARE(p, mf::MessagesUp(p), 0);
            PCHECK(p, !GameWaiting());
            PCOMPARE(p, mf::Shown(p), mf::Boxes(Axis(0)));
            p.click(IDOK);
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }

    // While a dialog of the editor is up over the main dialog, a drop is not
    // taken, and a game handed over by a second start waits: it is loaded
    // once that dialog is closed.
    void waitsForDialogAbove()
    {
        const mf::World w = mf::Fresh();
        gen::GameOptions second = mf::Game();
        second.title = "Second Front";
        const QString handed = testenv::writeFile(w.dir, "second.sv1", gen::MakeGame(second));
        ChooseGameFile = OpenFileName;
        bool takenUnderOptions = true;
        QString captionWhileUp;
        const QString err = mf::RunEditor([&](Player& p) {
            p.waitDialog("Axis");
            mf::Load(p, w.game);
            p.click(IDC_OPTIONS);
            p.waitDialog("Options");
            p.onGui([&] {
                QWidget* options = QApplication::activeModalWidget();
                // Under the Options dialog lies the main dialog.
                for (QWidget* top : QApplication::topLevelWidgets()) {
                    if (top != options && top->windowTitle() == "Operation Test - Axis") {
                        QMimeData mime;
                        mime.setUrls({QUrl::fromLocalFile(handed)});
                        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
                        QApplication::sendEvent(top, &enter);
                        takenUnderOptions = enter.isAccepted();
                    }
                }
                const std::string path = handed.toStdString();
                COPYDATASTRUCT data = {kOpenGameData, static_cast<DWORD>(path.size() + 1),
                                       const_cast<char*>(path.c_str())};
                WNDPROC(nullptr, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
            });
            p.sync();
            PCOMPARE(p, p.caption(), QString("Options"));
            captionWhileUp = mf::OnGui(p, [] { return hDlgEdit->windowTitle(); });
            p.click(IDCANCEL);
            p.waitDialog("Second Front - Axis");
            PCOMPARE(p, mf::Shown(p), mf::Boxes(Axis(0)));
            p.click(IDOK);
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QVERIFY(!takenUnderOptions);
        QCOMPARE(captionWhileUp, QString("Operation Test - Axis"));
    }
};

QTEST_MAIN(TestOutside)
#include "test_outside.moc"
