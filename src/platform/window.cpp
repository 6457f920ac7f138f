// The main window, the quit message and the single running instance.
#include "platform/instance.h"
#include "platform/win.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QHash>
#include <QIcon>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QWidget>
#include <unistd.h>

namespace {

QHash<QString, WNDPROCFN>& Classes()
{
    static QHash<QString, WNDPROCFN> classes;
    return classes;
}

bool quitPosted = false;
int quitCode = 0;
bool inMainLoop = false;

// Stands for the main window of the program that ran first; focusing it
// asks that program to bring its dialog to the front.
QWidget* remoteWindow = nullptr;
QLocalSocket* remoteSocket = nullptr;

QString ServerName()
{
    const QByteArray where = QCoreApplication::applicationDirPath().toUtf8();
    const QByteArray hash = QCryptographicHash::hash(where, QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("redar-%1-%2").arg(getuid()).arg(QString::fromLatin1(hash));
}

void BringToFront()
{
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

} // namespace

HINSTANCE StartInstanceGuard()
{
    const QString name = ServerName();
    auto* socket = new QLocalSocket(qApp);
    socket->connectToServer(name);
    if (socket->waitForConnected(500)) {
        remoteSocket = socket;
        return reinterpret_cast<HINSTANCE>(1);
    }
    delete socket;
    auto* server = new QLocalServer(qApp);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name)) {
        QLocalServer::removeServer(name);
        server->listen(name);
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [server] {
        while (QLocalSocket* peer = server->nextPendingConnection()) {
            QObject::connect(peer, &QLocalSocket::readyRead, peer, [peer] {
                if (peer->readAll().contains("front"))
                    BringToFront();
            });
            QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        }
    });
    return nullptr;
}

HICON LoadIcon(HINSTANCE, const char* name)
{
    // The program holds one icon, number 1.
    static QIcon icon(QStringLiteral(":/resources/icon.xpm"));
    return name == MAKEINTRESOURCE(1) ? &icon : nullptr;
}

HCURSOR LoadCursor(HINSTANCE, const char*)
{
    // The widgets' own arrow is the standard cursor.
    return nullptr;
}

HGDIOBJ GetStockObject(int)
{
    // The main window is never painted.
    return nullptr;
}

BOOL RegisterClass(const WNDCLASS* cls)
{
    if (!cls || !cls->lpszClassName || !cls->lpfnWndProc)
        return FALSE;
    Classes().insert(QString::fromLatin1(cls->lpszClassName), cls->lpfnWndProc);
    if (cls->hIcon)
        QApplication::setWindowIcon(*static_cast<const QIcon*>(cls->hIcon));
    return TRUE;
}

HWND CreateWindow(const char* cls, const char* title, DWORD, int x, int y, int cx, int cy, HWND, HMENU,
                  HINSTANCE, void*)
{
    const WNDPROCFN proc = Classes().value(QString::fromLatin1(cls));
    if (!proc)
        return nullptr;
    // Never shown: it only owns the dialogs.
    auto* w = new QWidget;
    w->setObjectName(QString::fromLatin1(cls));
    w->setWindowTitle(QString::fromLatin1(title));
    w->setGeometry(x, y, cx, cy);
    proc(w, WM_CREATE, 0, 0);
    return w;
}

LRESULT DefWindowProc(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

HWND FindWindow(const char*, const char*)
{
    if (!remoteSocket)
        return nullptr;
    if (!remoteWindow)
        remoteWindow = new QWidget;
    return remoteWindow;
}

HWND GetLastActivePopup(HWND wnd)
{
    return wnd;
}

BOOL SetForegroundWindow(HWND wnd)
{
    if (!wnd)
        return FALSE;
    if (wnd == remoteWindow) {
        remoteSocket->write("front\n");
        remoteSocket->waitForBytesWritten(1000);
        remoteSocket->disconnectFromServer();
        return TRUE;
    }
    wnd->window()->raise();
    wnd->window()->activateWindow();
    return TRUE;
}

HWND SetFocus(HWND wnd)
{
    HWND previous = QApplication::focusWidget();
    if (wnd)
        wnd->setFocus(Qt::OtherFocusReason);
    return previous;
}

// The quit request waits for the main message loop; posted before that loop
// runs (the normal end of a run, from WM_CREATE), the loop takes it at once.
void PostQuitMessage(int code)
{
    quitPosted = true;
    quitCode = code;
    if (inMainLoop)
        QCoreApplication::exit(code);
}

BOOL GetMessage(MSG* msg, HWND, UINT, UINT)
{
    int code = quitCode;
    if (!quitPosted) {
        inMainLoop = true;
        code = QCoreApplication::exec();
        inMainLoop = false;
    }
    quitPosted = false;
    *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(code), 0};
    return FALSE;
}

BOOL TranslateMessage(const MSG*)
{
    return FALSE;
}

LRESULT DispatchMessage(const MSG*)
{
    return 0;
}
