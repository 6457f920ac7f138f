// Timers as Windows keeps them: a window's timer, by its id, sends the
// window's procedure WM_TIMER from the event loop until it is killed.
#include "platform/win.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// The timer of wnd with id, found among the window's children by its name.
QString TimerName(UINT_PTR id)
{
    return QStringLiteral("WM_TIMER %1").arg(static_cast<qulonglong>(id));
}

QTimer* TimerOf(HWND wnd, UINT_PTR id)
{
    return wnd ? wnd->findChild<QTimer*>(TimerName(id), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

UINT_PTR SetTimer(HWND wnd, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    if (!wnd)
        return 0;
    QTimer* timer = TimerOf(wnd, id);
    if (!timer) {
        timer = new QTimer(wnd);
        timer->setObjectName(TimerName(id));
    }
    // Set anew: the old tick's handler goes, and the time starts again.
    timer->disconnect();
    QPointer<QWidget> target(wnd);
    QObject::connect(timer, &QTimer::timeout, timer, [target, id, proc] {
        if (!target)
            return;
        if (proc)
            proc(target, WM_TIMER, id, 0);
        else
            SendMessage(target, WM_TIMER, id, 0);
    });
    // Windows holds the time at 10 ms at least.
    timer->start(static_cast<int>(elapse < 10 ? 10 : elapse > 0x7FFFFFFF ? 0x7FFFFFFF : elapse));
    return id;
}

BOOL KillTimer(HWND wnd, UINT_PTR id)
{
    QTimer* timer = TimerOf(wnd, id);
    if (!timer)
        return FALSE;
    timer->stop();
    timer->deleteLater();
    timer->setObjectName(QString());
    return TRUE;
}
