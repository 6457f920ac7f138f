// The end of the desktop session, as the session manager asks it of the
// whole program (its main window): with nothing unsaved the session may
// end; with unsaved edits the player is asked where the session manager
// allows it, and otherwise the session is kept from ending with a reason
// that names the game. The dialog and its edits stay exactly as they were.
// And a close of the main window from outside: the same question first.
#include <QDir>
#include <QMessageBox>
#include <QWindow>
#include <QtTest>
#include <atomic>

#include "editor/outside.h"
#include "mainfixture.h"
#include "platform/qt/session.h"
#include "shell/app.h"

namespace {

// The session manager's question, queued to the GUI thread as its request
// arrives there; the answer is read with Answer once it is given.
std::atomic<int> g_answer{-1};
void AskToEnd(bool mayAsk)
{
    g_answer = -1;
    QMetaObject::invokeMethod(qApp, [mayAsk] { g_answer = QueryEndSession(mayAsk) ? 1 : 0; }, Qt::QueuedConnection);
}
int Answer(Player& p)
{
    for (int i = 0; i < 500 && g_answer < 0; ++i)
        p.sync();
    return g_answer;
}
// A close of the program's main window from outside, as the system's task
// list sends it. (The main window is the hidden top-level widget of the
// program's window class; hwndParent is set only once its WM_CREATE, which
// runs the whole program, has returned.)
void CloseFromOutside()
{
    QMetaObject::invokeMethod(qApp, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(szApp))
                PostMessage(w, WM_CLOSE, 0, 0);
    }, Qt::QueuedConnection);
}
// The whole program's start, in w's folder as the current one, with
// settings there that name the catalogue.
bool ProgramFolder(const mf::World& w)
{
    ClearSettings();
    std::snprintf(szEqpName, sizeof szEqpName, "%s", mf::Local(w.eqp).c_str());
    DefMax();
    const bool written = SaveIniFor(mf::Local(w.dir + "/REDAR.EXE").c_str());
    ClearSettings();
    return written && QDir::setCurrent(w.dir);
}

// The program's main window outlives WINMAIN, as a program's window does
// until its process ends; the tests run the program several times in one
// process, so each run's window goes once it is over.
void EndMainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(szApp))
            delete w;
}
// The whole program run once from w's program folder (ProgramFolder),
// played by script; the failure text, empty when it passed. *ended (when
// given) tells whether WINMAIN returned; afterRun (when given) runs once the
// run has passed, while its main window still stands.
QString RunWhole(const mf::World& w, const std::function<void(Player&)>& script, bool* ended = nullptr,
                 const std::function<void()>& afterRun = {})
{
    const QString was = QDir::currentPath();
    if (!ProgramFolder(w))
        return "cannot write the settings of " + w.dir;
    const QString err = mf::Run([&] {
        WINMAIN(qApp, nullptr, "", 1);
        if (ended)
            *ended = true;
    }, script);
    if (err.isEmpty() && afterRun)
        afterRun();
    QDir::setCurrent(was);
    EndMainWindow();
    return err;
}

QString Reason(Player& p)
{
    return mf::OnGui(p, [] { return QString::fromStdString(EndSessionBlockReason()); });
}

// The ways a close reaches the editor from outside, and Esc.
enum class Close { MainWindow, Dialog, WindowManager, Escape };

void CloseBy(Player& p, Close how)
{
    switch (how) {
    case Close::MainWindow:
        CloseFromOutside();
        break;
    case Close::Dialog:
        // WM_CLOSE to the main dialog, as a program closing its window sends it.
        p.onGui([] { PostMessage(hDlgEdit, WM_CLOSE, 0, 0); });
        break;
    case Close::WindowManager:
        // The window manager's close (the title bar, Alt+F4): a close event
        // from the window system to the dialog's window.
        p.onGui([] {
            QWindow* window = hDlgEdit->windowHandle();
            QMetaObject::invokeMethod(window, [window] { window->close(); }, Qt::QueuedConnection);
        });
        break;
    case Close::Escape:
        p.key(Qt::Key_Escape);
        break;
    }
}

const QString kQuestion = QStringLiteral("%1\nhas changes that are not saved.\n\nDiscard them?");

} // namespace

class TestSession : public QObject {
    Q_OBJECT

private slots:
    void endOfSession()
    {
        const mf::World w = mf::Fresh();
        const uint32_t fuel = mf::Rec(mf::Axis(0)) + U_FUEL;
        const QString err = RunWhole(w, [&](Player& p) {
            p.waitDialog("Axis");
            // Nothing loaded, then a game loaded and not edited: it may end.
            AskToEnd(false);
            PCOMPARE(p, Answer(p), 1);
            mf::Load(p, w.game);
            AskToEnd(true);
            PCOMPARE(p, Answer(p), 1);
            PCOMPARE(p, Reason(p), QString());

            // Typed, not yet written back: unsaved. Without leave to ask,
            // refused with the reason, and nothing is asked or changed.
            p.type(IDC_FUEL, "33");
            AskToEnd(false);
            PCOMPARE(p, Answer(p), 0);
            PCOMPARE(p, Reason(p), QString("Unsaved edits in game.sv1"));
            PCOMPARE(p, p.caption(), QString("Operation Test - Axis"));
            PCOMPARE(p, p.text(IDC_FUEL), QString("33"));

            // With leave to ask: the unsaved-changes question; No keeps the
            // session from ending and the edit as it is.
            AskToEnd(true);
            Player::Message m = p.waitMessage();
            PCOMPARE(p, m.caption, QString("Note"));
            PCOMPARE(p, m.text, QString("%1\nhas changes that are not saved.\n\nDiscard them?").arg(w.game));
            PCOMPARE(p, m.defaultButton, QString("No"));
            p.answer("No");
            PCOMPARE(p, Answer(p), 0);
            PCOMPARE(p, Reason(p), QString("Unsaved edits in game.sv1"));
            PCOMPARE(p, p.caption(), QString("Operation Test - Axis"));
            PCOMPARE(p, p.text(IDC_FUEL), QString("33"));

            // Saved: the reason goes, and the session may end.
            p.click(IDC_SAVE);
            p.sync();
            PCOMPARE(p, Reason(p), QString());
            PCOMPARE(p, int(testenv::readFile(w.game)[fuel]), 33);
            AskToEnd(false);
            PCOMPARE(p, Answer(p), 1);

            // Edited again: Yes to the question lets the session end.
            p.type(IDC_FUEL, "34");
            AskToEnd(false);
            PCOMPARE(p, Answer(p), 0);
            AskToEnd(true);
            p.waitMessage();
            p.answer("Yes");
            PCOMPARE(p, Answer(p), 1);
            PCOMPARE(p, Reason(p), QString());
            PCOMPARE(p, p.caption(), QString("Operation Test - Axis"));
            p.click(IDOK);
            p.waitMessage();
            p.answer("Yes");
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QCOMPARE(int(testenv::readFile(w.game)[fuel]), 33);
    }

    // The reason names the game by its file name after the last '/': a
    // Linux file name may hold ':' or '\'.
    void reasonNamesTheFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QString("camp.sv1");
        QTest::newRow("colon") << QString("camp:1.sv1");
        QTest::newRow("backslash") << QString("camp\\1.sv1");
    }
    void reasonNamesTheFile()
    {
        QFETCH(QString, name);
        const mf::World w = mf::Fresh();
        const QString game = testenv::writeFile(w.dir, name, testenv::readFile(w.game));
        const QString err = RunWhole(w, [&](Player& p) {
            p.waitDialog("Axis");
            mf::Load(p, game);
            p.type(IDC_FUEL, "33");
            AskToEnd(false);
            PCOMPARE(p, Answer(p), 0);
            PCOMPARE(p, Reason(p), "Unsaved edits in " + name);
            p.click(IDOK);
            p.waitMessage();
            p.answer("Yes");
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }

    // WM_CLOSE to the main window: with unsaved edits the player is asked
    // as at Exit, and No keeps them; while one of the editor's own dialogs
    // is up nothing happens; Yes ends the program as Exit does. With
    // nothing unsaved it ends at once, without a question.
    void closeFromOutside_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::newRow("unsaved edits") << true;
        QTest::newRow("nothing unsaved") << false;
    }
    void closeFromOutside()
    {
        QFETCH(bool, edited);
        const mf::World w = mf::Fresh();
        const std::vector<uint8_t> before = testenv::readFile(w.game);
        bool ended = false;
        const QString err = RunWhole(w, [&](Player& p) {
            p.waitDialog("Axis");
            mf::Load(p, w.game);
            if (edited) {
                p.type(IDC_FUEL, "33");
                CloseFromOutside();
                Player::Message m = p.waitMessage();
                PCOMPARE(p, m.caption, QString("Note"));
                PCOMPARE(p, m.text, QString("%1\nhas changes that are not saved.\n\nDiscard them?").arg(w.game));
                PCOMPARE(p, m.defaultButton, QString("No"));
                p.answer("No");
                p.sync();
                PCOMPARE(p, p.caption(), QString("Operation Test - Axis"));
                PCOMPARE(p, p.text(IDC_FUEL), QString("33"));
                p.click(IDC_OPTIONS);
                p.waitDialog("Options");
                CloseFromOutside();
                p.sync();
                PCOMPARE(p, p.caption(), QString("Options"));
                p.click(IDCANCEL);
                p.waitDialog("Operation Test - Axis");
                PCOMPARE(p, p.text(IDC_FUEL), QString("33"));
            }
            CloseFromOutside();
            if (edited) {
                p.waitMessage();
                p.answer("Yes");
            }
        }, &ended);
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QVERIFY(ended);
        QCOMPARE(testenv::readFile(w.game), before);
    }

    // Every close aimed at the editor, at its main window or at its dialog,
    // asks about unsaved edits as Exit does: No keeps the dialog and the
    // edit, Yes ends the program with the game as it was. With nothing
    // unsaved it ends at once without a question. Esc is ignored.
    void closes_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<bool>("edited");
        const struct {
            const char* name;
            Close how;
        } ways[] = {{"main window's WM_CLOSE", Close::MainWindow},
                    {"dialog's WM_CLOSE", Close::Dialog},
                    {"window manager's close", Close::WindowManager},
                    {"Esc", Close::Escape}};
        for (const auto& way : ways) {
            QTest::addRow("%s, unsaved edits", way.name) << int(way.how) << true;
            QTest::addRow("%s, nothing unsaved", way.name) << int(way.how) << false;
        }
    }
    void closes()
    {
        QFETCH(int, how);
        QFETCH(bool, edited);
        const Close way = static_cast<Close>(how);
        const mf::World w = mf::Fresh();
        const std::vector<uint8_t> before = testenv::readFile(w.game);
        bool ended = false;
        const QString err = RunWhole(w, [&](Player& p) {
            p.waitDialog("Axis");
            mf::Load(p, w.game);
            if (edited)
                p.type(IDC_FUEL, "33");
            p.focus(IDC_FUEL);
            CloseBy(p, way);
            if (way == Close::Escape) {
                p.sync();
                PCOMPARE(p, mf::MessagesUp(p), 0);
                PCOMPARE(p, p.caption(), QString("Operation Test - Axis"));
                PCOMPARE(p, p.text(IDC_FUEL), edited ? QString("33") : QString::number(mf::Axis(0).fuel));
                p.click(IDOK);
                if (edited) {
                    p.waitMessage();
                    p.answer("Yes");
                }
                return;
            }
            if (!edited)
                return;
            Player::Message m = p.waitMessage();
            PCOMPARE(p, m.caption, QString("Note"));
            PCOMPARE(p, m.text, kQuestion.arg(w.game));
            PCOMPARE(p, m.defaultButton, QString("No"));
            // A second close while the question is up waits for its answer.
            CloseBy(p, way);
            p.sync();
            PCOMPARE(p, mf::MessagesUp(p), 1);
            p.answer("No");
            p.sync();
            PCOMPARE(p, mf::MessagesUp(p), 0);
            PCOMPARE(p, p.caption(), QString("Operation Test - Axis"));
            PCOMPARE(p, p.text(IDC_FUEL), QString("33"));
            CloseBy(p, way);
            p.waitMessage();
            p.answer("Yes");
        }, &ended);
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QVERIFY(ended);
        QCOMPARE(testenv::readFile(w.game), before);
    }

    // A game handed over by a second start while the editor asks the player
    // something waits: one question at a time, and the game is offered once
    // that question is answered. One handed over while Load's chooser is up
    // is offered after the chosen game is shown, with a question of its own
    // (the game the player chose is not replaced unasked); so is a second
    // one handed over during the first one's question. One handed over
    // while Exit's question is up opens the dialog again after Yes.
    void handOverUnderModal_data()
    {
        QTest::addColumn<QString>("modal");
        QTest::newRow("Load's chooser") << "chooser";
        QTest::newRow("the close question") << "close";
        QTest::newRow("the session question") << "session";
        QTest::newRow("a handed game's question") << "handed";
        QTest::newRow("Exit's question") << "exit";
    }
    void handOverUnderModal()
    {
        QFETCH(QString, modal);
        const mf::World w = mf::Fresh();
        gen::GameOptions second = mf::Game();
        second.title = "Second Front";
        const QString handed = testenv::writeFile(w.dir, "second.sv1", gen::MakeGame(second));
        gen::GameOptions third = mf::Game();
        third.title = "Third Army";
        const QString later = testenv::writeFile(w.dir, "third.sv1", gen::MakeGame(third));
        LRESULT afterEnd = -1;
        const QString instead =
            QStringLiteral("%1\nwas given to the editor while another game was being loaded.\n\nOpen it instead of %2?");
        const QString err = RunWhole(w, [&](Player& p) {
            p.waitDialog("Axis");
            mf::Load(p, w.game);
            if (modal == "chooser") {
                p.click(IDC_LOAD);
                p.waitChooser();
                PCOMPARE(p, mf::HandOver(p, handed), LRESULT(TRUE));
                p.choose(w.game);
                Player::Message m = p.waitMessage();
                PCOMPARE(p, m.caption, QString("Note"));
                PCOMPARE(p, m.text, instead.arg(handed, w.game));
                PCOMPARE(p, m.defaultButton, QString("No"));
                PCOMPARE(p, mf::OnGui(p, [] { return hDlgEdit->windowTitle(); }), QString("Operation Test - Axis"));
                p.answer("Yes");
                p.waitDialog("Second Front - Axis");
            } else {
                p.type(IDC_FUEL, "33");
                if (modal == "close")
                    CloseFromOutside();
                else if (modal == "session")
                    AskToEnd(true);
                else if (modal == "exit")
                    p.click(IDOK);
                else
                    PCOMPARE(p, mf::HandOver(p, later), LRESULT(TRUE));
                PCOMPARE(p, p.waitMessage().text, kQuestion.arg(w.game));
                PCOMPARE(p, mf::HandOver(p, handed), LRESULT(TRUE));
                p.sync();
                PCOMPARE(p, mf::MessagesUp(p), 1);
                if (modal == "exit") {
                    // Yes ends the dialog; the game handed over before the
                    // answer opens it again, as the second start would have
                    // run with it.
                    p.answer("Yes");
                } else if (modal == "handed") {
                    // Yes: the first handed game is loaded; the second is
                    // offered after it.
                    p.answer("Yes");
                    Player::Message m = p.waitMessage();
                    PCOMPARE(p, m.text, instead.arg(handed, later));
                    PCOMPARE(p, mf::OnGui(p, [] { return hDlgEdit->windowTitle(); }), QString("Third Army - Axis"));
                    p.answer("Yes");
                } else {
                    // No keeps the edit; the handed game is offered next,
                    // with the same question for the edit.
                    p.answer("No");
                    if (modal == "session")
                        PCOMPARE(p, Answer(p), 0);
                    Player::Message m = p.waitMessage();
                    PCOMPARE(p, m.text, kQuestion.arg(w.game));
                    PCOMPARE(p, mf::OnGui(p, [] { return hDlgEdit->windowTitle(); }), QString("Operation Test - Axis"));
                    p.answer("Yes");
                }
                p.waitDialog("Second Front - Axis");
            }
            p.sync();
            PCOMPARE(p, mf::MessagesUp(p), 0);
            PCOMPARE(p, p.caption(), QString("Second Front - Axis"));
            p.click(IDOK);
        }, nullptr, [&] {
            // The run is over: a game handed over now is refused, so that the
            // second start runs with it itself.
            const std::string text = handed.toStdString();
            COPYDATASTRUCT data = {kOpenGameData, static_cast<DWORD>(text.size() + 1), const_cast<char*>(text.c_str())};
            if (QWidget* main = mf::MainWindow())
                afterEnd = SendMessage(main, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QCOMPARE(afterEnd, LRESULT(FALSE));
    }
};

QTEST_MAIN(TestSession)
#include "test_session.moc"
