// Edits kept on disk as they are made, and offered back: the main dialog's
// keeping (a second after the last change, by the keeper's clock, which the
// tests set), the file going at Save, at a discard and at Exit, the question
// when the game is opened again, a file that cannot be used set aside, and
// the whole program killed and started again.
//
// The whole-program runs start this test program again as a copy named
// REDAR.EXE in a fresh program folder, playing one script there
// (RECOVERY_SCRIPT) against the real WINMAIN.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <map>
#include <QtTest>
#include <csignal>
#include <sys/stat.h>

#include "editor/keep.h"
#include "files/recovery.h"
#include "mainfixture.h"
#include "programcopy.h"
#include "platform/qt/cmdline.h"
#include "platform/qt/instance.h"
#include "platform/qt/session.h"

namespace {

QString Env(const char* name)
{
    return qEnvironmentVariable(name);
}

// ---- the keeper's clock ------------------------------------------------------

uint64_t g_now = 0;
uint64_t Now()
{
    return g_now;
}

// Edits are kept in dir/recovery/, by the tests' clock at 0.
SystemPath KeepIn(const QString& dir)
{
    ResetKeeper();
    g_now = 0;
    KeepClock = Now;
    const SystemPath folder{(dir + "/recovery/").toStdString()};
    KeepEditsIn(folder);
    return folder;
}

// The clock stands at ms from now on.
void At(Player& p, uint64_t ms)
{
    p.onGui([ms] { g_now = ms; });
}
// The keeping timer's tick at ms.
void Tick(Player& p, uint64_t ms)
{
    p.onGui([ms] {
        g_now = ms;
        if (hDlgEdit)
            SendMessage(hDlgEdit, WM_TIMER, kKeepTimer, 0);
    });
}
// The same, queued: for a tick that brings up a message box.
void PostTick(uint64_t ms)
{
    QMetaObject::invokeMethod(qApp, [ms] {
        g_now = ms;
        if (hDlgEdit)
            SendMessage(hDlgEdit, WM_TIMER, kKeepTimer, 0);
    }, Qt::QueuedConnection);
}
unsigned Writes(Player& p)
{
    return mf::OnGui(p, [] { return KeptWrites(); });
}
// Whether the main dialog's keeping timer runs (in the layer).
bool TimerRuns(Player& p)
{
    return mf::OnGui(p, [] {
        auto* t = hDlgEdit ? hDlgEdit->findChild<QTimer*>(QStringLiteral("WM_TIMER %1").arg(kKeepTimer)) : nullptr;
        return t && t->isActive();
    });
}

QString KeptFile(const QString& game)
{
    return QString::fromStdString(KeptEditsFile(mf::Local(game).c_str()).name);
}

KeptFound Read(const QString& game, KeptEdits* kept)
{
    return ReadKept(KeptEditsFile(mf::Local(game).c_str()), mf::Local(game).c_str(), kept);
}

// Edits kept for the game: on the Allies side, unit row 1 selected, its
// Fuel typed 33, and kept by a tick a second later. The file is then
// copied aside (as a kill would leave it) and the dialog left with its
// edits discarded; the copy is put back. The dialog's state to expect.
void KeepAndCrash(const mf::World& w)
{
    const QString err = mf::RunEditor([&](Player& p) {
        p.waitDialog("Axis");
        mf::Load(p, w.game);
        p.click(IDC_SIDE);
        p.waitDialog("Operation Test - Allies");
        p.select(IDC_UNITS, 1);
        p.sync();
        At(p, 100);
        p.type(IDC_FUEL, "33");
        Tick(p, 1100);
        PCOMPARE(p, Writes(p), 1u);
        PCHECK(p, QFile::copy(KeptFile(w.game), KeptFile(w.game) + ".crash"));
        p.click(IDOK);
        p.waitMessage();
        p.answer("Yes");
    });
    QVERIFY2(err.isEmpty(), qPrintable(err));
    QVERIFY(!QFile::exists(KeptFile(w.game)));
    QVERIFY(QFile::rename(KeptFile(w.game) + ".crash", KeptFile(w.game)));
    // A new run starts on the Axis side.
    ResetEditorState();
}

// Only Load offers the kept edits: the start no longer knows their game.
void ForgetLastGame(const mf::World& w)
{
    QVERIFY(QFile::remove(w.dir + "/recovery/last"));
}

QStringList Expected(const mf::Row& r, const QString& fuel)
{
    QStringList s = mf::Boxes(r);
    s[2] = fuel;
    return s;
}

QString Question(const QString& game, bool changed)
{
    QString text = game + "\nhas edits that were kept on ";
    Q_UNUSED(changed);
    return text;
}

const QString kChanged = QStringLiteral(
    "\nThe game on disk has changed since those edits began: Save will ask before it overwrites it.\n\nRestore them?");

// ---- the whole program, as a copy named REDAR.EXE ----------------------------

void TellReady(Player& p)
{
    QFile ready(Env("RECOVERY_DIR") + "/ready");
    PCHECK(p, ready.open(QIODevice::WriteOnly));
}

// Started with the game: Fuel of the first unit typed; then it waits to be killed.
void EditAndWait(Player& p)
{
    p.waitDialog("Operation Test - Axis");
    p.type(IDC_FUEL, "33");
    TellReady(p);
    p.waitMs = 60000;
    p.waitDialog("never comes");
}

// Started with the game: Fuel typed, and at once the session ends.
void EditAndEndSession(Player& p)
{
    p.waitDialog("Operation Test - Axis");
    p.type(IDC_FUEL, "44");
    p.onGui([] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(szApp))
                PostMessage(w, WM_ENDSESSION, TRUE, 0);
    });
    p.waitDialog("never comes");
}

// Started without a game after a kill: the edit is offered, restored on
// Yes and shown as unsaved; Exit asks, and Yes discards it.
void Restored(Player& p)
{
    const Player::Message m = p.waitMessage();
    PCOMPARE(p, m.caption, QString("Note"));
    PCHECK(p, m.text.startsWith(Env("RECOVERY_GAME") + "\nhas edits that were kept on "));
    PCHECK(p, m.text.endsWith(" and never saved.\n\nRestore them?"));
    PCOMPARE(p, m.defaultButton, QString("Yes"));
    p.answer("Yes");
    p.waitDialog("Operation Test - Axis");
    QStringList expected = mf::Boxes(mf::Axis(0));
    expected[2] = "33";
    PCOMPARE(p, mf::Shown(p), expected);
    PCOMPARE(p, mf::OnGui(p, [] { return EditsPending(hDlgEdit); }), 1);
    p.click(IDOK);
    const Player::Message asked = p.waitMessage();
    PCHECK(p, asked.text.contains("has changes that are not saved."));
    p.answer("Yes");
}

int PlayScript(QApplication& app, int argc, char** argv)
{
    const QString name = Env("RECOVERY_SCRIPT");
    std::function<void(Player&)> script;
    if (name == "edit")
        script = EditAndWait;
    else if (name == "end-session")
        script = EditAndEndSession;
    else if (name == "restored")
        script = Restored;
    if (!script) {
        std::fprintf(stderr, "SCRIPT FAILED: no script \"%s\"\n", qPrintable(name));
        return 99;
    }
    return mf::RunAsTheProgram(app, argc, argv, script);
}

// The copy of the program, and the file that keeps the edits of its game.
struct Install : mf::ProgramCopy {
    QString kept() const
    {
        return prog + "/recovery/" + QString::fromStdString(KeptFileName(mf::Local(game).c_str()));
    }
};

Install MakeInstall()
{
    return Install{mf::MakeProgramCopy()};
}

void Start(QProcess& proc, const Install& in, const QString& script, const QStringList& args = {})
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("RECOVERY_SCRIPT", script);
    e.insert("RECOVERY_DIR", in.root);
    e.insert("RECOVERY_GAME", in.game);
    // The running editor's socket and lock go into the test's folder.
    e.insert("TMPDIR", in.root);
    e.remove("XDG_RUNTIME_DIR");
    // A session's end ends the program at once (ExitProcess), without the
    // teardown of Qt: what the libraries under it hold then is no leak.
    if (script == "end-session")
        e.insert("ASAN_OPTIONS", e.value("ASAN_OPTIONS") + (e.value("ASAN_OPTIONS").isEmpty() ? "" : ":") + "detect_leaks=0");
    proc.setProcessEnvironment(e);
    proc.setWorkingDirectory(in.prog);
    proc.start(in.prog + "/REDAR.EXE", args);
}

// Runs the copy to its end; the failure text, empty when it ended with 0.
QString RunToEnd(const Install& in, const QString& script, const QStringList& args = {})
{
    QProcess proc;
    Start(proc, in, script, args);
    if (!proc.waitForFinished(60000)) {
        proc.kill();
        proc.waitForFinished();
        return "the program did not end";
    }
    const QString out = QString::fromLocal8Bit(proc.readAllStandardError());
    if (proc.exitStatus() != QProcess::NormalExit)
        return "the program crashed: " + out;
    if (proc.exitCode() != 0)
        return QString("exit code %1: %2").arg(proc.exitCode()).arg(out);
    return QString();
}

// A dialog that only counts its timers' ticks, by id.
std::map<UINT_PTR, int> g_ticks;
INT_PTR CALLBACK TICKDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_TIMER)
        ++g_ticks[wParam];
    if (msg == WM_COMMAND && LOWORD(wParam) == IDCANCEL)
        EndDialog(dlg, 0);
    return msg == WM_INITDIALOG || msg == WM_TIMER;
}
void CountTick(HWND, UINT msg, UINT_PTR id, DWORD)
{
    if (msg == WM_TIMER)
        g_ticks[id + 100] += 1;
}

} // namespace

class TestRecovery : public QObject {
    Q_OBJECT

private slots:
    void init() { ResetKeeper(); }
    void cleanup() { ResetKeeper(); }

    // Typing faster than once a second keeps nothing; a second after the
    // last change the edits are kept, once; the timer of the layer runs
    // for it. The file holds the game's path, the facts of the game as
    // loaded, the image, the boxes and the side and unit shown.
    void keptASecondAfterTheLastChange()
    {
        const mf::World w = mf::Fresh();
        KeepIn(w.dir);
        const std::vector<uint8_t> game = testenv::readFile(w.game);
        const QString err = mf::RunEditor([&](Player& p) {
            p.waitDialog("Axis");
            mf::Load(p, w.game);
            PCHECK(p, !TimerRuns(p));
            At(p, 0);
            p.type(IDC_FUEL, "2");
            PCHECK(p, TimerRuns(p));
            At(p, 600);
            p.type(IDC_FUEL, "23");
            Tick(p, 1000);
            At(p, 1500);
            p.type(IDC_FUEL, "234");
            Tick(p, 2000);
            Tick(p, 2499);
            PCOMPARE(p, Writes(p), 0u);
            PCHECK(p, !QFile::exists(KeptFile(w.game)));
            Tick(p, 2500);
            PCOMPARE(p, Writes(p), 1u);
            PCHECK(p, !TimerRuns(p));
            // Nothing changed since: nothing more is written.
            Tick(p, 4000);
            PCOMPARE(p, Writes(p), 1u);
            // A change right after a write waits its own second.
            At(p, 4100);
            p.type(IDC_PRESTIGE, "1300");
            Tick(p, 4600);
            PCOMPARE(p, Writes(p), 1u);
            Tick(p, 5100);
            PCOMPARE(p, Writes(p), 2u);

            KeptEdits kept;
            PCOMPARE(p, int(Read(w.game, &kept)), int(KeptFound::Sound));
            PCOMPARE(p, QString::fromStdString(kept.path), w.game);
            PCOMPARE(p, kept.began.size, int64_t(game.size()));
            PCOMPARE(p, QString::number(kept.began.hash), QString::number(ContentHash(game.data(), game.size())));
            PCHECK(p, kept.image == testenv::image(p));
            PCOMPARE(p, QString::fromStdString(kept.boxes[2]), QString("234"));
            PCOMPARE(p, QString::fromStdString(kept.boxes[8]), QString("1300"));
            PCOMPARE(p, int(kept.axis), 1);
            PCOMPARE(p, int(kept.unit), 0);
            PCHECK(p, std::abs(kept.keptAt - int64_t(std::time(nullptr))) < 600);
            p.click(IDOK);
            p.waitMessage();
            p.answer("No");
            PCHECK(p, QFile::exists(KeptFile(w.game)));
            p.click(IDOK);
            p.waitMessage();
            p.answer("Yes");
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QCOMPARE(testenv::readFile(w.game), game);
    }

    // The layer's timers as Windows keeps them: WM_TIMER with the id to the
    // window's procedure (or the TIMERPROC given) until KillTimer; a timer
    // set anew with the same id starts its time again; a kill of a timer
    // that is not there fails.
    void layerTimers()
    {
        g_ticks.clear();
        HWND dlg = nullptr;
        const QString err = mf::Run([] { DialogBox(nullptr, "New", nullptr, TICKDLGPROC); }, [&](Player& p) {
            p.waitDialog("New Installation or missing \"ini\" file");
            p.onGui([&] {
                dlg = QApplication::activeModalWidget();
                SetTimer(dlg, 7, 10, nullptr);
                SetTimer(dlg, 8, 10, CountTick);
            });
            auto ticks = [&](UINT_PTR id) { return mf::OnGui(p, [id] { return g_ticks[id]; }); };
            for (int i = 0; i < 1000 && (ticks(7) < 3 || ticks(108) < 3); ++i)
                QThread::msleep(5);
            PCHECK(p, ticks(7) >= 3);
            PCHECK(p, ticks(108) >= 3);
            PCOMPARE(p, ticks(8), 0);
            PCOMPARE(p, mf::OnGui(p, [&] { return KillTimer(dlg, 7); }), TRUE);
            PCOMPARE(p, mf::OnGui(p, [&] { return KillTimer(dlg, 7); }), FALSE);
            // Set anew: an hour from now.
            p.onGui([&] { SetTimer(dlg, 8, 3600000, CountTick); });
            const int killed = ticks(7), renewed = ticks(108);
            for (int i = 0; i < 10; ++i) {
                QThread::msleep(10);
                p.sync();
            }
            PCOMPARE(p, ticks(7), killed);
            PCOMPARE(p, ticks(108), renewed);
            p.click(IDCANCEL);
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }

    // The file goes once the edits are saved or discarded, and at an Exit
    // with nothing unsaved (the edit typed back); it stays when the
    // unsaved-changes question is answered No.
    void fileGoes_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Save") << "save";
        QTest::newRow("Exit, discarded") << "exit-yes";
        QTest::newRow("Load of another game, discarded") << "load-yes";
        QTest::newRow("Exit with the edit typed back") << "typed-back";
    }
    void fileGoes()
    {
        QFETCH(QString, how);
        const mf::World w = mf::Fresh();
        KeepIn(w.dir);
        const QString other = testenv::writeFile(w.dir, "other.sv1", gen::MakeGame(mf::Game(9)));
        const QString err = mf::RunEditor([&](Player& p) {
            p.waitDialog("Axis");
            mf::Load(p, w.game);
            p.type(IDC_FUEL, "33");
            Tick(p, 1000);
            PCHECK(p, QFile::exists(KeptFile(w.game)));
            if (how == "save") {
                p.click(IDC_SAVE);
                p.sync();
                PCHECK(p, !QFile::exists(KeptFile(w.game)));
                p.click(IDOK);
                return;
            }
            if (how == "typed-back") {
                At(p, 1500);
                p.type(IDC_FUEL, QString::number(mf::Axis(0).fuel));
                p.click(IDOK);
                return;
            }
            p.click(how == "exit-yes" ? int(IDOK) : int(IDC_LOAD));
            p.waitMessage();
            p.answer("No");
            PCHECK(p, QFile::exists(KeptFile(w.game)));
            p.click(how == "exit-yes" ? int(IDOK) : int(IDC_LOAD));
            p.waitMessage();
            p.answer("Yes");
            if (how == "load-yes") {
                p.choose(other);
                p.waitDialog("Operation Test - Axis");
                PCHECK(p, !QFile::exists(KeptFile(w.game)));
                p.click(IDOK);
            }
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QVERIFY(!QFile::exists(KeptFile(w.game)));
    }

    // Opened again, by Load or at the start (the last game), the kept edits
    // are offered: caption "Note", Yes the default. Yes shows them as they
    // were, unsaved, with the game on disk untouched until Save; No
    // discards them.
    void offeredBack_data()
    {
        QTest::addColumn<bool>("atStart");
        QTest::addColumn<bool>("yes");
        QTest::newRow("Load, Yes") << false << true;
        QTest::newRow("Load, No") << false << false;
        QTest::newRow("start, Yes") << true << true;
        QTest::newRow("start, No") << true << false;
    }
    void offeredBack()
    {
        QFETCH(bool, atStart);
        QFETCH(bool, yes);
        const mf::World w = mf::Fresh();
        KeepIn(w.dir);
        KeepAndCrash(w);
        KeepIn(w.dir);
        if (!atStart)
            ForgetLastGame(w);
        const std::vector<uint8_t> game = testenv::readFile(w.game);
        const uint32_t fuel = mf::Rec(mf::Allies(1)) + U_FUEL;
        const QString err = mf::RunEditor([&](Player& p) {
            // At the start the question comes as soon as the dialog is up.
            if (!atStart) {
                p.waitDialog("Axis");
                p.click(IDC_LOAD);
                p.choose(w.game);
            }
            const Player::Message m = p.waitMessage();
            PCOMPARE(p, m.caption, QString("Note"));
            PCHECK(p, m.text.startsWith(Question(w.game, false)));
            PCHECK(p, m.text.endsWith(" and never saved.\n\nRestore them?"));
            PCOMPARE(p, m.buttons, QStringList({"Yes", "No"}));
            PCOMPARE(p, m.defaultButton, QString("Yes"));
            PCHECK(p, m.exclamation);
            p.answer(yes ? "Yes" : "No");
            if (!yes) {
                if (atStart) {
                    p.waitDialog("Axis");
                    PCOMPARE(p, mf::OnGui(p, [] { return LOAD; }), 0);
                } else {
                    p.waitDialog("Operation Test - Axis");
                    PCOMPARE(p, mf::Shown(p), mf::Boxes(mf::Axis(0)));
                }
                PCHECK(p, !QFile::exists(KeptFile(w.game)));
                p.click(IDOK);
                return;
            }
            p.waitDialog("Operation Test - Allies");
            PCOMPARE(p, p.current(IDC_UNITS), 1);
            PCOMPARE(p, mf::Shown(p), Expected(mf::Allies(1), "33"));
            PCOMPARE(p, p.text(IDC_SIDE), QString("Axis >>"));
            PCOMPARE(p, mf::OnGui(p, [] { return EditsPending(hDlgEdit); }), 1);
            PCHECK(p, testenv::readFile(w.game) == game);
            PCHECK(p, QFile::exists(KeptFile(w.game)));
            p.click(IDC_SAVE);
            p.sync();
            PCOMPARE(p, int(testenv::readFile(w.game)[fuel]), 33);
            PCHECK(p, !QFile::exists(KeptFile(w.game)));
            p.click(IDOK);
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        if (!yes)
            QCOMPARE(testenv::readFile(w.game), game);
    }

    // The game on disk changed since the edits began: the question says
    // so, and Save of the restored edits asks as for a game changed on disk.
    void changedOnDisk()
    {
        const mf::World w = mf::Fresh();
        KeepIn(w.dir);
        KeepAndCrash(w);
        KeepIn(w.dir);
        ForgetLastGame(w);
        std::vector<uint8_t> game = testenv::readFile(w.game);
        const uint32_t prestige = mf::AxisPrestigeAt();
        game[prestige] ^= 0x01;
        testenv::writeFile(w.dir, "game.sv1", game);
        const QString err = mf::RunEditor([&](Player& p) {
            p.waitDialog("Axis");
            p.click(IDC_LOAD);
            p.choose(w.game);
            const Player::Message m = p.waitMessage();
            PCHECK(p, m.text.startsWith(Question(w.game, true)));
            PCHECK(p, m.text.endsWith(" and never saved." + kChanged));
            p.answer("Yes");
            p.waitDialog("Operation Test - Allies");
            p.click(IDC_SAVE);
            const Player::Message asked = p.waitMessage();
            PCOMPARE(p, asked.text,
                     w.game + "\nhas changed on disk since it was loaded.\n\nOverwrite it with the edited game?");
            p.answer("No");
            PCHECK(p, testenv::readFile(w.game) == game);
            p.click(IDC_SAVE);
            p.waitMessage();
            p.answer("Yes");
            p.sync();
            PCOMPARE(p, int(testenv::readFile(w.game)[mf::Rec(mf::Allies(1)) + U_FUEL]), 33);
            p.click(IDOK);
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }

    // A file that cannot be used is never offered: set aside as .bad, with
    // a message naming both, and the game is shown as it is on disk.
    void setAside_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("why");
        QTest::newRow("a byte of the image changed") << "flip" << "the file that holds them is damaged.";
        QTest::newRow("cut short") << "cut" << "the file that holds them is damaged.";
        QTest::newRow("another version") << "version" << "the file that holds them is damaged.";
        QTest::newRow("empty") << "empty" << "the file that holds them is damaged.";
        QTest::newRow("a folder") << "folder" << "the file that holds them cannot be read.";
        QTest::newRow("a game of another size") << "size" << "they were made to a game of another size.";
    }
    void setAside()
    {
        QFETCH(QString, fault);
        QFETCH(QString, why);
        mf::World w = mf::Fresh();
        KeepIn(w.dir);
        KeepAndCrash(w);
        KeepIn(w.dir);
        ForgetLastGame(w);
        const QString file = KeptFile(w.game);
        std::vector<uint8_t> bytes = testenv::readFile(file);
        if (fault == "flip")
            bytes[bytes.size() - 100] ^= 0x40;
        else if (fault == "cut")
            bytes.resize(bytes.size() - 1);
        else if (fault == "version")
            bytes[8] = 2;
        else if (fault == "empty")
            bytes.clear();
        if (fault == "folder") {
            QVERIFY(QFile::remove(file));
            QVERIFY(QDir().mkpath(file));
        } else if (fault == "size") {
            gen::GameOptions g = mf::Game();
            g.size = mf::kSize + 100;
            testenv::writeFile(w.dir, "game.sv1", gen::MakeGame(g));
        } else {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        }
        const std::vector<uint8_t> game = testenv::readFile(w.game);
        const QString err = mf::RunEditor([&](Player& p) {
            p.waitDialog("Axis");
            p.click(IDC_LOAD);
            p.choose(w.game);
            const Player::Message m = p.waitMessage();
            PCOMPARE(p, m.caption, QString("Error"));
            PCOMPARE(p, m.text, "The edits kept for\n" + w.game + "\ncannot be restored: " + why
                                    + "\n\nThe file that held them is set aside as\n" + file + ".bad.");
            p.answer("OK");
            p.waitDialog("Operation Test - Axis");
            PCOMPARE(p, mf::Shown(p), mf::Boxes(mf::Axis(0)));
            PCOMPARE(p, mf::OnGui(p, [] { return EditsPending(hDlgEdit); }), 0);
            PCHECK(p, testenv::image(p) == game);
            p.click(IDOK);
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QVERIFY(!QFileInfo::exists(file));
        QVERIFY(QFileInfo::exists(file + ".bad"));
    }

    // A file that cannot be written is told once a run; editing goes on.
    void cannotWriteToldOnce()
    {
        const mf::World w = mf::Fresh();
        KeepIn(w.dir);
        // A file stands where the folder would be made.
        testenv::writeFile(w.dir, "recovery", {1});
        const QString err = mf::RunEditor([&](Player& p) {
            p.waitDialog("Axis");
            mf::Load(p, w.game);
            p.type(IDC_FUEL, "33");
            PostTick(1000);
            const Player::Message m = p.waitMessage();
            PCOMPARE(p, m.caption, QString("Error"));
            PCOMPARE(p, m.text, "Cannot keep the edits in\n" + w.dir + "/recovery/" + QFileInfo(KeptFile(w.game)).fileName()
                                    + ":\nA folder or other non-file stands in its place.\n\n"
                                      "Editing goes on; until Save the edits are only in the editor.");
            p.answer("OK");
            p.waitDialog("Operation Test - Axis");
            At(p, 2000);
            p.type(IDC_FUEL, "34");
            Tick(p, 3000);
            PCOMPARE(p, mf::MessagesUp(p), 0);
            PCOMPARE(p, p.text(IDC_FUEL), QString("34"));
            PCOMPARE(p, Writes(p), 0u);
            p.click(IDC_SAVE);
            p.sync();
            p.click(IDOK);
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QCOMPARE(int(testenv::readFile(w.game)[mf::Rec(mf::Axis(0)) + U_FUEL]), 34);
    }

    // The whole program killed (SIGKILL) once its edit is kept: started
    // again, it offers the edit at the start and shows it after Yes.
    void killedAndStartedAgain()
    {
        const Install in = MakeInstall();
        QProcess running;
        Start(running, in, "edit", {in.game});
        QVERIFY(running.waitForStarted(20000));
        // Kept about a second after the edit: waited for, not slept.
        (void)QTest::qWaitFor([&] { return QFile::exists(in.kept()) || running.state() != QProcess::Running; }, 30000);
        QVERIFY2(running.state() == QProcess::Running,
                 qPrintable(QString("ended with %1: %2").arg(running.exitCode()).arg(QString::fromLocal8Bit(running.readAllStandardError()))));
        QVERIFY2(QFile::exists(in.kept()), "no edits kept within 30 s");
        ::kill(static_cast<pid_t>(running.processId()), SIGKILL);
        QVERIFY(running.waitForFinished(20000));
        QCOMPARE(running.exitStatus(), QProcess::CrashExit);
        QVERIFY(QFile::exists(in.kept()));
        const QString err = RunToEnd(in, "restored");
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QVERIFY(!QFile::exists(in.kept()));
        QCOMPARE(int(testenv::readFile(in.game)[mf::Rec(mf::Axis(0)) + U_FUEL]), mf::Axis(0).fuel);
    }

    // The session ends (WM_ENDSESSION TRUE) at once after an edit: the
    // edit is kept before the program ends with 0.
    void sessionEndKeepsThePendingEdit()
    {
        const Install in = MakeInstall();
        const QString err = RunToEnd(in, "end-session", {in.game});
        QVERIFY2(err.isEmpty(), qPrintable(err));
        KeptEdits kept;
        KeepEditsIn(SystemPath{(in.prog + "/recovery/").toStdString()});
        QCOMPARE(int(Read(in.game, &kept)), int(KeptFound::Sound));
        QCOMPARE(QString::fromStdString(kept.boxes[2]), QString("44"));
    }

    // While edits are unsaved the main window holds the session's end, with
    // the game's name as the reason, before anyone asks; withdrawn once
    // they are saved or typed back.
    void sessionHeldWhileUnsaved()
    {
        const mf::World w = mf::Fresh();
        ClearSettings();
        std::snprintf(szEqpName, sizeof szEqpName, "%s", mf::Local(w.eqp).c_str());
        DefMax();
        QVERIFY(SaveIniFor(mf::Local(w.dir + "/REDAR.EXE").c_str()));
        ClearSettings();
        const QString was = QDir::currentPath();
        QVERIFY(QDir::setCurrent(w.dir));
        auto reason = [](Player& p) { return mf::OnGui(p, [] { return QString::fromStdString(EndSessionBlockReason()); }); };
        const QString err = mf::Run([] { WINMAIN(qApp, nullptr, "", 1); }, [&](Player& p) {
            p.waitDialog("Axis");
            mf::Load(p, w.game);
            PCOMPARE(p, reason(p), QString());
            p.type(IDC_FUEL, "33");
            PCOMPARE(p, reason(p), QString("Unsaved edits in game.sv1"));
            p.type(IDC_FUEL, QString::number(mf::Axis(0).fuel));
            PCOMPARE(p, reason(p), QString());
            p.type(IDC_FUEL, "34");
            PCOMPARE(p, reason(p), QString("Unsaved edits in game.sv1"));
            p.click(IDC_SAVE);
            p.sync();
            PCOMPARE(p, reason(p), QString());
            p.click(IDOK);
        });
        QDir::setCurrent(was);
        for (QWidget* win : QApplication::topLevelWidgets())
            if (win->objectName() == QLatin1String(szApp))
                delete win;
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("RECOVERY_SCRIPT"))
        return PlayScript(app, argc, argv);
    TestRecovery test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_recovery.moc"
