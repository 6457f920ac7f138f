// The desktop portal's Inhibit, asked on a thread of its own: connecting to
// the session bus waits for the bus to answer, and the editor never waits
// for it.
#include "platform/qt/logout.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QVariantMap>

namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
// Inhibit's flags: 1 logout, 2 user switch, 4 suspend, 8 idle.
constexpr uint kLogout = 1;

// The session bus's address: the one the session gives, else the user's bus
// in the runtime folder. Never "autolaunch:", which would start a bus.
QString SessionBusAddress()
{
    const QString given = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (!given.isEmpty())
        return given;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return QString();
    const QString bus = runtime + QStringLiteral("/bus");
    return QFileInfo::exists(bus) ? QStringLiteral("unix:path=") + bus : QString();
}

// Lives on the portal's thread. Holds at most one inhibition, for the
// reason held; asks for a new one before withdrawing the old, so that the
// logout is held throughout. While an answer is awaited only the last wish
// counts: what the program wanted in between is never asked.
class LogoutHold : public QObject {
public:
    void want(const QString& reason)
    {
        wanted_ = reason;
        settle();
    }

private:
    bool reachBus()
    {
        if (!triedBus_) {
            triedBus_ = true;
            const QString address = SessionBusAddress();
            if (!address.isEmpty()) {
                bus_ = QDBusConnection::connectToBus(address, QStringLiteral("tvkedit-logout"));
                if (!bus_.isConnected())
                    bus_ = QDBusConnection(QString());
            }
        }
        return bus_.isConnected();
    }

    void settle()
    {
        if (asking_ || wanted_ == held_)
            return;
        if (wanted_.isEmpty()) {
            close(handle_);
            handle_ = QString();
            held_ = QString();
            return;
        }
        if (!reachBus())
            return;
        QDBusMessage call =
            QDBusMessage::createMethodCall(kPortal, kPortalPath, QStringLiteral("org.freedesktop.portal.Inhibit"),
                                           QStringLiteral("Inhibit"));
        call << QString() << kLogout << QVariantMap{{QStringLiteral("reason"), wanted_}};
        asking_ = true;
        const QString asked = wanted_;
        auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, asked](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            asking_ = false;
            const QDBusPendingReply<QDBusObjectPath> reply = *w;
            if (reply.isValid()) {
                close(handle_);
                handle_ = reply.value().path();
                held_ = asked;
            } else if (wanted_ == asked) {
                // No portal, or it refused: what was held stays held, and
                // nothing more is asked until the program asks again.
                return;
            }
            settle();
        });
    }

    void close(const QString& handle)
    {
        if (handle.isEmpty())
            return;
        bus_.asyncCall(QDBusMessage::createMethodCall(kPortal, handle, QStringLiteral("org.freedesktop.portal.Request"),
                                                      QStringLiteral("Close")));
    }

    bool triedBus_ = false;
    QDBusConnection bus_{QString()};
    QString wanted_;  // the reason to hold the logout for, empty for none
    QString held_;    // the reason of the inhibition held
    QString handle_;  // its request handle
    bool asking_ = false;
};

LogoutHold* Hold()
{
    // Made at the first use and kept for the whole run, as is its thread.
    static LogoutHold* hold = [] {
        auto* thread = new QThread;
        thread->setObjectName(QStringLiteral("logout"));
        thread->start();
        auto* h = new LogoutHold;
        h->moveToThread(thread);
        return h;
    }();
    return hold;
}

} // namespace

void HoldLogout(const QString& reason)
{
    // Nothing is held yet: nothing to withdraw, and no thread needed.
    static bool used = false;
    if (reason.isEmpty() && !used)
        return;
    used = true;
    LogoutHold* hold = Hold();
    QMetaObject::invokeMethod(hold, [hold, reason] { hold->want(reason); }, Qt::QueuedConnection);
}
