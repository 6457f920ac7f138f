// The hand-over between two starts of the program on Linux: a later start
// sends WM_COPYDATA to the running program's window with
// SendMessageTimeout; the running program's main window takes it, and what
// its procedure answers is what SendMessageTimeout gives the later start, as
// Windows gives it. This program is the running one; a copy of itself, run
// as a child, is the later start. Another account is not heard.
#include <QApplication>
#include <QCryptographicHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/qt/instance.h"
#include "platform/win.h"

namespace {

// What the running program's main window answers to WM_COPYDATA, and the
// data it has been handed.
LRESULT copyAnswer = TRUE;
QByteArray handed;

LRESULT MainProc(HWND, UINT msg, WPARAM, LPARAM lParam)
{
    if (msg != WM_COPYDATA)
        return 0;
    const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    handed = QByteArray::number(static_cast<qulonglong>(copy->dwData)) + ':' +
             QByteArray(static_cast<const char*>(copy->lpData), static_cast<qsizetype>(copy->cbData));
    return copyAnswer;
}

// The later start (INSTANCE_LATER holds SendMessageTimeout's time in ms):
// prints what SendMessageTimeout returned and what it put in *result.
int LaterStart()
{
    if (!StartInstanceGuard())
        return 90;
    HWND running = FindWindow("Tvk Edit", nullptr);
    if (!running)
        return 91;
    char text[] = "a game";
    COPYDATASTRUCT data = {7, sizeof text, text};
    DWORD_PTR result = 55;
    const LRESULT sent = SendMessageTimeout(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                                            SMTO_ABORTIFHUNG, qEnvironmentVariableIntValue("INSTANCE_LATER"), &result);
    std::printf("%lld %llu\n", static_cast<long long>(sent), static_cast<unsigned long long>(result));
    return 0;
}

// The later start without a game (INSTANCE_FRONT): it only brings the
// running program forward, as a start from the desktop's menu does.
int FrontStart()
{
    if (!StartInstanceGuard())
        return 90;
    HWND running = FindWindow("Tvk Edit", nullptr);
    if (!running)
        return 91;
    return SetForegroundWindow(running) ? 0 : 92;
}

// The running program in a child (INSTANCE_SERVE): it takes hand-overs
// until one comes, prints each it was handed and ends.
LRESULT ServeProc(HWND, UINT msg, WPARAM, LPARAM lParam)
{
    if (msg != WM_COPYDATA)
        return 0;
    const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    std::printf("%llu:%.*s\n", static_cast<unsigned long long>(copy->dwData), static_cast<int>(copy->cbData),
                static_cast<const char*>(copy->lpData));
    std::fflush(stdout);
    QCoreApplication::quit();
    return TRUE;
}

int Serve(QApplication& app)
{
    if (StartInstanceGuard())
        return 90;
    WNDCLASS cls = {};
    cls.lpfnWndProc = ServeProc;
    cls.lpszClassName = "Tvk Edit";
    RegisterClass(&cls);
    if (!CreateWindow("Tvk Edit", "Tvk Edit", 0, 1, 1, 1, 1, nullptr, nullptr, nullptr, nullptr))
        return 91;
    return app.exec();
}

// Where the running program of the folder prog listens, in runtime.
QString SocketIn(const QString& runtime, const QString& prog)
{
    const QByteArray where = QFileInfo(prog).canonicalFilePath().toUtf8();
    return runtime + "/redar-" +
           QString::fromLatin1(QCryptographicHash::hash(where, QCryptographicHash::Sha1).toHex().left(16));
}

// Connects to the socket at path as this process's user, sends request and
// reads what comes back until the other end closes.
QByteArray SendAsThisUser(const QString& path, const QByteArray& request)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, name.constData(), static_cast<size_t>(name.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0)
        return "no connection";
    QByteArray back;
    if (::send(fd, request.constData(), static_cast<size_t>(request.size()), MSG_NOSIGNAL) == request.size()) {
        char buf[256];
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0)
            back.append(buf, n);
    }
    ::close(fd);
    return back;
}

} // namespace

class TestInstance : public QObject {
    Q_OBJECT

    QTemporaryDir runtime_;

private slots:
    // This program becomes the running one, with its main window, in a
    // runtime folder of its own.
    void initTestCase()
    {
        QVERIFY(runtime_.isValid());
        QVERIFY(QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
        QVERIFY(!StartInstanceGuard());
        WNDCLASS cls = {};
        cls.lpfnWndProc = MainProc;
        cls.lpszClassName = "Tvk Edit";
        QVERIFY(RegisterClass(&cls));
        QVERIFY(CreateWindow("Tvk Edit", "Tvk Edit", 0, 1, 1, 1, 1, nullptr, nullptr, nullptr, nullptr));
    }

    // The main window's answer reaches the later start: TRUE as TRUE, FALSE
    // as FALSE, each with SendMessageTimeout's TRUE for an answer that came.
    // While the running program takes no messages (it waits here without
    // its event loop), no answer comes in time: FALSE and 0; the data
    // reaches its main window once it takes messages again.
    void handOverAnswer_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("taking");
        QTest::addColumn<QString>("later");
        QTest::newRow("taken") << int(TRUE) << true << "1 1";
        QTest::newRow("refused") << int(FALSE) << true << "1 0";
        QTest::newRow("another answer") << 42 << true << "1 42";
        QTest::newRow("no answer in time") << int(TRUE) << false << "0 0";
    }
    void handOverAnswer()
    {
        QFETCH(int, answer);
        QFETCH(bool, taking);
        QFETCH(QString, later);
        copyAnswer = answer;
        handed.clear();
        QProcess second;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("INSTANCE_LATER", taking ? "20000" : "300");
        second.setProcessEnvironment(e);
        second.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(second.waitForStarted());
        if (taking)
            QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 30000);
        else
            QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QVERIFY2(second.exitCode() == 0, second.readAllStandardError().constData());
        QCOMPARE(QString::fromLatin1(second.readAllStandardOutput().trimmed()), later);
        QTRY_COMPARE_WITH_TIMEOUT(handed, QByteArray("7:a game", 9), 20000);
    }

    // A later start brings the running program forward with the activation
    // token the desktop started it with (XDG_ACTIVATION_TOKEN), which a
    // Wayland compositor asks for: the running program hands it to Qt's
    // activation request, where Qt's Wayland shell takes it (a compositor
    // without the activation protocol, and offscreen, leave it unread). A
    // token that cannot travel in a line is not sent. The window shown
    // minimized comes back to normal once the request has been carried out.
    void frontCarriesToken_data()
    {
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<QByteArray>("taken");
        QTest::newRow("the desktop's token") << QByteArray("gnome-shell/Tvk Edit/4130-2-host_TIME12345")
                                             << QByteArray("gnome-shell/Tvk Edit/4130-2-host_TIME12345");
        QTest::newRow("no token") << QByteArray() << QByteArray();
        QTest::newRow("a control character") << QByteArray("abc\tdef") << QByteArray();
        QTest::newRow("too long for a line") << QByteArray(600, 'x') << QByteArray();
    }
    void frontCarriesToken()
    {
        QFETCH(QByteArray, token);
        QFETCH(QByteArray, taken);
        qunsetenv("XDG_ACTIVATION_TOKEN");
        QWidget shown;
        shown.showMinimized();
        QVERIFY(shown.isMinimized());
        QProcess second;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("INSTANCE_FRONT", "1");
        if (!token.isEmpty())
            e.insert("XDG_ACTIVATION_TOKEN", QString::fromLatin1(token));
        second.setProcessEnvironment(e);
        second.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(second.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 30000);
        QVERIFY2(second.exitCode() == 0, second.readAllStandardError().constData());
        QTRY_VERIFY_WITH_TIMEOUT(!shown.isMinimized(), 20000);
        QCOMPARE(qgetenv("XDG_ACTIVATION_TOKEN"), taken);
        qunsetenv("XDG_ACTIVATION_TOKEN");
    }

    // The running program hears only its own user's programs: another
    // account's connection (root's here, to an editor run as nobody) is
    // closed at once, unanswered, and what it sent reaches no window; a
    // later start of the user's own is answered after it.
    void otherAccountNotHeard()
    {
        if (getuid() != 0)
            QSKIP("needs root: the editor runs as nobody (setpriv), and root is the other account");
        const QString setpriv = QStandardPaths::findExecutable("setpriv");
        if (setpriv.isEmpty())
            QSKIP("needs setpriv (util-linux) to run the editor as nobody");
        const uid_t nobody = 65534;
        const QString user = QString::number(nobody);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                      QFile::ReadOther | QFile::ExeOther));
        // The editor, a copy of this program in a folder nobody may enter
        // (the build's folder may be closed to other accounts).
        const QString prog = dir.path() + "/prog";
        QVERIFY(QDir().mkpath(prog));
        QCOMPARE(::chmod(QFile::encodeName(prog).constData(), 0755), 0);
        const QString exe = prog + "/test_instance";
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), exe));
        const QString runtime = dir.path() + "/run";
        const QString home = dir.path() + "/home";
        for (const QString& d : {runtime, home}) {
            QVERIFY(QDir().mkpath(d));
            QCOMPARE(::chmod(QFile::encodeName(d).constData(), 0700), 0);
            QCOMPARE(::chown(QFile::encodeName(d).constData(), nobody, nobody), 0);
        }
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("XDG_RUNTIME_DIR", runtime);
        e.insert("HOME", home);
        e.insert("XDG_CACHE_HOME", home + "/.cache");
        e.insert("XDG_CONFIG_HOME", home + "/.config");
        // Another account has no way into this user's Wayland desktop (its
        // socket lies in this user's own runtime folder): it runs offscreen.
        e.insert("QT_QPA_PLATFORM", "offscreen");
        e.remove("WAYLAND_DISPLAY");
        auto asNobody = [&](QProcess& p, const char* mode, const QString& value) {
            QProcessEnvironment pe = e;
            pe.insert(mode, value);
            p.setProcessEnvironment(pe);
            p.start(setpriv, {"--reuid=" + user, "--regid=" + user, "--clear-groups", exe});
        };
        QProcess running;
        asNobody(running, "INSTANCE_SERVE", "1");
        QVERIFY(running.waitForStarted());
        const QString socket = SocketIn(runtime, prog);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(socket).exists() || running.state() != QProcess::Running, 20000);
        QVERIFY2(running.state() == QProcess::Running, running.readAllStandardError().constData());

        QCOMPARE(SendAsThisUser(socket, QByteArray("copy 7 8\nforeign", 17) + '\0'), QByteArray());

        QProcess later;
        asNobody(later, "INSTANCE_LATER", "20000");
        QVERIFY(later.waitForFinished(30000));
        QVERIFY2(later.exitCode() == 0, later.readAllStandardError().constData());
        QCOMPARE(QString::fromLatin1(later.readAllStandardOutput().trimmed()), QString("1 1"));
        QVERIFY(running.waitForFinished(30000));
        QCOMPARE(running.exitCode(), 0);
        QCOMPARE(QString::fromLatin1(running.readAllStandardOutput()), QString::fromLatin1("7:a game", 8) + '\n');
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("INSTANCE_LATER"))
        return LaterStart();
    if (qEnvironmentVariableIsSet("INSTANCE_FRONT"))
        return FrontStart();
    if (qEnvironmentVariableIsSet("INSTANCE_SERVE"))
        return Serve(app);
    TestInstance test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_instance.moc"
