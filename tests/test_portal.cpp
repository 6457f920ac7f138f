// The logout held through the desktop portal: ShutdownBlockReasonCreate
// asks org.freedesktop.portal.Inhibit to hold the logout for its reason, a
// second reason replaces the first (the new hold asked for before the old
// one is closed), Destroy closes the hold; and without a portal or a
// session bus, or with a bus that does not answer, the editor goes on at
// once.
//
// The test runs a bus of its own (dbus-daemon, with no services to start)
// and a stand-in portal on it that records every request. The layer's
// calls are made by this program started again (PORTAL_LAYER), one command
// a line on its standard input, so that each case connects afresh.
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QSocketNotifier>
#include <QThread>
#include <QtTest>
#include <csignal>
#include <cstdio>
#include <unistd.h>

#include "mainfixture.h"
#include "platform/qt/codepage.h"
#include "platform/qt/session.h"
#include "platform/win.h"

namespace {

// ---- the layer, in the program started again ---------------------------------

// Commands: "create <reason>" (UTF-8), "destroy", "ping" (answered with
// "pong <the reason kept>"), "quit" (the program's own end), "end"
// (ExitProcess, as at the end of the session).
int RunLayer(QApplication& app)
{
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buf[512];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            app.exit(2);
            return;
        }
        pending.append(buf, n);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            if (line.startsWith("create ")) {
                ShutdownBlockReasonCreate(nullptr, ToCp1252(line.mid(7)).constData());
            } else if (line == "destroy") {
                ShutdownBlockReasonDestroy(nullptr);
            } else if (line == "ping") {
                std::printf("pong %s\n", FromCp1252(EndSessionBlockReason().c_str()).toUtf8().constData());
                std::fflush(stdout);
            } else if (line == "quit") {
                app.exit(0);
            } else if (line == "end") {
                ExitProcess(0);
            }
        }
    });
    return app.exec();
}

// ---- the test's side -----------------------------------------------------------

// A bus of the test's own, listening at dir/bus; no service is started on it.
class PrivateBus {
public:
    ~PrivateBus() { stop(); }
    bool start(const QString& dir)
    {
        const QString config = dir + "/bus.conf";
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(QString("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                        "<busconfig><type>session</type><listen>unix:path=%1/bus</listen>\n"
                        "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>\n"
                        "<allow own=\"*\"/></policy>\n"
                        "</busconfig>\n")
                    .arg(dir)
                    .toUtf8());
        f.close();
        daemon_.start("dbus-daemon", {"--config-file=" + config, "--nofork", "--print-address=1"});
        if (!daemon_.waitForStarted() ||
            !QTest::qWaitFor([&] { return daemon_.canReadLine() || daemon_.state() != QProcess::Running; }, 30000))
            return false;
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        return !address_.isEmpty();
    }
    QString address() const { return address_; }
    // The bus stops answering (SIGSTOP), or answers again.
    void pause(bool paused) { ::kill(static_cast<pid_t>(daemon_.processId()), paused ? SIGSTOP : SIGCONT); }
    void stop()
    {
        if (daemon_.state() != QProcess::NotRunning) {
            pause(false);
            daemon_.kill();
            daemon_.waitForFinished();
        }
    }

private:
    QProcess daemon_;
    QString address_;
};

// The desktop portal as far as Inhibit goes: each request written down as
// "Inhibit <window>|<flags>|<options> -> <n>" and "Close <n>", n counting the
// holds granted. While refusing, Inhibit is answered with an error (a
// portal without the Inhibit interface). The bus's thread hands it the
// requests; the test reads the records on its own.
class StandInPortal : public QDBusVirtualObject {
public:
    ~StandInPortal() override
    {
        if (connected_)
            QDBusConnection::disconnectFromBus(kName);
    }
    bool start(const QString& address)
    {
        QDBusConnection bus = QDBusConnection::connectToBus(address, kName);
        connected_ = true;
        return bus.isConnected() && bus.registerVirtualObject(kPath, this, QDBusConnection::SubPath) &&
               bus.registerService("org.freedesktop.portal.Desktop");
    }
    QStringList records() const
    {
        const QMutexLocker lock(&mutex_);
        return records_;
    }
    void setRefusing(bool refusing)
    {
        const QMutexLocker lock(&mutex_);
        refusing_ = refusing;
    }

    QString introspect(const QString&) const override { return QString(); }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QMutexLocker lock(&mutex_);
        const QList<QVariant> args = message.arguments();
        if (message.path() == kPath && message.interface() == "org.freedesktop.portal.Inhibit" &&
            message.member() == "Inhibit" && message.signature() == "sua{sv}") {
            const QVariantMap options = qdbus_cast<QVariantMap>(args.at(2));
            QStringList shown;
            for (auto it = options.cbegin(); it != options.cend(); ++it)
                shown << it.key() + '=' + it.value().toString();
            QString record = "Inhibit " + args.at(0).toString() + '|' + QString::number(args.at(1).toUInt()) + '|' +
                             shown.join(',');
            if (refusing_) {
                records_ << record + " -> refused";
                connection.send(message.createErrorReply(QDBusError::UnknownInterface, "no Inhibit here"));
                return true;
            }
            const QString handle = QString("%1/request/hold%2").arg(kPath).arg(++granted_);
            handles_.insert(handle, granted_);
            records_ << record + " -> " + QString::number(granted_);
            connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(handle))));
            return true;
        }
        if (message.interface() == "org.freedesktop.portal.Request" && message.member() == "Close" &&
            handles_.contains(message.path())) {
            records_ << "Close " + QString::number(handles_.value(message.path()));
            connection.send(message.createReply());
            return true;
        }
        records_ << "unexpected " + message.path() + ' ' + message.interface() + '.' + message.member();
        connection.send(message.createErrorReply(QDBusError::UnknownMethod, "not here"));
        return true;
    }

private:
    static constexpr const char* kName = "stand-in portal";
    static constexpr const char* kPath = "/org/freedesktop/portal/desktop";
    bool connected_ = false;
    mutable QMutex mutex_;
    QStringList records_;
    bool refusing_ = false;
    int granted_ = 0;
    QHash<QString, int> handles_;
};

// The layer in the program started again, with DBUS_SESSION_BUS_ADDRESS and
// XDG_RUNTIME_DIR as given (empty: not set).
class Layer {
public:
    ~Layer()
    {
        if (proc_.state() != QProcess::NotRunning) {
            proc_.kill();
            proc_.waitForFinished();
        }
    }
    bool start(const QString& busAddress, const QString& runtime)
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("PORTAL_LAYER", "1");
        e.remove("DBUS_SESSION_BUS_ADDRESS");
        e.remove("XDG_RUNTIME_DIR");
        if (!busAddress.isEmpty())
            e.insert("DBUS_SESSION_BUS_ADDRESS", busAddress);
        if (!runtime.isEmpty())
            e.insert("XDG_RUNTIME_DIR", runtime);
        proc_.setProcessEnvironment(e);
        proc_.start(QCoreApplication::applicationFilePath(), QStringList{});
        return proc_.waitForStarted();
    }
    void say(const QString& command) { proc_.write((command + '\n').toUtf8()); }
    // The reason the layer keeps, once it has taken every command so far;
    // "no answer" when it does not answer.
    QString ping()
    {
        say("ping");
        if (!QTest::qWaitFor([&] { return proc_.canReadLine() || proc_.state() != QProcess::Running; }, 30000) ||
            !proc_.canReadLine())
            return "no answer";
        const QString line = QString::fromUtf8(proc_.readLine()).chopped(1);
        return line.startsWith("pong ") ? line.mid(5) : "answered " + line;
    }
    // The failure text, empty when command ("quit" or "end") ended it with 0.
    QString quit(const QString& command = QStringLiteral("quit"))
    {
        say(command);
        if (!proc_.waitForFinished(30000))
            return "the layer did not end";
        if (proc_.exitStatus() != QProcess::NormalExit || proc_.exitCode() != 0)
            return "the layer ended with " + QString::number(proc_.exitCode()) + ": " + proc_.readAllStandardError();
        return QString();
    }

private:
    QProcess proc_;
};

const QString kCamp = QStringLiteral("Unsaved edits in camp.sv1");
// A letter of the code page that Latin-1 lacks.
const QString kEuro = QStringLiteral("Unsaved edits in \u20acuro.sv2");

// Until the portal has recorded expected (the records compared after it).
void WaitFor(const StandInPortal& portal, const QStringList& expected)
{
    [[maybe_unused]] const bool came = QTest::qWaitFor([&] { return portal.records() == expected; }, 30000);
}

QString Inhibit(const QString& reason, int n)
{
    return "Inhibit |1|reason=" + reason + " -> " + QString::number(n);
}

} // namespace

class TestPortal : public QObject {
    Q_OBJECT

private slots:
    // Create, a second Create with another reason, the same one again,
    // Destroy, Destroy again, Create: each reaches the portal as it should;
    // the bus found from the address the session gives, or in the runtime
    // folder.
    void requestsReachThePortal_data()
    {
        QTest::addColumn<bool>("runtimeBus");
        QTest::newRow("session's address") << false;
        QTest::newRow("runtime folder's bus") << true;
    }
    void requestsReachThePortal()
    {
        QFETCH(bool, runtimeBus);
        const QString dir = testenv::freshDir();
        PrivateBus bus;
        QVERIFY2(bus.start(dir), "dbus-daemon (Debian's dbus-daemon) does not start");
        StandInPortal portal;
        QVERIFY(portal.start(bus.address()));
        Layer layer;
        QVERIFY(runtimeBus ? layer.start(QString(), dir) : layer.start(bus.address(), dir + "/elsewhere"));
        QStringList expected;

        layer.say("create " + kCamp);
        expected << Inhibit(kCamp, 1);
        WaitFor(portal, expected);
        QCOMPARE(portal.records(), expected);
        QCOMPARE(layer.ping(), kCamp);

        // The new hold first, then the old one closed: the logout is held throughout.
        layer.say("create " + kEuro);
        expected << Inhibit(kEuro, 2) << "Close 1";
        WaitFor(portal, expected);
        QCOMPARE(portal.records(), expected);

        // The same reason again asks nothing; Destroy closes the hold.
        layer.say("create " + kEuro);
        layer.say("destroy");
        expected << "Close 2";
        WaitFor(portal, expected);
        QCOMPARE(portal.records(), expected);
        QCOMPARE(layer.ping(), QString());

        // Nothing held: a Destroy closes nothing.
        layer.say("destroy");
        layer.say("create " + kCamp);
        expected << Inhibit(kCamp, 3);
        WaitFor(portal, expected);
        QCOMPARE(portal.records(), expected);
        // The program ends with the hold up, as at the end of the session.
        const QString err = layer.quit("end");
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }

    // A portal that refuses Inhibit holds nothing: nothing is closed, and a
    // later Create asks again once it accepts.
    void refusedHoldsNothing()
    {
        const QString dir = testenv::freshDir();
        PrivateBus bus;
        QVERIFY2(bus.start(dir), "dbus-daemon (Debian's dbus-daemon) does not start");
        StandInPortal portal;
        portal.setRefusing(true);
        QVERIFY(portal.start(bus.address()));
        Layer layer;
        QVERIFY(layer.start(bus.address(), QString()));
        layer.say("create " + kCamp);
        QStringList expected{"Inhibit |1|reason=" + kCamp + " -> refused"};
        WaitFor(portal, expected);
        QCOMPARE(portal.records(), expected);
        layer.say("destroy");
        portal.setRefusing(false);
        layer.say("create " + kEuro);
        expected << Inhibit(kEuro, 1);
        WaitFor(portal, expected);
        QCOMPARE(portal.records(), expected);
        layer.say("destroy");
        expected << "Close 1";
        WaitFor(portal, expected);
        QCOMPARE(portal.records(), expected);
        const QString err = layer.quit();
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }

    // A bus that does not answer (stopped): the layer answers at once all
    // the same, and the hold reaches the portal once the bus answers again.
    void busThatDoesNotAnswer()
    {
        const QString dir = testenv::freshDir();
        PrivateBus bus;
        QVERIFY2(bus.start(dir), "dbus-daemon (Debian's dbus-daemon) does not start");
        StandInPortal portal;
        QVERIFY(portal.start(bus.address()));
        Layer layer;
        QVERIFY(layer.start(bus.address(), QString()));
        bus.pause(true);
        layer.say("create " + kCamp);
        const QString answered = layer.ping();
        bus.pause(false);
        QCOMPARE(answered, kCamp);
        const QStringList expected{Inhibit(kCamp, 1)};
        WaitFor(portal, expected);
        QCOMPARE(portal.records(), expected);
        const QString err = layer.quit();
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }

    // The main dialog with an edit, asked whether the session may end
    // without leave to ask the player: the editor keeps it from ending, and
    // the portal is asked to hold the logout for the game; Save withdraws
    // the hold. (This program's own layer, on the test's bus.)
    void editorHoldsTheLogout()
    {
        const mf::World w = mf::Fresh();
        PrivateBus bus;
        QVERIFY2(bus.start(w.dir), "dbus-daemon (Debian's dbus-daemon) does not start");
        StandInPortal portal;
        QVERIFY(portal.start(bus.address()));
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
        auto until = [&](Player& p, const QStringList& expected) {
            for (int i = 0; i < 1500 && portal.records() != expected; ++i)
                QThread::msleep(20);
            PCOMPARE(p, portal.records(), expected);
        };
        const QString held = Inhibit("Unsaved edits in game.sv1", 1);
        const QString err = mf::RunEditor([&](Player& p) {
            mf::Load(p, w.game);
            p.type(IDC_FUEL, "33");
            PCOMPARE(p, mf::OnGui(p, [] { return MayEndSession(hDlgEdit, 0); }), 0);
            until(p, {held});
            p.click(IDC_SAVE);
            until(p, {held, "Close 1"});
            p.click(IDOK);
        });
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }

    // No session bus at all, or no portal on it: Create and Destroy change
    // nothing but the reason kept, nothing waits, and the program ends as
    // it should.
    void noPortal_data()
    {
        QTest::addColumn<bool>("withBus");
        QTest::newRow("no session bus") << false;
        QTest::newRow("no portal on the bus") << true;
    }
    void noPortal()
    {
        QFETCH(bool, withBus);
        const QString dir = testenv::freshDir();
        PrivateBus bus;
        if (withBus)
            QVERIFY2(bus.start(dir), "dbus-daemon (Debian's dbus-daemon) does not start");
        Layer layer;
        QVERIFY(layer.start(withBus ? bus.address() : QString(), dir));
        layer.say("create " + kCamp);
        QCOMPARE(layer.ping(), kCamp);
        layer.say("create " + kEuro);
        QCOMPARE(layer.ping(), kEuro);
        layer.say("destroy");
        QCOMPARE(layer.ping(), QString());
        const QString err = layer.quit();
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("PORTAL_LAYER"))
        return RunLayer(app);
    TestPortal test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_portal.moc"
