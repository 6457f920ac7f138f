// The end of the desktop session: the session manager's question carried to
// the main window as WM_QUERYENDSESSION, and the reason the program gives
// for keeping the session from ending.
#include "platform/qt/session.h"

#include "platform/qt/instance.h"
#include "platform/qt/mainwindow.h"
#include "platform/win.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QWidget>

namespace {

// What the program gave as its reason to keep the session from ending.
std::string blockReason;
// lParam of WM_QUERYENDSESSION: the session manager lets the program ask
// the player. (Windows never sets this bit: it is ENDSESSION_CLOSEAPP's
// neighbour that no Windows message carries.)
constexpr LPARAM kMayAsk = 0x2;

} // namespace

void AnswerSessionManager(QWidget* mainWindow)
{
    // The desktop's session manager asks before a logout whether the program
    // may end; the main window answers, as it answers WM_QUERYENDSESSION on
    // Windows. (Qt asks only where a session manager is connected.)
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, mainWindow, [](QSessionManager& manager) {
        const bool mayAsk = manager.allowsInteraction();
        if (!QueryEndSession(mayAsk))
            manager.cancel();
        if (mayAsk)
            manager.release();
    });
}

bool QueryEndSession(bool mayAsk)
{
    LRESULT answer = TRUE;
    if (!WindowMessage(MainWindow(), WM_QUERYENDSESSION, 0, mayAsk ? kMayAsk : 0, &answer))
        return true;
    return answer != 0;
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
