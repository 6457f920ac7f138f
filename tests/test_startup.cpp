// Start-up as a whole: settings, the setup dialogs, the catalogue, the main
// editor and the settings file written at the end.
//
// The settings file is written beside the program only when the program's
// own file is called REDAR.EXE, so each start runs this test program again
// as a copy of that name in a fresh folder, playing one script there
// (STARTUP_SCRIPT) against the real WINMAIN. The second-instance check runs
// the real program twice.
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QIcon>
#include <QProcess>
#include <QThread>
#include <QtTest>
#include <QRegularExpression>
#include <QCryptographicHash>
#include <QStandardPaths>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "mainfixture.h"
#include "programcopy.h"
#include "text/cp1252.h"
#include "platform/qt/cmdline.h"
#include "platform/qt/instance.h"
#include "platform/pathtext.h"
#include "files/savegame.h"
#include "settings/settings.h"
#include "shell/app.h"

namespace {

const QString kNewCaption = QStringLiteral("New Installation or missing \"ini\" file");
const QString kUnableCaption = QStringLiteral("Unable to open zevozidi.eqp");

QString Env(const char* name)
{
    return qEnvironmentVariable(name);
}

// ---- the scripts, played inside the copy -----------------------------------

// STARTUP_BROWSE: the files (in STARTUP_DIR) browsed one after the other in
// the New Installation dialog; STARTUP_ACCEPT: whether Ok then leads on.
void NewInstallation(Player& p)
{
    const QString dir = Env("STARTUP_DIR");
    p.waitDialog(kNewCaption);
    PCOMPARE(p, p.text(IDC_NEW_PATH), QString());
    p.click(IDOK);  // ignored before any Browse
    PCOMPARE(p, p.caption(), kNewCaption);
    for (const QString& name : Env("STARTUP_BROWSE").split(';', Qt::SkipEmptyParts)) {
        p.click(IDC_NEW_BROWSE);
        p.choose(dir + '/' + name);
        PCOMPARE(p, p.text(IDC_NEW_PATH), dir + '/' + name);
    }
    p.click(IDOK);
    if (Env("STARTUP_ACCEPT") != "1") {
        PCOMPARE(p, p.caption(), kNewCaption);
        p.click(IDCANCEL);
        return;
    }
    p.waitDialog("Axis");
    PCOMPARE(p, mf::OnGui(p, [] { return EQP; }), 1);
    // The first Load opens where the equipment file was found.
    p.click(IDC_LOAD);
    PCOMPARE(p, p.chooserDirectory(), dir);
    p.cancelChooser();
    p.click(IDOK);
}

// The remembered equipment file is gone: Retry fails until Browse finds one.
void UnableRetry(Player& p)
{
    const QString dir = Env("STARTUP_DIR");
    p.waitDialog(kUnableCaption);
    PCOMPARE(p, p.text(IDC_UNABLE_PATH), Env("STARTUP_MISSING"));
    p.click(IDOK);
    p.expectMessage("Error", "zevozidi.eqp not found");
    PCOMPARE(p, p.caption(), kUnableCaption);
    PCOMPARE(p, p.text(IDC_UNABLE_PATH), Env("STARTUP_MISSING"));
    p.click(IDC_UNABLE_BROWSE);
    p.choose(dir + "/other.eqp");
    PCOMPARE(p, p.text(IDC_UNABLE_PATH), dir + "/other.eqp");
    p.click(IDOK);
    p.waitDialog("Axis");
    PCOMPARE(p, mf::OnGui(p, [] { return EQP; }), 1);
    PCOMPARE(p, mf::OnGui(p, [] { return QString(eqpStr[0]); }), mf::CatalogueName(0));
    p.click(IDOK);
}

void UnableCancel(Player& p)
{
    p.waitDialog(kUnableCaption);
    p.click(IDCANCEL);
    p.expectMessage("Note", "Some features will not work");
    p.waitDialog("Axis");
    PCOMPARE(p, mf::OnGui(p, [] { return EQP; }), 0);
    p.click(IDC_VIEW);  // View needs the catalogue: nothing happens
    PCOMPARE(p, p.caption(), QString("Axis"));
    p.click(IDOK);
}

void StraightToEditor(Player& p)
{
    p.waitDialog("Axis");
    PCOMPARE(p, mf::OnGui(p, [] { return EQP; }), 1);
    // The program's own icon, 32 by 32, is on its windows.
    PCHECK(p, mf::OnGui(p, [] { return QApplication::windowIcon().availableSizes().contains(QSize(32, 32)); }));
    p.click(IDOK);
}

// STARTUP_EQP, STARTUP_GAME and STARTUP_OTHER in accented folders: the
// equipment file is browsed in the New Installation dialog, the game
// loaded, and the other equipment file browsed in the Options dialog; each
// field shows its path with the folder's letters.
void Accented(Player& p)
{
    const QString eqp = Env("STARTUP_EQP");
    const QString game = Env("STARTUP_GAME");
    p.waitDialog(kNewCaption);
    p.click(IDC_NEW_BROWSE);
    p.choose(eqp);
    PCOMPARE(p, p.text(IDC_NEW_PATH), eqp);
    p.click(IDOK);
    p.waitDialog("Axis");
    PCOMPARE(p, mf::OnGui(p, [] { return EQP; }), 1);
    p.click(IDC_LOAD);
    PCOMPARE(p, p.chooserDirectory(), QFileInfo(eqp).absolutePath());
    p.choose(game);
    p.waitDialog("Operation Test - Axis");
    PCOMPARE(p, mf::Shown(p), mf::Boxes(mf::Axis(0)));
    p.click(IDC_OPTIONS);
    p.waitDialog("Options");
    PCOMPARE(p, p.text(IDC_OPT_PATH), eqp);
    p.click(IDC_OPT_BROWSE);
    p.choose(Env("STARTUP_OTHER"));
    PCOMPARE(p, p.text(IDC_OPT_PATH), Env("STARTUP_OTHER"));
    p.click(IDOK);
    p.waitDialog("Operation Test - Axis");
    p.click(IDOK);
}

// The settings of Accented remembered, with the other equipment file gone:
// the Unable dialog shows its path, STARTUP_EQP typed there is loaded, and
// Load opens in the folder last chosen.
void AccentedAgain(Player& p)
{
    p.waitDialog(kUnableCaption);
    PCOMPARE(p, p.text(IDC_UNABLE_PATH), Env("STARTUP_OTHER"));
    p.type(IDC_UNABLE_PATH, Env("STARTUP_EQP"));
    p.click(IDOK);
    p.waitDialog("Axis");
    PCOMPARE(p, mf::OnGui(p, [] { return EQP; }), 1);
    p.click(IDC_LOAD);
    PCOMPARE(p, p.chooserDirectory(), QFileInfo(Env("STARTUP_OTHER")).absolutePath());
    p.cancelChooser();
    p.click(IDOK);
}

// Started with a game on the command line: STARTUP_CAPTION is the dialog
// it comes up with, after STARTUP_MESSAGE (caption|text) when one is set.
void Given(Player& p)
{
    if (qEnvironmentVariableIsSet("STARTUP_NEW")) {
        p.waitDialog(kNewCaption);
        p.click(IDC_NEW_BROWSE);
        p.choose(Env("STARTUP_DIR") + "/ZEVOZIDI.EQP");
        p.click(IDOK);
    }
    if (qEnvironmentVariableIsSet("STARTUP_MESSAGE"))
        p.expectMessage(Env("STARTUP_MESSAGE").section('|', 0, 0), Env("STARTUP_MESSAGE").section('|', 1));
    p.waitDialog(Env("STARTUP_CAPTION"));
    if (Env("STARTUP_CAPTION") != "Axis")
        PCOMPARE(p, mf::Shown(p), mf::Boxes(mf::Axis(0)));
    p.click(IDOK);
}

// Tells the test that the running editor is where the test waits for it:
// the file STARTUP_DIR/ready.
void TellReady(Player& p)
{
    QFile ready(Env("STARTUP_DIR") + "/ready");
    PCHECK(p, ready.open(QIODevice::WriteOnly));
    ready.close();
}

// The running editor, handed a game by a second start: an edit made, the
// file STARTUP_DIR/ready tells the test so; then the question for the edit
// comes, and the handed game (STARTUP_CAPTION) is loaded.
void Handed(Player& p)
{
    p.waitDialog("Operation Test - Axis");
    p.type(IDC_EXPERIENCE, "200");
    TellReady(p);
    const Player::Message asked = p.waitMessage();
    PCOMPARE(p, asked.caption, QString("Note"));
    PCHECK(p, asked.text.startsWith(Env("STARTUP_FIRST") + "\nhas changes that are not saved."));
    p.answer("Yes");
    p.waitDialog(Env("STARTUP_CAPTION"));
    PCOMPARE(p, mf::Shown(p), mf::Boxes(mf::Axis(0)));
    p.click(IDOK);
}

// Started with a game on the command line, or handed one by a second start
// once the first game (STARTUP_FIRST_CAPTION, when set) is up and the file
// STARTUP_DIR/ready tells the test so: the game STARTUP_CAPTION comes up
// from exactly the path STARTUP_PATH (UTF-8).
void ExactPath(Player& p)
{
    if (qEnvironmentVariableIsSet("STARTUP_FIRST_CAPTION")) {
        p.waitDialog(Env("STARTUP_FIRST_CAPTION"));
        TellReady(p);
    }
    p.waitDialog(Env("STARTUP_CAPTION"));
    QByteArray opened;
    p.onGui([&] { opened = szFileName; });
    std::string expected;
    PCHECK(p, Utf8ToCp1252(Env("STARTUP_PATH").toUtf8().constData(), &expected));
    PCOMPARE(p, QString::fromLatin1(opened), QString::fromLatin1(expected.c_str()));
    p.click(IDOK);
}

// The running editor, started with STARTUP_FIRST: once its dialog is up the
// file STARTUP_DIR/ready tells the test so; then the game a second start
// hands over (STARTUP_CAPTION) comes up, nothing asked, as nothing was edited.
void HandedOver(Player& p)
{
    p.waitDialog("Operation Test - Axis");
    TellReady(p);
    p.waitDialog(Env("STARTUP_CAPTION"));
    p.click(IDOK);
}

// The session ends while the New Installation dialog is up: the main
// window is told that it ends now, and the program ends there.
void SessionEndInSetup(Player& p)
{
    p.waitDialog(kNewCaption);
    mf::OnGui(p, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(szApp))
                PostMessage(w, WM_ENDSESSION, TRUE, 0);
        return 0;
    });
    p.waitDialog("never comes");
}

// The running editor at its end: Exit, and while the message that its
// settings cannot be saved is up (STARTUP_LAST_MESSAGE), the file
// STARTUP_DIR/ready tells the test so; the message is answered once the
// test has made STARTUP_DIR/released.
void EndingUnderMessage(Player& p)
{
    p.waitDialog("Operation Test - Axis");
    p.click(IDOK);
    const Player::Message m = p.waitMessage();
    PCOMPARE(p, m.text, Env("STARTUP_LAST_MESSAGE"));
    TellReady(p);
    for (int i = 0; i < 600 && !QFile::exists(Env("STARTUP_DIR") + "/released"); ++i)
        QThread::msleep(100);
    p.answer("OK");
}

int PlayScript(QApplication& app, int argc, char** argv)
{
    const QString name = Env("STARTUP_SCRIPT");
    std::function<void(Player&)> script;
    if (name == "new")
        script = NewInstallation;
    else if (name == "unable-retry")
        script = UnableRetry;
    else if (name == "unable-cancel")
        script = UnableCancel;
    else if (name == "editor")
        script = StraightToEditor;
    else if (name == "accented")
        script = Accented;
    else if (name == "accented-again")
        script = AccentedAgain;
    else if (name == "given")
        script = Given;
    else if (name == "handed")
        script = Handed;
    else if (name == "exact-path")
        script = ExactPath;
    else if (name == "handed-over")
        script = HandedOver;
    else if (name == "ending")
        script = EndingUnderMessage;
    else if (name == "session-end-in-setup")
        script = SessionEndInSetup;
    if (!script) {
        std::fprintf(stderr, "SCRIPT FAILED: no script \"%s\"\n", qPrintable(name));
        return 99;
    }
    // STARTUP_INI_ERROR: the message the settings that cannot be written
    // bring once the editor is left.
    if (qEnvironmentVariableIsSet("STARTUP_INI_ERROR")) {
        script = [base = script](Player& p) {
            base(p);
            p.expectMessage("Error", Env("STARTUP_INI_ERROR"));
        };
    }
    // As the program's main() starts it.
    return mf::RunAsTheProgram(app, argc, argv, script);
}

// ---- the parent side ---------------------------------------------------

struct Install {
    QString root;  // equipment files
    QString prog;  // the program's folder and the current directory
    QString ini() const { return prog + "/redar.ini"; }
};

Install MakeInstall(const QString& folder = QStringLiteral("prog"))
{
    testenv::resetProgram();
    // Paths in the settings and the dialogs hold at most 79 characters.
    static int run = 0;
    Install in;
    in.root = testenv::freshDir(QString("start%1").arg(++run));
    in.prog = in.root + '/' + folder;
    QDir().mkpath(in.prog);
    const gen::Bytes eqp = gen::MakeEquipment(gen::EqpOptions{});
    for (const char* file : {"ZEVOZIDI.EQP", "zevozidi.eqp", "Zevozidi.eqp", "other.eqp"})
        testenv::writeFile(in.root, file, eqp);
    QFile::copy(QCoreApplication::applicationFilePath(), in.prog + "/REDAR.EXE");
    return in;
}

// text in cp1252, as the program holds it.
QByteArray Page(const QString& text)
{
    std::string out;
    return Utf8ToCp1252(text.toUtf8().constData(), &out) ? QByteArray::fromStdString(out) : QByteArray("not in the page");
}

// The running editors answer later starts through a socket in a folder of
// the user's own: the runtime folder, else "redar-<uid>" in the temporary
// folder. A start given tmp as its temporary folder and no runtime folder
// keeps its socket apart from every other run; this is where it lies.
void PrivateSockets(QProcessEnvironment& e, const QString& tmp)
{
    e.insert("TMPDIR", tmp);
    e.remove("XDG_RUNTIME_DIR");
}
QString SocketFolder(const QString& tmp)
{
    return tmp + "/redar-" + QString::number(getuid());
}

// A settings file naming eqp, with the default Max entries.
void WriteSettings(const Install& in, const QString& eqp)
{
    ClearSettings();
    std::snprintf(szEqpName, sizeof szEqpName, "%s", qPrintable(eqp));
    DefMax();
    SaveIniFor(qPrintable(in.prog + "/REDAR.EXE"));
    ClearSettings();
}

// Waits until the running editor's script has told it is ready (TellReady);
// the failure text, empty once it has.
QString WaitReady(QProcess& running, const Install& in)
{
    const QString ready = in.root + "/ready";
    QTest::qWaitFor([&] { return QFile::exists(ready) || running.state() != QProcess::Running; }, 30000);
    if (running.state() != QProcess::Running)
        return "the running editor ended: " + QString::fromLocal8Bit(running.readAllStandardError());
    return QFile::exists(ready) ? QString() : QString("the running editor did not get ready in 30 s");
}

// Runs the copy with a script; the failure text, empty when it passed and
// the program ended with 0.
QString RunCopy(const Install& in, const QString& script, const QStringList& env = {}, const QStringList& args = {})
{
    QProcess proc;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("STARTUP_SCRIPT", script);
    e.insert("STARTUP_DIR", in.root);
    // The running editor's socket and lock go into the test's folder.
    PrivateSockets(e, in.root);
    for (const QString& kv : env)
        e.insert(kv.section('=', 0, 0), kv.section('=', 1));
    proc.setProcessEnvironment(e);
    proc.setWorkingDirectory(in.prog);
    proc.start(in.prog + "/REDAR.EXE", args);
    if (!proc.waitForFinished(90000)) {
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

// The settings file's equipment path and whether its Max entries are the defaults.
struct Settings {
    bool read = false;
    QString eqp;
    bool defaults = false;
};
Settings ReadSettings(const Install& in)
{
    Settings s;
    ClearSettings();
    s.read = LoadIniFrom(qPrintable(in.ini())) != 0;
    s.eqp = QString::fromLocal8Bit(szEqpName);
    char max[6][10];
    int16_t flags[6];
    std::memcpy(max, MaxArr, sizeof max);
    std::memcpy(flags, MaxTrue, sizeof flags);
    DefMax();
    s.defaults = std::memcmp(max, MaxArr, sizeof max) == 0 && std::memcmp(flags, MaxTrue, sizeof flags) == 0;
    ClearSettings();
    return s;
}

// A socket of another account's that anyone may connect to: whatever
// connects to it is kept in the queue, for the test to look at afterwards.
class ForeignListener {
public:
    ~ForeignListener()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool listenAt(const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        if (static_cast<size_t>(name.size()) >= sizeof addr.sun_path)
            return false;
        std::memcpy(addr.sun_path, name.constData(), static_cast<size_t>(name.size()));
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        return fd_ >= 0 && ::bind(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 &&
               ::chmod(name.constData(), 0777) == 0 && ::listen(fd_, 50) == 0;
    }
    // Every connection made to it so far and what each sent, one line each.
    QStringList got()
    {
        QStringList all;
        for (;;) {
            const int peer = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (peer < 0)
                return all;
            QByteArray bytes;
            char buf[4096];
            ssize_t n;
            while ((n = ::read(peer, buf, sizeof buf)) > 0)
                bytes.append(buf, n);
            ::close(peer);
            all << QString::fromLatin1(bytes.toPercentEncoding(" /"));
        }
    }

private:
    int fd_ = -1;
};

// What another account (root here) has put in the way of the editor that
// runs as nobody.
enum class Foreign {
    // At the names in the shared temporary folder that anyone can compute.
    LockAndSocket,
    Socket,
    PlainFile,
    // The folder "redar-<uid>" of the temporary folder, made by the other
    // account first, with a lock and a listening socket in it.
    Folder,
    // In the user's own folder, a lock and a socket of the other account's.
    LockInOwnFolder,
    // In the user's own folder, the user's own lock and socket file, but
    // the other account holds the lock and listens on the socket.
    ListenerInOwnFolder,
    // A runtime folder (XDG_RUNTIME_DIR) of the other account's.
    RuntimeFolder,
    // The user's own file, not a socket, at the socket's name in the
    // user's own folder (left there by anything).
    OwnPlainFile,
};

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    // No settings file: the New Installation dialog. Cancel, or an Ok it
    // ignores, ends the program without a settings file; a Browse that once
    // found the equipment file (all capitals or all small letters) lets Ok
    // lead to the editor, and the file written at the end holds the path in
    // the field and the default Max entries.
    void firstStart_data()
    {
        QTest::addColumn<QString>("browse");
        QTest::addColumn<QString>("stored");  // empty: not accepted
        QTest::newRow("cancel at once") << "" << "";
        QTest::newRow("equipment file") << "ZEVOZIDI.EQP" << "ZEVOZIDI.EQP";
        QTest::newRow("small letters") << "zevozidi.eqp" << "zevozidi.eqp";
        QTest::newRow("mixed case") << "Zevozidi.eqp" << "";
        QTest::newRow("other name") << "other.eqp" << "";
        QTest::newRow("other, then equipment") << "other.eqp;ZEVOZIDI.EQP" << "ZEVOZIDI.EQP";
        QTest::newRow("equipment, then other") << "ZEVOZIDI.EQP;other.eqp" << "other.eqp";
    }
    void firstStart()
    {
        QFETCH(QString, browse);
        QFETCH(QString, stored);
        const Install in = MakeInstall();
        const QString err = RunCopy(in, "new", {"STARTUP_BROWSE=" + browse,
                                                QString("STARTUP_ACCEPT=") + (stored.isEmpty() ? "0" : "1")});
        QVERIFY2(err.isEmpty(), qPrintable(err));
        if (stored.isEmpty()) {
            QVERIFY(!QFile::exists(in.ini()));
            return;
        }
        const Settings s = ReadSettings(in);
        QVERIFY(s.read);
        QCOMPARE(s.eqp, in.root + '/' + stored);
        QVERIFY(s.defaults);
    }

    // Settings present: the remembered equipment file is used, or the Unable
    // dialog comes first when it is gone.
    void rememberedEquipment_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("stored");  // relative to the root, "missing" for the failed path
        QTest::newRow("present") << "editor" << true << "ZEVOZIDI.EQP";
        QTest::newRow("gone, retry after browse") << "unable-retry" << false << "other.eqp";
        QTest::newRow("gone, cancel") << "unable-cancel" << false << "missing";
    }
    void rememberedEquipment()
    {
        QFETCH(QString, script);
        QFETCH(bool, present);
        QFETCH(QString, stored);
        const Install in = MakeInstall();
        const QString missing = in.root + "/cd/dat/ZEVOZIDI.EQP";
        WriteSettings(in, present ? in.root + "/ZEVOZIDI.EQP" : missing);
        const QString err = RunCopy(in, script, {"STARTUP_MISSING=" + missing});
        QVERIFY2(err.isEmpty(), qPrintable(err));
        const Settings s = ReadSettings(in);
        QVERIFY(s.read);
        QCOMPARE(s.eqp, stored == "missing" ? missing : in.root + '/' + stored);
        QVERIFY(s.defaults);
    }

    // Settings that cannot be written at the end are told at once, with the
    // path and the reason, and what the next start will do; the settings
    // file or folder there stays as it was.
    void settingsNotWritten_data()
    {
        QTest::addColumn<QString>("inPlace");
        QTest::newRow("a folder where the file goes") << "folder";
        QTest::newRow("a read-only settings file") << "read-only";
    }
    void settingsNotWritten()
    {
        QFETCH(QString, inPlace);
        const Install in = MakeInstall();
        QString script, expected;
        QStringList env;
        if (inPlace == "folder") {
            QVERIFY(QDir().mkpath(in.ini()));
            script = "new";
            env << "STARTUP_BROWSE=ZEVOZIDI.EQP" << "STARTUP_ACCEPT=1";
            expected = QString("Cannot save the settings in\n%1:\n%2\n\n"
                               "Next time the editor will ask for the equipment file again.")
                           .arg(in.ini(), WriteFailureText(WriteFailure::NotAFile));
        } else {
            WriteSettings(in, in.root + "/ZEVOZIDI.EQP");
            QVERIFY(QFile::setPermissions(in.ini(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
            script = "editor";
            expected = QString("Cannot save the settings in\n%1:\n%2\n\n"
                               "The settings kept there before stay in use; this run's changes to them are lost.")
                           .arg(in.ini(), WriteFailureText(WriteFailure::ReadOnly));
        }
        const QByteArray before = inPlace == "folder" ? QByteArray() : [&] {
            QFile f(in.ini());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("unreadable");
        }();
        const QString err = RunCopy(in, script, env << "STARTUP_INI_ERROR=" + expected);
        QVERIFY2(err.isEmpty(), qPrintable(err));
        if (inPlace == "folder") {
            QVERIFY(QFileInfo(in.ini()).isDir());
        } else {
            QFile f(in.ini());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), before);
        }
        QCOMPARE(QDir(in.prog).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 2);
    }

    // The program in a folder of any letters keeps its settings there, and
    // nowhere else: not in the player's folder, not in a folder of
    // look-alike letters.
    void programFolderName_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain letters") << "TvkEdit";
        QTest::newRow("Western letters") << QString::fromUtf8("Spielst\u00e4nde");
        QTest::newRow("letters beyond the code page") << QString::fromUtf8("\u0141\u00f3d\u017a");
    }
    void programFolderName()
    {
        QFETCH(QString, folder);
        const Install in = MakeInstall(folder);
        QVERIFY(QDir().mkpath(in.root + QString::fromUtf8("/L\u00f3dz")));
        const QString err = RunCopy(in, "new", {"STARTUP_BROWSE=ZEVOZIDI.EQP", "STARTUP_ACCEPT=1",
                                                "XDG_CONFIG_HOME=" + in.root + "/config"});
        QVERIFY2(err.isEmpty(), qPrintable(err));
        const Settings s = ReadSettings(in);
        QVERIFY(s.read);
        QCOMPARE(s.eqp, in.root + "/ZEVOZIDI.EQP");
        QStringList found;
        QDirIterator it(in.root, {"redar.ini"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        QCOMPARE(found, QStringList{in.ini()});
    }

    // A session that ends while the New Installation dialog is up leaves no
    // settings file: nothing was read or accepted.
    void sessionEndInSetup()
    {
        const Install in = MakeInstall();
        // The program ends in ExitProcess there, as the system would end it:
        // what the window system holds is never given back, which a leak
        // check (the sanitizer build) would take for leaks of the program.
        QString sanitizer = Env("ASAN_OPTIONS");
        sanitizer += QString(sanitizer.isEmpty() ? "" : ":") + "detect_leaks=0";
        const QString err = RunCopy(in, "session-end-in-setup",
                                    {"XDG_CONFIG_HOME=" + in.root + "/config", "ASAN_OPTIONS=" + sanitizer});
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QVERIFY(!QFile::exists(in.ini()));
        QVERIFY(!QFile::exists(in.root + "/config"));
    }

    // Where the whole program keeps its settings: beside itself where its
    // folder takes files; in the player's folder where it does not, or when
    // it is installed; told at Exit when neither place takes them.
    void settingsPlace_data()
    {
        QTest::addColumn<bool>("readOnly");   // the program folder takes no file
        QTest::addColumn<bool>("installed");  // redar.installed beside the program
        QTest::addColumn<bool>("prepared");   // a redar.ini in the program folder already
        QTest::addColumn<bool>("blocked");    // a file stands where the player's folder goes
        QTest::addColumn<QString>("written"); // "program", "player", or "" (the message)
        QTest::newRow("folder that takes files") << false << false << false << false << "program";
        QTest::newRow("read-only folder") << true << false << false << false << "player";
        QTest::newRow("read-only folder, prepared copy") << true << false << true << false << "player";
        QTest::newRow("installed") << false << true << false << false << "player";
        QTest::newRow("installed, prepared copy unused") << false << true << true << false << "player";
        QTest::newRow("neither takes files") << true << false << true << true << "";
    }
    void settingsPlace()
    {
        QFETCH(bool, readOnly);
        QFETCH(bool, installed);
        QFETCH(bool, prepared);
        QFETCH(bool, blocked);
        QFETCH(QString, written);
        const Install in = MakeInstall();
        const QString config = in.root + "/config";
        const QString own = config + "/tvkedit/redar.ini";
        // (Written while the program folder is still the place of settings.)
        if (prepared)
            WriteSettings(in, in.root + "/ZEVOZIDI.EQP");
        if (blocked)
            testenv::writeFile(in.root, "config", {'x'});
        if (installed)
            testenv::writeFile(in.prog, "redar.installed", {'1', '\n'});
        const std::vector<uint8_t> before = testenv::readFile(in.ini());
        const QStringList inProgram = QDir(in.prog).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        if (readOnly)
            QVERIFY(QFile::setPermissions(in.prog, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                       QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        // The prepared copy is read where it is the program's to read; an
        // installed program asks anew.
        QString script = prepared && !installed ? "editor" : "new";
        QStringList env = {"XDG_CONFIG_HOME=" + config, "STARTUP_BROWSE=ZEVOZIDI.EQP", "STARTUP_ACCEPT=1"};
        if (written.isEmpty())
            env << QString("STARTUP_INI_ERROR=Cannot save the settings in\n%1:\n%2\n\n"
                           "The settings kept there before stay in use; this run's changes to them are lost.")
                       .arg(in.ini(), WriteFailureText(WriteFailure::FolderLocked));
        const QString err = RunCopy(in, script, env);
        QFile::setPermissions(in.prog, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                           QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        QVERIFY2(err.isEmpty(), qPrintable(err));
        if (written == "program") {
            QVERIFY(ReadSettings(in).read);
        } else {
            QCOMPARE(testenv::readFile(in.ini()), before);
            QCOMPARE(QDir(in.prog).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), inProgram);
        }
        if (written == "player") {
            ClearSettings();
            QCOMPARE(LoadIniFrom(qPrintable(own)), 1);
            QCOMPARE(QString::fromLocal8Bit(szEqpName), in.root + "/ZEVOZIDI.EQP");
            ClearSettings();
        } else {
            QVERIFY(!QFile::exists(own));
        }
    }

    // Accented folders from start to end: equipment files browsed and
    // typed, a game loaded, all in folders named with letters beyond ASCII. The settings file holds their cp1252 bytes, as the Windows
    // edition writes them, and the next start finds all of them again.
    void accentedFolders()
    {
        const Install in = MakeInstall();
        const QString fr = in.root + QString::fromUtf8("/T\u00e9l\u00e9chargements");
        const QString de = in.root + QString::fromUtf8("/Spielst\u00e4nde");
        QVERIFY(QDir().mkpath(fr) && QDir().mkpath(de));
        const gen::Bytes eqp = gen::MakeEquipment(gen::EqpOptions{});
        testenv::writeFile(fr, "ZEVOZIDI.EQP", eqp);
        testenv::writeFile(de, "ZEVOZIDI.EQP", eqp);
        const QString game = testenv::writeFile(de, "game.sv1", gen::MakeGame(mf::Game()));
        const QStringList env = {"STARTUP_EQP=" + fr + "/ZEVOZIDI.EQP", "STARTUP_GAME=" + game,
                                 "STARTUP_OTHER=" + de + "/ZEVOZIDI.EQP"};
        const QByteArray maxEntries = "599 15 255 255 8 50 1 1 1 1 1 1 ";
        auto ini = [&] {
            QFile f(in.ini());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("unreadable");
        };
        QString err = RunCopy(in, "accented", env);
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QCOMPARE(ini(), Page(de + "/ZEVOZIDI.EQP") + "\r\n" + Page(de) + "\r\n" + maxEntries);
        QVERIFY(QFile::remove(de + "/ZEVOZIDI.EQP"));
        err = RunCopy(in, "accented-again", env);
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QCOMPARE(ini(), Page(fr + "/ZEVOZIDI.EQP") + "\r\n" + Page(de) + "\r\n" + maxEntries);
    }

    // A game on the command line ("Open with", a file dropped on the
    // program) is loaded once the editor is up, after the New Installation
    // dialog when there are no settings; one that cannot be loaded is told
    // as Load tells it, and a path the code page cannot hold as the chooser
    // refuses it. The editor then runs on without a game.
    void gameOnCommandLine_data()
    {
        QTest::addColumn<QString>("given");    // relative to the root; "../" from the program folder
        QTest::addColumn<bool>("settings");
        QTest::addColumn<QString>("message");  // caption|text, with %1 for the absolute path
        QTest::addColumn<QString>("caption");
        const QString loaded = "Operation Test - Axis";
        const QString de = QString::fromUtf8("Spielst\u00e4nde");
        QTest::newRow("accented folder") << de + "/game.sv1" << true << "" << loaded;
        QTest::newRow("relative path") << "../" + de + "/game.sv1" << true << "" << loaded;
        QTest::newRow("no settings yet") << de + "/game.sv1" << false << "" << loaded;
        QTest::newRow("not a game") << de + "/short.sv2" << true
                                    << QString("Error|Cannot load %1:\n") + FileErrorText(FileError::TooShort) << "Axis";
        QTest::newRow("missing") << de + "/gone.sv1" << true
                                 << QString("Error|Cannot load %1:\n") + FileErrorText(FileError::CannotOpen) << "Axis";
        QTest::newRow("letter outside the page")
            << QString::fromUtf8("\u0141\u00f3d\u017a/game.sv1") << true
            << "Error|" + QString::fromStdString(UnusablePathText("%1", "\u0141")) << "Axis";
    }
    void gameOnCommandLine()
    {
        QFETCH(QString, given);
        QFETCH(bool, settings);
        QFETCH(QString, message);
        QFETCH(QString, caption);
        const Install in = MakeInstall();
        if (settings)
            WriteSettings(in, in.root + "/ZEVOZIDI.EQP");
        const QString folder = in.root + '/' + QFileInfo(given).path().remove(QRegularExpression("^\\.\\./"));
        QVERIFY(QDir().mkpath(folder));
        testenv::writeFile(folder, "game.sv1", gen::MakeGame(mf::Game()));
        testenv::writeFile(folder, "short.sv2", {1, 2, 3});
        const QString absolute = QDir::cleanPath(in.root + '/' + QString(given).remove(QRegularExpression("^\\.\\./")));
        QStringList env = {"STARTUP_CAPTION=" + caption};
        if (!settings)
            env << "STARTUP_NEW=1";
        if (!message.isEmpty())
            env << "STARTUP_MESSAGE=" + message.arg(absolute);
        const QString err = RunCopy(in, "given", env, {given.startsWith("../") ? given : absolute});
        QVERIFY2(err.isEmpty(), qPrintable(err));
        // The settings are written as after any run.
        QVERIFY(ReadSettings(in).read);
    }

    // The path given is the file opened, byte for byte, whatever it holds
    // (blanks, a double quote, a leading '-', a newline): on the command
    // line, and handed over by a second start (the real program) to the
    // running editor. Beside each game lies another at the path a Windows
    // command line would cut the given one to.
    void givenPathIsOpenedExactly_data()
    {
        QTest::addColumn<QString>("name");   // in the game folder; the start's argument
        QTest::addColumn<bool>("relative");  // given relative to the current folder (the program's)
        QTest::newRow("blanks") << QString("  camp  final .sv1 ") << false;
        QTest::newRow("double quote") << QString("camp \"final\".sv1") << false;
        QTest::newRow("double quote last") << QString("camp.sv1\"") << false;
        QTest::newRow("leading dash") << QString("-camp.sv1") << true;
        QTest::newRow("newline") << QString("camp\nfinal.sv1") << false;
    }
    void givenPathIsOpenedExactly()
    {
        QFETCH(QString, name);
        QFETCH(bool, relative);
        const Install in = MakeInstall();
        WriteSettings(in, in.root + "/ZEVOZIDI.EQP");
        // The program reads its settings from the folder it starts in.
        const QString dir = in.prog;
        gen::GameOptions right = mf::Game();
        right.title = "Right Game";
        gen::GameOptions wrong = mf::Game();
        wrong.title = "Wrong Game";
        const QString path = testenv::writeFile(dir, name, gen::MakeGame(right));
        const qsizetype quote = name.indexOf('"');
        if (quote >= 0)
            testenv::writeFile(dir, name.left(quote), gen::MakeGame(wrong));
        const QString given = relative ? name : path;

        // On the command line.
        QProcess first;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("STARTUP_SCRIPT", "exact-path");
        e.insert("STARTUP_DIR", in.root);
        e.insert("STARTUP_CAPTION", "Right Game - Axis");
        e.insert("STARTUP_PATH", path);
        e.insert("TMPDIR", in.root);
        first.setProcessEnvironment(e);
        first.setWorkingDirectory(dir);
        first.start(in.prog + "/REDAR.EXE", {given});
        QVERIFY(first.waitForFinished(60000));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QVERIFY2(first.exitCode() == 0, first.readAllStandardError().constData());

        // Handed over by a second start to the running editor.
        const QString program = QCoreApplication::applicationDirPath() + "/../REDAR.EXE";
        QVERIFY(QFile::copy(program, in.prog + "/redar-second"));
        const QString other = testenv::writeFile(in.root, "first.sv1", gen::MakeGame(mf::Game()));
        QProcess running;
        e.insert("STARTUP_FIRST_CAPTION", "Operation Test - Axis");
        running.setProcessEnvironment(e);
        running.setWorkingDirectory(dir);
        running.start(in.prog + "/REDAR.EXE", {other});
        QVERIFY(running.waitForStarted());
        const QString notReady = WaitReady(running, in);
        QVERIFY2(notReady.isEmpty(), qPrintable(notReady));
        QProcess later;
        later.setProcessEnvironment(e);
        later.setWorkingDirectory(dir);
        later.start(in.prog + "/redar-second", {given});
        QVERIFY(later.waitForFinished(20000));
        QCOMPARE(later.exitStatus(), QProcess::NormalExit);
        QCOMPARE(later.exitCode(), 0);
        QVERIFY(running.waitForFinished(60000));
        QVERIFY2(running.exitCode() == 0, running.readAllStandardError().constData());
    }

    // A second start with a game hands it to the running editor, which asks
    // about its unsaved edit and loads it; the second start ends with 0.
    void secondStartHandsGame()
    {
        const Install in = MakeInstall();
        WriteSettings(in, in.root + "/ZEVOZIDI.EQP");
        const QString de = in.root + QString::fromUtf8("/Spielst\u00e4nde");
        QVERIFY(QDir().mkpath(de));
        gen::GameOptions second = mf::Game();
        second.title = "Second Front";
        const QString first = testenv::writeFile(in.root, "first.sv1", gen::MakeGame(mf::Game()));
        const QString handed = testenv::writeFile(de, "second.sv1", gen::MakeGame(second));
        // The second start is the real program, in the same folder, so that
        // it finds the running one.
        const QString program = QCoreApplication::applicationDirPath() + "/../REDAR.EXE";
        QVERIFY(QFile::copy(program, in.prog + "/redar-second"));

        QProcess running;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("STARTUP_SCRIPT", "handed");
        e.insert("STARTUP_DIR", in.root);
        e.insert("STARTUP_FIRST", first);
        e.insert("STARTUP_CAPTION", "Second Front - Axis");
        PrivateSockets(e, in.root);
        running.setProcessEnvironment(e);
        running.setWorkingDirectory(in.prog);
        running.start(in.prog + "/REDAR.EXE", {first});
        QVERIFY(running.waitForStarted());
        const QString notReady = WaitReady(running, in);
        QVERIFY2(notReady.isEmpty(), qPrintable(notReady));

        QProcess later;
        later.setProcessEnvironment(e);
        later.setWorkingDirectory(in.prog);
        later.start(in.prog + "/redar-second", {handed});
        QVERIFY(later.waitForFinished(20000));
        QCOMPARE(later.exitStatus(), QProcess::NormalExit);
        QCOMPARE(later.exitCode(), 0);

        QVERIFY(running.waitForFinished(60000));
        QVERIFY2(running.exitCode() == 0, running.readAllStandardError().constData());
    }

    // A game handed over while the running editor is ending (its last
    // message is up) is refused, and the second start runs as the editor
    // itself with that game, rather than ending with the game lost.
    void refusedWhileEnding()
    {
        const Install in = MakeInstall();
        WriteSettings(in, in.root + "/ZEVOZIDI.EQP");
        QVERIFY(QFile::setPermissions(in.ini(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        const QString notSaved = QString("Cannot save the settings in\n%1:\n%2\n\n"
                                         "The settings kept there before stay in use; this run's changes to them "
                                         "are lost.")
                                     .arg(in.ini(), WriteFailureText(WriteFailure::ReadOnly));
        gen::GameOptions second = mf::Game();
        second.title = "Second Front";
        const QString first = testenv::writeFile(in.root, "first.sv1", gen::MakeGame(mf::Game()));
        const QString handed = testenv::writeFile(in.root, "second.sv1", gen::MakeGame(second));

        QProcess running;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("STARTUP_DIR", in.root);
        PrivateSockets(e, in.root);
        QProcessEnvironment firstEnv = e;
        firstEnv.insert("STARTUP_SCRIPT", "ending");
        firstEnv.insert("STARTUP_LAST_MESSAGE", notSaved);
        running.setProcessEnvironment(firstEnv);
        running.setWorkingDirectory(in.prog);
        running.start(in.prog + "/REDAR.EXE", {first});
        QVERIFY(running.waitForStarted());
        const QString notReady = WaitReady(running, in);
        QVERIFY2(notReady.isEmpty(), qPrintable(notReady));

        // The same program from the same folder: the running one is found.
        QProcess later;
        QProcessEnvironment laterEnv = e;
        laterEnv.insert("STARTUP_SCRIPT", "given");
        laterEnv.insert("STARTUP_CAPTION", "Second Front - Axis");
        laterEnv.insert("STARTUP_INI_ERROR", notSaved);
        later.setProcessEnvironment(laterEnv);
        later.setWorkingDirectory(in.prog);
        later.start(in.prog + "/REDAR.EXE", {handed});
        const bool laterEnded = later.waitForFinished(60000);
        QFile released(in.root + "/released");
        QVERIFY(released.open(QIODevice::WriteOnly));
        released.close();
        QVERIFY(running.waitForFinished(60000));
        QVERIFY2(running.exitCode() == 0, running.readAllStandardError().constData());
        QVERIFY(laterEnded);
        QCOMPARE(later.exitStatus(), QProcess::NormalExit);
        QVERIFY2(later.exitCode() == 0, later.readAllStandardError().constData());
    }

    // Editors started at the same moment: one runs, every other ends at
    // once with 0, and one socket answers.
    void simultaneousStarts()
    {
        const Install in = MakeInstall();
        const QString program = QCoreApplication::applicationDirPath() + "/../REDAR.EXE";
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        PrivateSockets(e, in.root);
        std::vector<std::unique_ptr<QProcess>> editors;
        for (int i = 0; i < 6; ++i) {
            editors.push_back(std::make_unique<QProcess>());
            editors.back()->setProcessEnvironment(e);
            editors.back()->setWorkingDirectory(in.prog);  // no settings: the New Installation dialog waits
        }
        for (auto& p : editors)
            p->start(program, {});
        auto runningCount = [&] {
            int n = 0;
            for (auto& p : editors)
                n += p->state() != QProcess::NotRunning ? 1 : 0;
            return n;
        };
        QTRY_COMPARE_WITH_TIMEOUT(runningCount(), 1, 30000);
        for (auto& p : editors) {
            if (p->state() == QProcess::NotRunning) {
                QCOMPARE(p->exitStatus(), QProcess::NormalExit);
                QCOMPARE(p->exitCode(), 0);
            }
        }
        int sockets = 0;
        for (const QString& name : QDir(SocketFolder(in.root)).entryList(QDir::System | QDir::Files))
            sockets += name.startsWith("redar-") && !name.endsWith(".lock") ? 1 : 0;
        QCOMPARE(sockets, 1);
        // A later start still finds the one that runs.
        QProcess later;
        later.setProcessEnvironment(e);
        later.setWorkingDirectory(in.prog);
        later.start(program, {});
        QVERIFY(later.waitForFinished(20000));
        QCOMPARE(later.exitCode(), 0);
        for (auto& p : editors) {
            p->kill();
            p->waitForFinished();
        }
    }

    // The instance check as a second account: whatever another account has
    // put where the editor looks (the user is nobody, the other account
    // root), the editor never connects to it, and the other account hears
    // nothing. Where the editor can make a folder of its own, a second start
    // hands its game to the first; where it cannot, it runs alone.
    void anotherAccount_data()
    {
        QTest::addColumn<int>("foreign");
        QTest::addColumn<bool>("handsOver");
        // What the other account's listener got: one entry per connection.
        QTest::addColumn<QStringList>("heard");
        QTest::newRow("foreign lock and socket") << int(Foreign::LockAndSocket) << true << QStringList();
        QTest::newRow("foreign socket") << int(Foreign::Socket) << true << QStringList();
        QTest::newRow("plain file at its name") << int(Foreign::PlainFile) << true << QStringList();
        QTest::newRow("foreign runtime folder") << int(Foreign::RuntimeFolder) << true << QStringList();
        QTest::newRow("own plain file at its name") << int(Foreign::OwnPlainFile) << true << QStringList();
        QTest::newRow("foreign folder") << int(Foreign::Folder) << false << QStringList();
        QTest::newRow("foreign lock in own folder") << int(Foreign::LockInOwnFolder) << false << QStringList();
        // Only a connection tells whose program listens: it is left at once,
        // with nothing sent.
        QTest::newRow("foreign listener in own folder")
            << int(Foreign::ListenerInOwnFolder) << false << QStringList{QString()};
    }
    void anotherAccount()
    {
        QFETCH(int, foreign);
        QFETCH(bool, handsOver);
        QFETCH(QStringList, heard);
        if (getuid() != 0)
            QSKIP("needs root: the other account's files are made as root, and the editor runs as nobody (setpriv)");
        const QString setpriv = QStandardPaths::findExecutable("setpriv");
        if (setpriv.isEmpty())
            QSKIP("needs setpriv (util-linux) to run the editor as nobody");
        const uid_t nobody = 65534;
        const QString user = QString::number(nobody);

        const Install in = MakeInstall();
        WriteSettings(in, in.root + "/ZEVOZIDI.EQP");
        gen::GameOptions second = mf::Game();
        second.title = "Second Front";
        const QString first = testenv::writeFile(in.root, "first.sv1", gen::MakeGame(mf::Game()));
        const QString handed = testenv::writeFile(in.root, "second.sv1", gen::MakeGame(second));
        const QString program = QCoreApplication::applicationDirPath() + "/../REDAR.EXE";
        QVERIFY(QFile::copy(program, in.prog + "/redar-second"));
        // Nobody reads the install and writes its settings there; the games
        // and the settings are nobody's own.
        for (const QString& dir : {in.root, in.prog})
            QCOMPARE(::chmod(QFile::encodeName(dir).constData(), 0777), 0);
        for (const QString& game : {first, handed, in.ini()})
            QCOMPARE(::chown(QFile::encodeName(game).constData(), nobody, nobody), 0);
        // The temporary folder is shared by every account, as /tmp is.
        const QString tmp = in.root + "/tmp";
        QVERIFY(QDir().mkpath(tmp));
        QCOMPARE(::chmod(QFile::encodeName(tmp).constData(), 01777), 0);
        const QString home = in.root + "/home";
        QVERIFY(QDir().mkpath(home));
        QCOMPARE(::chown(QFile::encodeName(home).constData(), nobody, nobody), 0);

        // The names anyone can compute: the old layout's, beside the user's
        // folder in the temporary folder, and the ones inside that folder.
        const QString where = QFileInfo(in.prog).canonicalFilePath();
        const QString hash =
            QString::fromLatin1(QCryptographicHash::hash(where.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
        const QString flat = tmp + "/redar-" + user + "-" + hash;
        const QString own = tmp + "/redar-" + user;
        const QString inOwn = own + "/redar-" + hash;
        const QString runtime = in.root + "/run";
        auto makeFile = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
        };
        auto makeOwnFolder = [&] {
            return QDir().mkpath(own) && ::chmod(QFile::encodeName(own).constData(), 0700) == 0 &&
                   ::chown(QFile::encodeName(own).constData(), nobody, nobody) == 0;
        };
        ForeignListener listener;
        int heldLock = -1;
        const auto unlock = qScopeGuard([&] {
            if (heldLock >= 0)
                ::close(heldLock);
        });
        switch (Foreign(foreign)) {
        case Foreign::LockAndSocket:
            QVERIFY(makeFile(flat + ".lock"));
            QVERIFY(listener.listenAt(flat));
            break;
        case Foreign::Socket:
            QVERIFY(listener.listenAt(flat));
            break;
        case Foreign::PlainFile:
            QVERIFY(makeFile(flat));
            break;
        case Foreign::Folder:
            QVERIFY(QDir().mkpath(own));
            QCOMPARE(::chmod(QFile::encodeName(own).constData(), 0777), 0);
            QVERIFY(makeFile(inOwn + ".lock"));
            QVERIFY(listener.listenAt(inOwn));
            break;
        case Foreign::LockInOwnFolder:
            QVERIFY(makeOwnFolder());
            QVERIFY(makeFile(inOwn + ".lock"));
            QVERIFY(listener.listenAt(inOwn));
            break;
        case Foreign::ListenerInOwnFolder:
            QVERIFY(makeOwnFolder());
            QVERIFY(makeFile(inOwn + ".lock"));
            QCOMPARE(::chown(QFile::encodeName(inOwn + ".lock").constData(), nobody, nobody), 0);
            heldLock = ::open(QFile::encodeName(inOwn + ".lock").constData(), O_RDWR | O_CLOEXEC);
            QVERIFY(heldLock >= 0);
            QCOMPARE(::flock(heldLock, LOCK_EX | LOCK_NB), 0);
            QVERIFY(listener.listenAt(inOwn));
            QCOMPARE(::chown(QFile::encodeName(inOwn).constData(), nobody, nobody), 0);
            break;
        case Foreign::RuntimeFolder:
            QVERIFY(QDir().mkpath(runtime));
            QCOMPARE(::chmod(QFile::encodeName(runtime).constData(), 0777), 0);
            QVERIFY(makeFile(runtime + "/redar-" + hash + ".lock"));
            QVERIFY(listener.listenAt(runtime + "/redar-" + hash));
            break;
        case Foreign::OwnPlainFile:
            QVERIFY(makeOwnFolder());
            QVERIFY(makeFile(inOwn));
            QCOMPARE(::chown(QFile::encodeName(inOwn).constData(), nobody, nobody), 0);
            break;
        }

        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        PrivateSockets(e, tmp);
        if (Foreign(foreign) == Foreign::RuntimeFolder)
            e.insert("XDG_RUNTIME_DIR", runtime);
        e.insert("HOME", home);
        e.insert("XDG_CONFIG_HOME", home + "/.config");
        e.insert("XDG_CACHE_HOME", home + "/.cache");
        e.insert("XDG_DATA_HOME", home + "/.local/share");
        // Another account has no way into this user's Wayland desktop (its
        // socket lies in this user's own runtime folder): it runs offscreen.
        e.insert("QT_QPA_PLATFORM", "offscreen");
        e.remove("WAYLAND_DISPLAY");
        e.insert("STARTUP_DIR", in.root);
        e.insert("STARTUP_SCRIPT", handsOver ? "handed-over" : "given");
        e.insert("STARTUP_CAPTION", handsOver ? "Second Front - Axis" : "Operation Test - Axis");
        auto asNobody = [&](QProcess& p, const QString& exe, const QString& game) {
            p.setProcessEnvironment(e);
            p.setWorkingDirectory(in.prog);
            p.start(setpriv, {"--reuid=" + user, "--regid=" + user, "--clear-groups", exe, game});
        };
        QProcess running;
        asNobody(running, in.prog + "/REDAR.EXE", first);
        QVERIFY(running.waitForStarted());
        if (handsOver) {
            const QString notReady = WaitReady(running, in);
            QVERIFY2(notReady.isEmpty(), qPrintable(notReady));
            QProcess later;
            asNobody(later, in.prog + "/redar-second", handed);
            QVERIFY(later.waitForFinished(20000));
            QCOMPARE(later.exitStatus(), QProcess::NormalExit);
            QCOMPARE(later.exitCode(), 0);
        }
        QVERIFY(running.waitForFinished(60000));
        QCOMPARE(running.exitStatus(), QProcess::NormalExit);
        QVERIFY2(running.exitCode() == 0, running.readAllStandardError().constData());
        QCOMPARE(listener.got(), heard);
    }

    // A second start while the editor runs ends at once with 0 and leaves
    // the running one going; a copy in another folder is a program of its own.
    void secondInstance()
    {
        const Install in = MakeInstall();
        const QString program = QCoreApplication::applicationDirPath() + "/../REDAR.EXE";
        QVERIFY2(QFile::exists(program), qPrintable(program));
        const QString other = in.root + "/elsewhere";
        QDir().mkpath(other);
        QVERIFY(QFile::copy(program, other + "/REDAR.EXE"));
        // The running programs answer later starts through a socket in the
        // user's runtime folder, which is kept apart from every other run here.
        const QString sockets = in.root + "/sockets";
        QDir().mkpath(sockets);
        QVERIFY(QFile::setPermissions(sockets, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("XDG_RUNTIME_DIR", sockets);
        auto start = [&](QProcess& p, const QString& exe) {
            p.setProcessEnvironment(e);
            p.setWorkingDirectory(in.prog);  // no settings: the New Installation dialog waits
            p.start(exe, {});
            QVERIFY(p.waitForStarted());
        };
        // (Beside each socket lies the lock file that makes its program the
        // running one.)
        auto socketCount = [&] {
            int n = 0;
            for (const QString& name : QDir(sockets).entryList(QDir::System | QDir::Files))
                n += name.endsWith(".lock") ? 0 : 1;
            return n;
        };

        QProcess first;
        start(first, program);
        QTRY_COMPARE_WITH_TIMEOUT(socketCount(), 1, 20000);

        QProcess second;
        start(second, program);
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);

        QProcess elsewhere;
        start(elsewhere, other + "/REDAR.EXE");
        QTRY_COMPARE_WITH_TIMEOUT(socketCount(), 2, 20000);
        QCOMPARE(elsewhere.state(), QProcess::Running);

        for (QProcess* p : {&first, &elsewhere}) {
            p->kill();
            p->waitForFinished();
        }
        QVERIFY(!QFile::exists(in.ini()));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("STARTUP_SCRIPT"))
        return PlayScript(app, argc, argv);
    TestStartup test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_startup.moc"
