// The main window and the quit message.
#include "platform/qt/instance.h"
#include "platform/qt/session.h"
#include "platform/win.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <cstdlib>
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

QHash<QString, WNDPROCFN>& Classes()
{
    static QHash<QString, WNDPROCFN> classes;
    return classes;
}

// The program's main window and its procedure, once created.
QPointer<QWidget> mainWindow;
WNDPROCFN mainProc = nullptr;
// What the program gave as its reason to keep the session from ending.
std::string blockReason;
// lParam of WM_QUERYENDSESSION: the session manager lets the program ask
// the player. (Windows never sets this bit: it is ENDSESSION_CLOSEAPP's
// neighbour that no Windows message carries.)
constexpr LPARAM kMayAsk = 0x2;

bool quitPosted = false;
int quitCode = 0;
bool inMainLoop = false;

// An XPM picture among the resources, read as the C array it is written
// as: QImage takes the array itself, so no image format plugin is looked
// for (reading the file by name would load every plugin to ask it).
QImage XpmImage(const QString& resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    const QByteArray text = file.readAll();
    // The strings of the array, in order; a comment holds no quotes.
    std::vector<QByteArray> lines;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const qsizetype end = text.indexOf("*/", i + 2);
            if (end < 0)
                break;
            i = end + 1;
            continue;
        }
        if (text[i] != '"')
            continue;
        QByteArray line;
        for (++i; i < text.size() && text[i] != '"'; ++i) {
            if (text[i] == '\\' && i + 1 < text.size())
                ++i;
            line.append(text[i]);
        }
        lines.push_back(line);
    }
    if (lines.empty())
        return QImage();
    std::vector<const char*> array;
    array.reserve(lines.size());
    for (const QByteArray& line : lines)
        array.push_back(line.constData());
    return QImage(array.data());
}

} // namespace

HICON LoadIcon(HINSTANCE, const char* name)
{
    // The program holds one icon, number 1.
    static QIcon icon(QPixmap::fromImage(XpmImage(QStringLiteral(":/resources/icon.xpm"))));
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
    mainWindow = w;
    mainProc = proc;
    // The desktop's session manager asks before a logout whether the program
    // may end; the main window answers, as it answers WM_QUERYENDSESSION on
    // Windows. (Qt asks only where a session manager is connected.)
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, w, [](QSessionManager& manager) {
        const bool mayAsk = manager.allowsInteraction();
        if (!QueryEndSession(mayAsk))
            manager.cancel();
        if (mayAsk)
            manager.release();
    });
    proc(w, WM_CREATE, 0, 0);
    return w;
}

LRESULT DefWindowProc(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

HWND MainWindow()
{
    return mainWindow;
}

bool WindowMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (wnd && wnd == mainWindow && mainProc) {
        *result = mainProc(wnd, msg, wParam, lParam);
        return true;
    }
    bool answered = false;
    return RemoteMessage(wnd, msg, wParam, lParam, 5000, result, &answered);
}

HWND GetLastActivePopup(HWND wnd)
{
    return wnd;
}

void Sleep(DWORD ms)
{
    usleep(static_cast<useconds_t>(ms) * 1000);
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

[[noreturn]] void ExitProcess(UINT code)
{
    std::exit(static_cast<int>(code));
}

bool QueryEndSession(bool mayAsk)
{
    if (!mainWindow || !mainProc)
        return true;
    return mainProc(mainWindow, WM_QUERYENDSESSION, 0, mayAsk ? kMayAsk : 0) != 0;
}

const std::string& EndSessionBlockReason()
{
    return blockReason;
}

BOOL MayAskAtEndSession(LPARAM lParam)
{
    return (lParam & kMayAsk) ? TRUE : FALSE;
}

BOOL ShutdownBlockReasonCreate(HWND, const char* reason)
{
    blockReason = reason ? reason : "";
    return TRUE;
}

BOOL ShutdownBlockReasonDestroy(HWND)
{
    blockReason.clear();
    return TRUE;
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
