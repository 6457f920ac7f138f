// The single running instance: the program that runs first listens on a
// socket, and a later start finds it there, brings its dialog forward and
// hands it a game.
#include "platform/qt/instance.h"
#include "platform/win.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

// The activation token a later start was given by the desktop that started
// it (XDG_ACTIVATION_TOKEN): at most this long, and without control
// characters, so that it fits the line it travels in.
constexpr qsizetype kMaxToken = 512;

bool UsableToken(const QByteArray& token)
{
    return !token.isEmpty() && token.size() <= kMaxToken &&
           std::none_of(token.begin(), token.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

// On Wayland only the compositor moves the keyboard to another program's
// window, and only for a request that carries an activation token of its
// own making. The desktop hands one to the program it starts, so the later
// start's token is the one that may bring this program forward: Qt's
// Wayland shell takes it from XDG_ACTIVATION_TOKEN at the next activation
// request (and removes it there). Without a token Qt asks the compositor
// for one itself, which it may refuse to a program the player is not
// using; X11 and compositors without the activation protocol never read
// it.
void BringToFront(const QByteArray& token)
{
    if (UsableToken(token))
        qputenv("XDG_ACTIVATION_TOKEN", token);
    QWidget* w = QApplication::activeModalWidget();
    if (!w) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible())
                w = top;
        }
    }
    if (w) {
        w->showNormal();
        w->raise();
        w->activateWindow();
    }
}

// Stands for the main window of the program that ran first; focusing it
// asks that program to bring its dialog to the front.
QWidget* remoteWindow = nullptr;
// Whether that program runs, and the connection to it (-1 once used).
bool remoteRunning = false;
int remoteSocket = -1;

// The folder that holds the running program's socket and lock: one that
// this user alone may enter. $XDG_RUNTIME_DIR when it is one (the user's
// own, mode 0700, not a link); else "redar-<uid>" in the temporary folder
// (TMPDIR, else /tmp), made 0700 and checked in the same way before use,
// since anyone may have made it first. Its path, empty when there is no
// such folder: then this program runs alone.
//
// PrivateFolder: whether path is a folder of this user's that no other
// user may enter or write.
bool PrivateFolder(const QByteArray& path)
{
    // O_NOFOLLOW: a link in place of the folder is refused, not followed.
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    const bool own = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
    ::close(fd);
    return own;
}

QByteArray InstanceFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/') && PrivateFolder(runtime))
        return QFile::encodeName(QDir::cleanPath(QFile::decodeName(runtime)));
    const QByteArray temp = QFile::encodeName(QDir::cleanPath(QDir::tempPath())) + "/redar-" +
                            QByteArray::number(static_cast<qulonglong>(getuid()));
    if (::mkdir(temp.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return QByteArray();
    return PrivateFolder(temp) ? temp : QByteArray();
}

// The running program's socket in that folder: "redar-<hash of the
// program's folder>"; the lock lies beside it. Empty without the folder.
QByteArray ServerPath()
{
    const QByteArray folder = InstanceFolder();
    if (folder.isEmpty())
        return QByteArray();
    const QByteArray where = QCoreApplication::applicationDirPath().toUtf8();
    const QByteArray hash = QCryptographicHash::hash(where, QCryptographicHash::Sha1).toHex().left(16);
    return folder + "/redar-" + hash;
}

// Whether the other end of the connected socket fd runs as this user.
bool PeerIsThisUser(int fd)
{
    ucred cred{};
    socklen_t size = sizeof cred;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && size == sizeof cred &&
           cred.uid == getuid();
}

// Whether path is a socket of this user's (not a link, nor a plain file).
bool OwnSocketAt(const QByteArray& path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == getuid();
}

// A Unix socket address for path; false when the path does not fit.
bool AddressOf(const QByteArray& path, sockaddr_un* addr)
{
    std::memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    if (path.isEmpty() || static_cast<size_t>(path.size()) >= sizeof addr->sun_path)
        return false;
    std::memcpy(addr->sun_path, path.constData(), static_cast<size_t>(path.size()));
    return true;
}

qint64 MillisecondsNow()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<qint64>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Connects to the running program's socket within timeout ms; the socket,
// or -1 when no program of this user's answers there. A socket not of this
// user's is never connected to, and a listener that turns out to run as
// another user is left at once, with *foreign set. With starting, the
// program that holds the lock may not listen yet: a socket file that is
// missing, left behind or still to be replaced does not end the wait.
int ConnectTo(const QByteArray& path, int timeout, bool starting, bool* foreign)
{
    *foreign = false;
    sockaddr_un addr;
    if (!AddressOf(path, &addr))
        return -1;
    const qint64 until = MillisecondsNow() + timeout;
    for (;;) {
        int err = ENOENT;
        if (OwnSocketAt(path)) {
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (fd < 0)
                return -1;
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) {
                if (PeerIsThisUser(fd))
                    return fd;
                ::close(fd);
                *foreign = true;
                return -1;
            }
            err = errno;
            ::close(fd);
        }
        // A listener whose queue is full: try again until the time is up.
        const bool again = err == EAGAIN || err == EINTR || (starting && (err == ENOENT || err == ECONNREFUSED));
        if (!again || MillisecondsNow() >= until)
            return -1;
        usleep(5000);
    }
}

// Writes all of data to the non-blocking socket fd within timeout ms.
bool SendAll(int fd, const char* data, size_t size, int timeout)
{
    const qint64 until = MillisecondsNow() + timeout;
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n > 0) {
            data += n;
            size -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            return false;
        const qint64 left = until - MillisecondsNow();
        if (left <= 0)
            return false;
        pollfd p{fd, POLLOUT, 0};
        poll(&p, 1, static_cast<int>(left));
    }
    return true;
}

// Reads one line (without its '\n') from the non-blocking socket fd within
// timeout ms; false when none came in time or the other end went.
bool ReadLine(int fd, QByteArray* line, int timeout)
{
    const qint64 until = MillisecondsNow() + timeout;
    line->clear();
    for (;;) {
        char c;
        const ssize_t n = ::read(fd, &c, 1);
        if (n == 1) {
            if (c == '\n')
                return true;
            if (line->size() >= 64)
                return false;
            line->append(c);
            continue;
        }
        if (n == 0)
            return false;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            return false;
        const qint64 left = until - MillisecondsNow();
        if (left <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, static_cast<int>(left));
    }
}

// The most WM_COPYDATA carries from one program to the other.
constexpr qsizetype kMaxCopy = 65536;
// The longest line of a request: "front " and a token.
constexpr qsizetype kMaxHead = 6 + kMaxToken;

// The listening socket of the program that runs first: it answers later
// starts, which bring the dialog forward and hand over a game to open.
// The socket file goes with it at the end of the run, while it still
// holds the lock that makes it the running one.
class InstanceServer : public QObject {
public:
    InstanceServer(int fd, QByteArray path, int lock, QObject* parent)
        : QObject(parent), fd_(fd), path_(std::move(path)), lock_(lock), notifier_(fd, QSocketNotifier::Read, this)
    {
        connect(&notifier_, &QSocketNotifier::activated, this, [this] { acceptAll(); });
    }
    ~InstanceServer() override
    {
        for (Peer* peer : peers_) {
            peer->notifier.setEnabled(false);
            ::close(peer->fd);
        }
        notifier_.setEnabled(false);
        ::close(fd_);
        ::unlink(path_.constData());
        if (lock_ >= 0)
            ::close(lock_);
    }

private:
    struct Peer : QObject {
        Peer(int f, QObject* parent) : QObject(parent), fd(f), notifier(f, QSocketNotifier::Read, this) {}
        int fd;
        QSocketNotifier notifier;
        QByteArray got;
    };

    void acceptAll()
    {
        for (;;) {
            const int peer = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (peer < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            // Only this user's programs are heard.
            if (!PeerIsThisUser(peer)) {
                ::close(peer);
                continue;
            }
            auto* p = new Peer(peer, this);
            peers_.push_back(p);
            connect(&p->notifier, &QSocketNotifier::activated, this, [this, p] { readFrom(p); });
        }
    }

    void readFrom(Peer* p)
    {
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(p->fd, buf, sizeof buf);
            if (n > 0) {
                p->got.append(buf, n);
                if (!takeRequests(p))
                    break;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno == EAGAIN)
                return;
            break;
        }
        // The other program has gone, or spoke no request.
        p->notifier.setEnabled(false);
        ::close(p->fd);
        std::erase(peers_, p);
        p->deleteLater();
    }

    // Carries out the whole requests at the start of what p sent: "front\n"
    // brings the dialog forward, and so does "front <token>\n" with the
    // later start's activation token; "copy <data> <length>\n" and that many
    // bytes come to the main window as WM_COPYDATA, and what its procedure
    // answers goes back as "answer <result>\n" (FALSE before there is a main
    // window). false on anything else.
    bool takeRequests(Peer* p)
    {
        for (;;) {
            const qsizetype end = p->got.indexOf('\n');
            if (end < 0)
                return p->got.size() <= kMaxHead;
            const QByteArray head = p->got.left(end);
            if (head == "front" || head.startsWith("front ")) {
                const QByteArray token = head.mid(6);
                p->got.remove(0, end + 1);
                if (head.size() > 5 && !UsableToken(token))
                    return false;
                BringToFront(token);
                continue;
            }
            const QList<QByteArray> words = head.split(' ');
            bool dataOk = false, lengthOk = false;
            const qulonglong data = words.size() == 3 ? words[1].toULongLong(&dataOk) : 0;
            const qsizetype length = words.size() == 3 ? words[2].toLongLong(&lengthOk) : 0;
            if (words.size() != 3 || words[0] != "copy" || !dataOk || !lengthOk || length < 0 ||
                length > kMaxCopy)
                return false;
            if (p->got.size() < end + 1 + length)
                return true;
            QByteArray bytes = p->got.mid(end + 1, length);
            p->got.remove(0, end + 1 + length);
            LRESULT answer = FALSE;
            if (HWND main = MainWindow()) {
                COPYDATASTRUCT copy = {static_cast<ULONG_PTR>(data), static_cast<DWORD>(bytes.size()),
                                       bytes.data()};
                WindowMessage(main, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy), &answer);
            }
            const QByteArray reply = "answer " + QByteArray::number(static_cast<qlonglong>(answer)) + '\n';
            if (!SendAll(p->fd, reply.constData(), static_cast<size_t>(reply.size()), 1000))
                return false;
        }
    }

    int fd_;
    QByteArray path_;
    int lock_;
    QSocketNotifier notifier_;
    std::vector<Peer*> peers_;
};

// Listens at path, in this user's own folder, while holding the lock: what
// stands at path is left from an earlier run (a socket of a program that
// ended without removing it, or any other file), and the socket replaces
// it. The socket is made under a name of its own beside path and then
// moved there, so a later start never finds a socket that does not listen
// yet. The listening socket, or -1.
int ListenAt(const QByteArray& path)
{
    sockaddr_un addr;
    if (!AddressOf(path, &addr))
        return -1;
    const QByteArray made = path + '.' + QByteArray::number(static_cast<qlonglong>(getpid()));
    sockaddr_un madeAddr;
    if (!AddressOf(made, &madeAddr))
        return -1;
    ::unlink(made.constData());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    bool ok = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&madeAddr), sizeof madeAddr) == 0 &&
              ::chmod(made.constData(), S_IRUSR | S_IWUSR) == 0 && ::listen(fd, 50) == 0;
    if (ok && ::rename(made.constData(), path.constData()) != 0) {
        // A folder at path (rename replaces anything else): an empty one
        // goes; one with files in it is left, and nobody listens.
        ok = ::rmdir(path.constData()) == 0 && ::rename(made.constData(), path.constData()) == 0;
    }
    if (!ok) {
        ::unlink(made.constData());
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

HINSTANCE StartInstanceGuard()
{
    const QByteArray path = ServerPath();
    if (path.isEmpty())
        return nullptr;
    // The running program is the one that holds the lock on a file beside
    // the socket; the system lets it go when that program ends, however it
    // ends. So two programs started at the same moment never both listen,
    // and no program removes a socket that another one listens on.
    const int lock = ::open((path + ".lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    struct stat st;
    const bool usable = lock >= 0 && fstat(lock, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == getuid();
    if (!usable) {
        // A lock not of this user's, in this user's own folder (only the
        // system's administrator could put one there): nothing in the
        // folder is trusted, and this program runs alone.
        if (lock >= 0)
            ::close(lock);
        return nullptr;
    }
    if (flock(lock, LOCK_EX | LOCK_NB) == 0) {
        // Nobody runs: whatever stands at path is left from an earlier run.
        // Should the socket not be made, this program still holds the lock:
        // it is the one that runs, and a later start finds it running but
        // gets no answer to its hand-over, rather than open the game a
        // second time.
        const int fd = ListenAt(path);
        if (fd >= 0)
            new InstanceServer(fd, path, lock, qApp);
        // (Else the lock stays open, and held, to the end of the run.)
        return nullptr;
    }
    ::close(lock);
    bool foreign = false;
    const int socket = ConnectTo(path, 5000, true, &foreign);
    // Another user's program listening on this user's socket: it is told
    // nothing, and this program runs alone.
    if (foreign)
        return nullptr;
    remoteRunning = true;
    remoteSocket = socket;
    return reinterpret_cast<HINSTANCE>(1);
}

HWND FindWindow(const char*, const char*)
{
    if (!remoteRunning)
        return nullptr;
    if (!remoteWindow)
        remoteWindow = new QWidget;
    return remoteWindow;
}

BOOL SetForegroundWindow(HWND wnd)
{
    if (!wnd)
        return FALSE;
    if (wnd == remoteWindow) {
        if (remoteSocket >= 0) {
            // The token the desktop started this program with goes to the
            // running one, whose window it is to bring forward (see
            // BringToFront); one that cannot travel in a line stays here.
            QByteArray front = "front";
            const QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN");
            if (UsableToken(token))
                front += ' ' + token;
            front += '\n';
            SendAll(remoteSocket, front.constData(), static_cast<size_t>(front.size()), 1000);
            ::close(remoteSocket);
            remoteSocket = -1;
        }
        return TRUE;
    }
    wnd->window()->raise();
    wnd->window()->activateWindow();
    return TRUE;
}

bool RemoteMessage(HWND wnd, UINT msg, WPARAM, LPARAM lParam, UINT timeout, LRESULT* result, bool* answered)
{
    if (!wnd || wnd != remoteWindow)
        return false;
    // Of the running program's messages only WM_COPYDATA goes over; the
    // answer of that program's main window comes back.
    *result = 0;
    *answered = false;
    const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (msg != WM_COPYDATA || !copy || remoteSocket < 0 || copy->cbData > kMaxCopy || (copy->cbData && !copy->lpData))
        return true;
    const QByteArray request = "copy " + QByteArray::number(static_cast<qulonglong>(copy->dwData)) + ' ' +
                               QByteArray::number(copy->cbData) + '\n' +
                               QByteArray(static_cast<const char*>(copy->lpData), copy->cbData);
    const qint64 until = MillisecondsNow() + timeout;
    if (!SendAll(remoteSocket, request.constData(), static_cast<size_t>(request.size()), static_cast<int>(timeout)))
        return true;
    QByteArray line;
    const qint64 left = until - MillisecondsNow();
    if (left <= 0 || !ReadLine(remoteSocket, &line, static_cast<int>(left)))
        return true;
    const QList<QByteArray> words = line.split(' ');
    bool ok = false;
    const qlonglong answer = words.size() == 2 && words[0] == "answer" ? words[1].toLongLong(&ok) : 0;
    if (ok) {
        *result = static_cast<LRESULT>(answer);
        *answered = true;
    }
    return true;
}
