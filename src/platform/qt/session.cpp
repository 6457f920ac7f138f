// The end of the desktop session: the session manager's question carried to
// the main window as WM_QUERYENDSESSION, the signals that end a program on
// Linux carried to it as WM_ENDSESSION, and the reason the program gives
// for keeping the session from ending.
#include "platform/qt/session.h"

#include "platform/qt/codepage.h"
#include "platform/qt/instance.h"
#include "platform/qt/logout.h"
#include "platform/qt/mainwindow.h"
#include "platform/win.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// What the program gave as its reason to keep the session from ending.
std::string blockReason;
// lParam of WM_QUERYENDSESSION: the session manager lets the program ask
// the player. (Windows never sets this bit: it is ENDSESSION_CLOSEAPP's
// neighbour that no Windows message carries.)
constexpr LPARAM kMayAsk = 0x2;

// The signals that end a program on Linux: the desktop's end of the session
// (systemd and the Wayland desktops send SIGTERM), the terminal closed, and
// Ctrl+C.
constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The signal handler only writes the signal's number into this pipe; the
// event loop (whichever runs: the main dialog's, a message box's, the
// chooser's) reads it and ends the program there.
int signalPipe[2] = {-1, -1};
// Set once the main window has been told that the session ends: a signal
// that comes after it changes nothing.
bool endingBySignal = false;

void OnEndSignal(int sig)
{
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(sig);
    // A full pipe holds a signal already: this one may be lost.
    [[maybe_unused]] const ssize_t written = write(signalPipe[1], &number, 1);
    errno = saved;
}

// The session ends as the system ends it on Windows: the main window gets
// WM_ENDSESSION and ends the program there; should it return, the program
// ends here, as Windows ends it then. Without a main window the signal
// does what it would do without the editor.
void EndBySignal(int sig)
{
    if (endingBySignal)
        return;
    HWND main = MainWindow();
    if (!main) {
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    endingBySignal = true;
    LRESULT answer = 0;
    WindowMessage(main, WM_ENDSESSION, TRUE, 0, &answer);
    ExitProcess(0);
}

void TakeEndSignals()
{
    unsigned char numbers[16];
    ssize_t n;
    while ((n = read(signalPipe[0], numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < n; ++i)
            EndBySignal(numbers[i]);
    }
}

// From the first main window on, for the rest of the run. A signal that was
// ignored when the program started (nohup, a job started in the background
// of a script) stays ignored.
void WatchEndSignals()
{
    if (signalPipe[0] >= 0 || pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] { TakeEndSignals(); });
    struct sigaction action = {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : kEndSignals) {
        struct sigaction was = {};
        if (sigaction(sig, nullptr, &was) == 0 && was.sa_handler != SIG_IGN)
            sigaction(sig, &action, nullptr);
    }
}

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
    WatchEndSignals();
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
    HoldLogout(FromCp1252(blockReason.c_str()));
    return TRUE;
}

BOOL ShutdownBlockReasonDestroy(HWND)
{
    blockReason.clear();
    HoldLogout(QString());
    return TRUE;
}
