// The main window and the quit message.
#include "platform/qt/dialog.h"
#include "platform/qt/mainwindow.h"
#include "platform/qt/instance.h"
#include "platform/qt/session.h"
#include "platform/qt/xpm.h"
#include "platform/win.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QWidget>
#include <cstdlib>
#include <unistd.h>

namespace {

// The static is built on first use, so a registration made during start-up finds it ready.
QHash<QString, WNDPROCFN>& Classes()
{
    static QHash<QString, WNDPROCFN> classes;
    return classes;
}

// The program's main window and its procedure, once created.
QPointer<QWidget> mainWindow;
// Set together with mainWindow but never cleared, while mainWindow turns null once the widget is
// destroyed; so test the window as well before calling it.
WNDPROCFN mainProc = nullptr;

} // namespace

HICON LoadIcon(HINSTANCE, const char* name)
{
    // The program holds one icon, number 1.
    static QIcon icon(QPixmap::fromImage(XpmImage(QStringLiteral(":/resources/icon.xpm"))));
    // The name is a number in pointer form and is only compared, never read as text. The icon is
    // static, so the handle stays valid.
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
    // The handle must come from LoadIcon, as it is cast back to a QIcon.
    if (cls->hIcon)
        QApplication::setWindowIcon(*static_cast<const QIcon*>(cls->hIcon));
    return TRUE;
}

HWND CreateWindow(const char* cls, const char* title, DWORD, int x, int y, int cx, int cy, HWND, HMENU,
                  HINSTANCE, void*)
{
    const WNDPROCFN proc = Classes().value(QString::fromLatin1(cls));
    // An unknown class name yields a null procedure.
    if (!proc)
        return nullptr;
    // Never shown: it only owns the dialogs.
    auto* w = new QWidget;
    w->setObjectName(QString::fromLatin1(cls));
    w->setWindowTitle(QString::fromLatin1(title));
    w->setGeometry(x, y, cx, cy);
    // Both are set before WM_CREATE goes out, because its handler may already need MainWindow or
    // WindowMessage.
    mainWindow = w;
    mainProc = proc;
    AnswerSessionManager(w);
    proc(w, WM_CREATE, 0, 0);
    return w;
}

LRESULT DefWindowProc(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

HWND GetLastActivePopup(HWND wnd)
{
    return wnd;
}

bool WindowMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // Without the null test, a null wnd would match mainWindow while no window exists.
    if (wnd && wnd == mainWindow && mainProc) {
        *result = mainProc(wnd, msg, wParam, lParam);
        return true;
    }
    bool answered = false;
    return RemoteMessage(wnd, msg, wParam, lParam, 5000, result, &answered);
}

void Sleep(DWORD ms)
{
    // Blocks the calling thread, so its events wait; 250 ms becomes 250000 microseconds.
    usleep(static_cast<useconds_t>(ms) * 1000);
}

HWND SetFocus(HWND wnd)
{
    // Read before the move, which would replace it. A null wnd moves nothing.
    HWND previous = QApplication::focusWidget();
    if (auto* dlg = wnd ? dynamic_cast<Dialog*>(wnd->window()) : nullptr)
        dlg->moveFocusAlone(wnd);
    else if (wnd)
        wnd->setFocus(Qt::OtherFocusReason);
    return previous;
}

HWND MainWindow()
{
    return mainWindow;
}
