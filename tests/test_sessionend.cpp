// The end of the session that comes as a signal: SIGTERM (the desktop's
// logout on Wayland, systemd), SIGHUP (the terminal closed) and SIGINT
// (Ctrl+C) end the whole program as the end of a session does, through its
// main window's WM_ENDSESSION: the settings written, exit code 0, whatever
// is up at the time (the main dialog, a message box, the chooser, a modal
// dialog), and a second signal while it ends changes nothing.
//
// The settings are written beside the program only when its file is called
// REDAR.EXE, so each run starts this test program again as a copy of that
// name in a fresh folder, playing one script there (SESSIONEND_SCRIPT).
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QtTest>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "files/recovery.h"
#include "mainfixture.h"
#include "programcopy.h"
#include "platform/qt/cmdline.h"
#include "platform/qt/instance.h"
#include "settings/settings.h"
#include "shell/app.h"

namespace {

QString Env(const char* name)
{
    return qEnvironmentVariable(name);
}

// ---- inside the copy ----------------------------------------------------------

// The file SESSIONEND_DIR/ready tells the test that the editor is where the
// test waits for it.
void TellReady(Player& p)
{
    QFile ready(Env("SESSIONEND_DIR") + "/ready");
    PCHECK(p, ready.open(QIODevice::WriteOnly));
}

// The game SESSIONEND_GAME loaded and an edit typed, then SESSIONEND_STATE
// brought up: "editor" (nothing more), "question" (Exit's question about
// the edit), "chooser" (Load's chooser, without the edit), "options" (the
// Options dialog).
// Then the test's signal ends the program; nothing else does.
void Edited(Player& p)
{
    p.waitDialog("Axis");
    mf::Load(p, Env("SESSIONEND_GAME"));
    const QString state = Env("SESSIONEND_STATE");
    // (Load with an edit would ask about it first.)
    if (state != "chooser")
        p.type(IDC_FUEL, "33");
    if (state == "question") {
        p.click(IDOK);
        PCOMPARE(p, p.waitMessage().caption, QString("Note"));
    } else if (state == "chooser") {
        p.click(IDC_LOAD);
        p.waitChooser();
    } else if (state == "options") {
        p.click(IDC_OPTIONS);
        p.waitDialog("Options");
    } else {
        PCOMPARE(p, state, QString("editor"));
    }
    TellReady(p);
    p.waitMs = 100000;
    p.waitDialog("never comes");
}

// The window procedure of the program "SignalLayer": its run waits in an
// event loop; WM_ENDSESSION is written to SESSIONEND_DIR/messages, and
// while it is handled two more signals come and the event loop runs on.
QEventLoop* layerRun = nullptr;
LRESULT CALLBACK LayerProc(HWND, UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_CREATE) {
        QFile ready(Env("SESSIONEND_DIR") + "/ready");
        if (!ready.open(QIODevice::WriteOnly))
            return 0;
        ready.close();
        QEventLoop loop;
        layerRun = &loop;
        loop.exec();
    } else if (msg == WM_ENDSESSION) {
        QFile messages(Env("SESSIONEND_DIR") + "/messages");
        if (messages.open(QIODevice::Append))
            messages.write(QByteArray("WM_ENDSESSION ") + QByteArray::number(qulonglong(wParam)) + '\n');
        messages.close();
        std::raise(SIGTERM);
        std::raise(SIGINT);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    return 0;
}

int PlayLayer(QApplication& app)
{
    WNDCLASS cls = {};
    cls.lpfnWndProc = LayerProc;
    cls.hInstance = &app;
    cls.lpszClassName = "SignalLayer";
    RegisterClass(&cls);
    CreateWindow("SignalLayer", "SignalLayer", 0, 0, 0, 1, 1, nullptr, nullptr, &app, nullptr);
    // The run ended without the end of the session.
    return 3;
}

int PlayScript(QApplication& app, int argc, char** argv)
{
    if (Env("SESSIONEND_SCRIPT") == "layer")
        return PlayLayer(app);
    const int code = mf::RunAsTheProgram(app, argc, argv, Edited, 200000);
    // Ended by the script's own end, not by a signal.
    return code == 0 ? 4 : code;
}

// ---- the test's side -----------------------------------------------------------

using Install = mf::ProgramCopy;

Install MakeInstall()
{
    return mf::MakeProgramCopy();
}

// The file that keeps the edits of the game at path for the copy in.
SystemPath KeptFileIn(const Install& in, const QString& path)
{
    const SystemPath folder = RecoveryFolderFor(qPrintable(in.prog + "/REDAR.EXE"));
    return SystemPath{folder.name + KeptFileName(qPrintable(path))};
}

// Starts the copy with script and the environment env, as a desktop starts
// a program: none of the signals ignored, whatever this test was started
// with, except the signal ignored (as nohup ignores SIGHUP). The running
// editors' socket goes into the test's folder.
void Start(QProcess& proc, const Install& in, const QString& script, const QStringList& env = {},
           int ignored = 0)
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("SESSIONEND_SCRIPT", script);
    e.insert("SESSIONEND_DIR", in.root);
    e.insert("SESSIONEND_GAME", in.game);
    e.insert("TMPDIR", in.root);
    e.remove("XDG_RUNTIME_DIR");
    // The program ends in ExitProcess, as the system would end it: what the
    // window system holds is never given back, which a leak check (the
    // sanitizer build) would take for leaks.
    QString sanitizer = e.value("ASAN_OPTIONS");
    e.insert("ASAN_OPTIONS", sanitizer + (sanitizer.isEmpty() ? "" : ":") + "detect_leaks=0");
    for (const QString& kv : env)
        e.insert(kv.section('=', 0, 0), kv.section('=', 1));
    proc.setProcessEnvironment(e);
    proc.setWorkingDirectory(in.prog);
    proc.setChildProcessModifier([ignored] {
        for (int sig : {SIGTERM, SIGHUP, SIGINT})
            std::signal(sig, sig == ignored ? SIG_IGN : SIG_DFL);
    });
    proc.start(in.prog + "/REDAR.EXE", QStringList{});
    proc.waitForStarted();
}

// Until the copy has told it is ready; the failure text, empty once it has.
QString WaitReady(QProcess& proc, const Install& in)
{
    const QString ready = in.root + "/ready";
    if (!QTest::qWaitFor([&] { return QFile::exists(ready) || proc.state() != QProcess::Running; }, 60000))
        return "the editor did not get ready";
    if (proc.state() != QProcess::Running)
        return "the editor ended before it was ready: " + QString::fromLocal8Bit(proc.readAllStandardError());
    return QString();
}

// Until the copy has ended; the failure text, empty when it ended by itself
// with exit code 0.
QString WaitEnded(QProcess& proc)
{
    if (!proc.waitForFinished(60000)) {
        proc.kill();
        proc.waitForFinished();
        return "the editor did not end";
    }
    const QString err = QString::fromLocal8Bit(proc.readAllStandardError());
    if (proc.exitStatus() != QProcess::NormalExit)
        return "the editor was ended by the signal: " + err;
    if (proc.exitCode() != 0)
        return QString("exit code %1: %2").arg(proc.exitCode()).arg(err);
    return QString();
}

// Whether the running program catches sig, or ignores it, as its line of
// /proc/<pid>/status (SigCgt, SigIgn) says.
bool InMask(const QProcess& proc, const char* line, int sig)
{
    QFile status(QString("/proc/%1/status").arg(proc.processId()));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& l : status.readAll().split('\n')) {
        if (l.startsWith(QByteArray(line) + ':'))
            return (l.mid(int(std::strlen(line)) + 1).trimmed().toULongLong(nullptr, 16) >> (sig - 1)) & 1;
    }
    return false;
}

void Signal(const QProcess& proc, int sig)
{
    ::kill(static_cast<pid_t>(proc.processId()), sig);
}

} // namespace

class TestSessionEnd : public QObject {
    Q_OBJECT

private slots:
    // Each signal, with an edit typed and whatever is up: the program ends
    // with 0, the settings of this run written (the folder of the game
    // loaded is remembered), and the game on disk untouched.
    void signalEndsTheEditor_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QList<int>>("sent");
        QTest::newRow("SIGTERM, main dialog") << "editor" << QList<int>{SIGTERM};
        QTest::newRow("SIGHUP, main dialog") << "editor" << QList<int>{SIGHUP};
        QTest::newRow("SIGINT, main dialog") << "editor" << QList<int>{SIGINT};
        QTest::newRow("SIGTERM, question") << "question" << QList<int>{SIGTERM};
        QTest::newRow("SIGHUP, question") << "question" << QList<int>{SIGHUP};
        QTest::newRow("SIGINT, question") << "question" << QList<int>{SIGINT};
        QTest::newRow("SIGTERM, chooser") << "chooser" << QList<int>{SIGTERM};
        QTest::newRow("SIGTERM, Options") << "options" << QList<int>{SIGTERM};
        QTest::newRow("three signals at once") << "question" << QList<int>{SIGTERM, SIGHUP, SIGINT};
    }
    void signalEndsTheEditor()
    {
        QFETCH(QString, state);
        QFETCH(QList<int>, sent);
        const Install in = MakeInstall();
        const std::vector<uint8_t> game = testenv::readFile(in.game);
        QProcess editor;
        Start(editor, in, "edited", {"SESSIONEND_STATE=" + state});
        const QString notReady = WaitReady(editor, in);
        QVERIFY2(notReady.isEmpty(), qPrintable(notReady));
        // What the start read is gone: only the end can write it again.
        QVERIFY(QFile::remove(in.ini()));
        for (int sig : sent)
            Signal(editor, sig);
        const QString err = WaitEnded(editor);
        QVERIFY2(err.isEmpty(), qPrintable(err));

        ClearSettings();
        QVERIFY(LoadIniFrom(qPrintable(in.ini())));
        QCOMPARE(QString::fromLocal8Bit(szEqpName), in.root + "/ZEVOZIDI.EQP");
        QCOMPARE(QDir::cleanPath(QString::fromLocal8Bit(szDirName)), in.root);
        ClearSettings();
        QVERIFY(testenv::readFile(in.game) == game);

        // The edit was typed just before the signal, sooner than the keeping
        // would have written it by itself: the end wrote it, and a later run
        // finds it. (Load's chooser was brought up without an edit.)
        KeptEdits kept;
        const SystemPath keptFile = KeptFileIn(in, in.game);
        if (state == "chooser") {
            QCOMPARE(ReadKept(keptFile, qPrintable(in.game), &kept), KeptFound::None);
        } else {
            QCOMPARE(ReadKept(keptFile, qPrintable(in.game), &kept), KeptFound::Sound);
            QCOMPARE(QString::fromStdString(kept.boxes[IDC_FUEL - IDC_EXPERIENCE]), QString("33"));
            QCOMPARE(kept.image.size(), game.size());
        }
    }

    // A signal ignored when the editor was started (SIGHUP under nohup, a
    // background job of a script) stays ignored; the others end it.
    void ignoredAtStartStaysIgnored_data()
    {
        QTest::addColumn<int>("ignored");
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void ignoredAtStartStaysIgnored()
    {
        QFETCH(int, ignored);
        const Install in = MakeInstall();
        QProcess editor;
        Start(editor, in, "edited", {"SESSIONEND_STATE=editor"}, ignored);
        const QString notReady = WaitReady(editor, in);
        QVERIFY2(notReady.isEmpty(), qPrintable(notReady));
        for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
            QCOMPARE(InMask(editor, "SigIgn", sig), sig == ignored);
            QCOMPARE(InMask(editor, "SigCgt", sig), sig != ignored);
        }
        Signal(editor, SIGTERM);
        const QString err = WaitEnded(editor);
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }

    // The main window is told once: signals that come while it handles
    // WM_ENDSESSION (an event loop running in it) change nothing, and the
    // program ends with 0 once it returns, as Windows ends it then.
    void secondSignalWhileEnding()
    {
        const Install in = MakeInstall();
        QProcess layer;
        Start(layer, in, "layer");
        const QString notReady = WaitReady(layer, in);
        QVERIFY2(notReady.isEmpty(), qPrintable(notReady));
        Signal(layer, SIGHUP);
        const QString err = WaitEnded(layer);
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QFile messages(in.root + "/messages");
        QVERIFY(messages.open(QIODevice::ReadOnly));
        QCOMPARE(messages.readAll(), QByteArray("WM_ENDSESSION 1\n"));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("SESSIONEND_SCRIPT"))
        return PlayScript(app, argc, argv);
    TestSessionEnd test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_sessionend.moc"
