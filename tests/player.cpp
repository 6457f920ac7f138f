/*
 * Plays a test's script against the real dialogs: the program runs on the GUI thread, the script
 * on a thread of its own. The script reaches the widgets through the GUI thread's event queue,
 * either with a blocking question that brings back an answer or with a queued action followed by
 * an empty question. An error met on the GUI thread is kept in one shared slot, and the next
 * question throws it on the script's thread, which ends the script. The helpers at the end give a
 * test its own folder, handle whole files and reset the program's globals.
 */
#include "player.h"

#include "editor/outside.h"

#include "editor/limits/limits.h"
#include "editor/state.h"
#include "editor/tvkedit.h"
#include "shell/options.h"
#include "shell/setup.h"
#include "files/equipment.h"
#include "files/savegame.h"
#include "platform/qt/dialog.h"
#include "settings/settings.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

namespace {

// Thrown by fail to end a script at once. It does not derive from std::exception, so whoever
// catches failures needs a separate handler for it.
struct PlayerFailure {
    QString what;
};

// Guards pendingError, which the GUI thread fills and the script's thread empties.
QMutex errorLock;
QString pendingError; // a queued action that could not be done

// The first error wins, since later ones tend to follow from it: a click with no dialog up records
// "no dialog is open", and then "control 5 is not a button" is dropped.
void RecordError(const QString& what)
{
    QMutexLocker lock(&errorLock);
    if (pendingError.isEmpty())
        pendingError = what;
}

// Reading also clears, so an error is reported once and cannot fail a later step or test.
QString TakeError()
{
    QMutexLocker lock(&errorLock);
    QString e = pendingError;
    pendingError.clear();
    return e;
}

// A button's text keeps its ampersand here, unlike the labels in waitMessage. A widget of no
// listed kind gives its window title.
QString WidgetText(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    return w->windowTitle();
}

// Removes the mnemonic marks, so that a test can name a button "Yes" where its label is "&Yes".
QString Stripped(QString s)
{
    return s.remove(QLatin1Char('&'));
}

// Ends the innermost modal window that is up, if any.
void CloseEverything()
{
    // One call ends one window; callers repeat it until the dialogs underneath are gone too.
    QWidget* w = QApplication::activeModalWidget();
    if (!w)
        return;
    // The program's own Dialog is tried first, so that it ends through its own end() and not
    // through the general QDialog way.
    if (auto* d = dynamic_cast<Dialog*>(w))
        d->end(0);
    else if (auto* q = qobject_cast<QDialog*>(w))
        q->done(0);
    else
        w->close();
}

} // namespace

// Must be called on the GUI thread, because program runs right here and its modal loops serve the
// script's requests. Returns an empty string when the script went through, else what failed.
QString Player::play(const std::function<void()>& program,
                     const std::function<void(Player&)>& script, int timeoutMs)
{
    Player p;
    // Drops an error left over from an earlier play.
    TakeError();
    // A plain string is enough: the runner alone writes it, and this thread reads it after the
    // join.
    QString failure;
    std::atomic<bool> scriptDone{false};
    std::atomic<bool> programDone{false};
    std::thread runner([&] {
        try {
            script(p);
            // One more round trip, so that an error recorded since the script's last question
            // still fails the test.
            p.sync();
        } catch (const PlayerFailure& f) {
            failure = f.what;
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        if (!programDone && failure.isEmpty()) {
            // Give the program a moment to end on its own after the last step.
            if (!p.poll([&] { return programDone.load(); }))
                failure = QStringLiteral("the script ended with \"%1\" still open").arg(p.caption());
        }
        // Whatever is still open after a failure is closed, so the test ends.
        while (!programDone) {
            // Queued, not blocking, and repeated: each round closes one window, and the program
            // may need several closed before it returns.
            QMetaObject::invokeMethod(qApp, [] { CloseEverything(); }, Qt::QueuedConnection);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        scriptDone = true;
    });

    program();
    programDone = true;
    QElapsedTimer clock;
    clock.start();
    // The script may still be inside a blocking call after the program has returned. Joining at
    // once would deadlock, so events are served until the runner says it is done.
    while (!scriptDone) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The time limit counts from the program's return, not from the start of the script. Past
        // it, any dialog still up is closed on every pass.
        if (clock.elapsed() > timeoutMs)
            CloseEverything();
    }
    runner.join();
    return failure;
}

// Returns before fn has run, so fn must hold copies of what it needs; the actions below capture
// their arguments by value for this reason.
void Player::post(const std::function<void()>& fn)
{
    QMetaObject::invokeMethod(qApp, fn, Qt::QueuedConnection);
}

// Runs fn where it is, turning a failure thrown in it into a recorded error,
// since nothing may be thrown across the GUI thread's event loop.
template <class F> auto Guarded(F& fn) -> decltype(fn())
{
    using R = decltype(fn());
    try {
        return fn();
    } catch (const PlayerFailure& f) {
        RecordError(f.what);
    } catch (const std::exception& e) {
        RecordError(QString::fromUtf8(e.what()));
    }
    // After a failure the caller still needs a value; ask throws the recorded error before anyone
    // uses it.
    if constexpr (!std::is_void_v<R>)
        return R{};
}

// Runs fn on the GUI thread and waits for its result. It must be called from the script's thread,
// as a blocking call from the GUI thread to itself would never return. fn must not open a modal
// dialog either: the script would wait for fn, and the dialog for the script.
template <class F> auto Player::ask(F fn) -> decltype(fn())
{
    using R = decltype(fn());
    if constexpr (std::is_void_v<R>) {
        QMetaObject::invokeMethod(qApp, [&] { Guarded(fn); }, Qt::BlockingQueuedConnection);
        // The error may also come from an action posted earlier, not just from fn.
        const QString e = TakeError();
        if (!e.isEmpty())
            fail(e);
    } else {
        R r{};
        QMetaObject::invokeMethod(qApp, [&] { r = Guarded(fn); }, Qt::BlockingQueuedConnection);
        const QString e = TakeError();
        if (!e.isEmpty())
            fail(e);
        return r;
    }
}

// Asks cond on the GUI thread until it holds or waitMs has passed; it is tried at least once.
// Unlike in ask, nothing guards cond, so it must not throw.
bool Player::poll(const std::function<bool()>& cond)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        bool ok = false;
        QMetaObject::invokeMethod(qApp, [&] { ok = cond(); }, Qt::BlockingQueuedConnection);
        if (ok)
            return true;
        if (clock.elapsed() > waitMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void Player::onGui(const std::function<void()>& fn)
{
    ask(fn);
}

// For use on the GUI thread, inside a posted or asked function. It records the error instead of
// throwing, so callers must cope with null. A message box or file chooser counts as active too.
QWidget* Player::active()
{
    QWidget* w = QApplication::activeModalWidget();
    if (!w)
        RecordError(QStringLiteral("no dialog is open"));
    return w;
}

QWidget* Player::control(int id)
{
    QWidget* dlg = active();
    if (!dlg)
        return nullptr;
    QWidget* w = GetDlgItem(dlg, id);
    if (!w)
        RecordError(QStringLiteral("\"%1\" has no control %2").arg(dlg->windowTitle()).arg(id));
    return w;
}

void Player::check(bool ok, const QString& what, const char* file, int line)
{
    if (!ok)
        fail(QStringLiteral("%1:%2: %3").arg(QString::fromUtf8(file)).arg(line).arg(what));
}

// On the script's thread this ends the script; inside a function run by ask, Guarded turns it into
// a recorded error.
void Player::fail(const QString& what)
{
    throw PlayerFailure{what};
}

// The empty question queues behind the action posted before it. It is answered when that action
// has finished, or from the modal loop the action has opened, and it throws any error recorded by
// then.
void Player::sync()
{
    ask([] {});
}

// The title must match exactly and the dialog must be the innermost one: while a message box lies
// over it, the wait goes on.
void Player::waitDialog(const QString& title)
{
    if (!poll([&] {
            QWidget* w = QApplication::activeModalWidget();
            return w && dynamic_cast<Dialog*>(w) && w->windowTitle() == title;
        }))
        fail(QStringLiteral("no dialog \"%1\" came up (the active window is \"%2\")").arg(title, caption()));
}

void Player::waitClosed()
{
    if (!poll([] { return QApplication::activeModalWidget() == nullptr; }))
        fail(QStringLiteral("\"%1\" is still open").arg(caption()));
}

QString Player::caption()
{
    return ask([] {
        QWidget* w = QApplication::activeModalWidget();
        return w ? w->windowTitle() : QString();
    });
}

// Posted, not asked: a button may open a modal dialog, and a blocking call would then not return
// until that dialog closed.
void Player::click(int id)
{
    post([this, id] {
        auto* b = qobject_cast<QAbstractButton*>(control(id));
        if (!b) {
            RecordError(QStringLiteral("control %1 is not a button").arg(id));
            return;
        }
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
    });
    sync();
}

namespace {

// Types text key by key. A letter beyond ASCII comes as the key event a
// keyboard layout gives for it, its text without a key code of its own
// (QTest::keyClicks takes ASCII only).
void TypeKeys(QWidget* w, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80) {
            QTest::keyClick(w, c.toLatin1());
            continue;
        }
        // A character outside the basic plane takes two QChars, and both halves must go in one
        // event. With the pair at index 3, i moves to 4 here and the loop goes on at 5.
        const qsizetype n = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, text.mid(i, n), Qt::NoModifier);
        i += n - 1;
    }
}

} // namespace

void Player::type(int id, const QString& text)
{
    ask([&] {
        auto* e = qobject_cast<QLineEdit*>(control(id));
        if (!e) {
            RecordError(QStringLiteral("control %1 is not an edit box").arg(id));
            return;
        }
        e->setFocus(Qt::MouseFocusReason);
        // The old text is selected and removed by a key press, so the box sees the edits a player
        // would make. An empty text just clears it.
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        if (!text.isEmpty())
            TypeKeys(e, text);
    });
}

QString Player::text(int id)
{
    return ask([&] {
        QWidget* w = control(id);
        return w ? WidgetText(w) : QString();
    });
}

bool Player::checked(int id)
{
    return ask([&] {
        // A control that is no button counts as unchecked, but a missing control fails the script.
        auto* b = qobject_cast<QAbstractButton*>(control(id));
        return b && b->isChecked();
    });
}

bool Player::enabled(int id)
{
    return ask([&] {
        QWidget* w = control(id);
        return w && w->isEnabled();
    });
}

bool Player::exists(int id)
{
    return ask([&] {
        // Looks the control up directly, since control() would record an error for a missing one.
        // No dialog at all is still an error.
        QWidget* dlg = active();
        return dlg && GetDlgItem(dlg, id) != nullptr;
    });
}

int Player::focusId()
{
    return ask([] {
        // Asks the dialog, not the application, for its focus widget, so the answer holds even
        // when the dialog is not the active window. No dialog, no focus or a widget without an id
        // all give 0.
        QWidget* dlg = QApplication::activeModalWidget();
        QWidget* f = dlg ? dlg->focusWidget() : nullptr;
        if (!f || f->window() != dlg)
            return 0;
        return f->property("dlgId").isValid() ? f->property("dlgId").toInt() : 0;
    });
}

void Player::focus(int id)
{
    ask([&] {
        // With the mouse as the reason, an edit box does not select its text as it would when
        // reached by Tab.
        if (QWidget* w = control(id))
            w->setFocus(Qt::MouseFocusReason);
    });
}

void Player::select(int id, int row)
{
    post([this, id, row] {
        auto* l = dynamic_cast<ListBox*>(control(id));
        if (!l || row < 0 || row >= l->count()) {
            RecordError(QStringLiteral("list %1 has no item %2").arg(id).arg(row));
            return;
        }
        // A row out of view has its rectangle outside the viewport, where the click would miss, so
        // it is scrolled in first.
        l->scrollToItem(l->item(row));
        QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, l->visualItemRect(l->item(row)).center());
    });
    sync();
}

void Player::doubleClick(int id, int row)
{
    post([this, id, row] {
        auto* l = dynamic_cast<ListBox*>(control(id));
        if (!l || row < 0 || row >= l->count()) {
            RecordError(QStringLiteral("list %1 has no item %2").arg(id).arg(row));
            return;
        }
        l->scrollToItem(l->item(row));
        // Taken once, before the first click, so both clicks land on the same point even if the
        // first one changes the list.
        const QPoint at = l->visualItemRect(l->item(row)).center();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    });
    sync();
}

int Player::count(int id)
{
    return ask([&] {
        auto* l = dynamic_cast<ListBox*>(control(id));
        // -1 tells a control that is not a list box from an empty list, which gives 0.
        return l ? l->count() : -1;
    });
}

bool Player::redraws(int id)
{
    return ask([&] {
        QWidget* w = control(id);
        return w && w->updatesEnabled();
    });
}

int Player::current(int id)
{
    return ask([&] {
        auto* l = dynamic_cast<ListBox*>(control(id));
        return l ? l->selectedRow() : -2;
    });
}

QString Player::item(int id, int row)
{
    return ask([&] {
        auto* l = dynamic_cast<ListBox*>(control(id));
        if (!l || row < 0 || row >= l->count()) {
            RecordError(QStringLiteral("list %1 has no item %2").arg(id).arg(row));
            return QString();
        }
        return l->item(row)->text();
    });
}

QStringList Player::items(int id)
{
    return ask([&] {
        QStringList out;
        if (auto* l = dynamic_cast<ListBox*>(control(id))) {
            for (int i = 0; i < l->count(); ++i)
                out.append(l->item(i)->text());
        }
        return out;
    });
}

void Player::key(int k, Qt::KeyboardModifiers mods)
{
    post([this, k, mods] {
        QWidget* dlg = active();
        if (!dlg)
            return;
        // Without a window manager nothing gives the dialog back its
        // activation when a message box or chooser over it has closed.
        if (QApplication::activeWindow() != dlg)
            dlg->activateWindow();
        QWidget* target = dlg->focusWidget();
        // With no focused control inside the dialog, the key goes to the dialog itself.
        if (!target || target->window() != dlg)
            target = dlg;
        QTest::keyClick(target, static_cast<Qt::Key>(k), mods);
    });
    sync();
}

Player::Message Player::waitMessage()
{
    if (!poll([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; }))
        fail(QStringLiteral("no message box came up (the active window is \"%1\")").arg(caption()));
    return ask([] {
        Message m;
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        m.caption = box->windowTitle();
        m.text = box->text();
        m.exclamation = box->icon() == QMessageBox::Warning;
        for (QAbstractButton* b : box->buttons())
            m.buttons.append(Stripped(b->text()));
        // Without a default button the field stays empty.
        if (box->defaultButton())
            m.defaultButton = Stripped(box->defaultButton()->text());
        return m;
    });
}

// Posted like a click, since the program goes on once the box closes and may open the next dialog
// at once. The label is compared without its ampersand.
void Player::answer(const QString& button)
{
    post([button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            RecordError(QStringLiteral("no message box to answer \"%1\"").arg(button));
            return;
        }
        for (QAbstractButton* b : box->buttons()) {
            if (Stripped(b->text()) == button) {
                b->click();
                return;
            }
        }
        RecordError(QStringLiteral("the message box has no button \"%1\"").arg(button));
    });
    sync();
}

void Player::expectMessage(const QString& caption, const QString& text)
{
    // Both texts must match to the letter. On a mismatch the box stays up, and play closes it
    // after the failure.
    const Message m = waitMessage();
    if (m.caption != caption || m.text != text)
        fail(QStringLiteral("message box \"%1\": \"%2\", expected \"%3\": \"%4\"").arg(m.caption, m.text, caption, text));
    answer(QStringLiteral("OK"));
}

namespace {
QFileDialog* ActiveChooser()
{
    return qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
}
}

void Player::choose(const QString& path)
{
    // A player types once the chooser has the keyboard: where the window
    // system gives it only after the window is mapped (Wayland), the chooser
    // puts the name of a file it selects while typing goes on into a name box
    // without the focus.
    if (!poll([] { return ActiveChooser() != nullptr && QApplication::activeWindow() == ActiveChooser(); }))
        fail(QStringLiteral("no file chooser came up with the keyboard (the active window is \"%1\")").arg(caption()));
    // Types the path into the file name box, as a player would, and presses
    // the chooser's Open button.
    post([path] {
        QFileDialog* fd = ActiveChooser();
        // These object names belong to Qt's own file dialog; a native chooser has no such
        // children, and the step would fail here.
        auto* edit = fd ? fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!edit) {
            RecordError(QStringLiteral("the file chooser has no file name box"));
            return;
        }
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        TypeKeys(edit, path);
        // The completion list the typing may have opened would take the click.
        if (QCompleter* c = edit->completer(); c && c->popup())
            c->popup()->hide();
        // Checked before Open is pressed, so that a completion or a selected file that altered the
        // text cannot lead to another file being opened.
        if (edit->text() != path) {
            RecordError(QStringLiteral("the chooser's file name box reads \"%1\" after typing \"%2\"").arg(edit->text(), path));
            return;
        }
        auto* buttons = fd->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        // Starts from the first button, or null when there is none; a button with the accept role
        // then takes its place, whatever its label says.
        QPushButton* open = buttons ? qobject_cast<QPushButton*>(buttons->buttons().value(0)) : nullptr;
        for (QAbstractButton* b : buttons ? buttons->buttons() : QList<QAbstractButton*>()) {
            if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole)
                open = qobject_cast<QPushButton*>(b);
        }
        if (!open || !open->isEnabled()) {
            RecordError(QStringLiteral("the chooser's Open button cannot be pressed after typing \"%1\"").arg(path));
            return;
        }
        QTest::mouseClick(open, Qt::LeftButton);
    });
    sync();
}

// Does not ask for the keyboard as choose does, so it serves tests that just look at the chooser.
// The chooser questions below give empty answers when none is up, so wait here first.
void Player::waitChooser()
{
    if (!poll([] { return ActiveChooser() != nullptr; }))
        fail(QStringLiteral("no file chooser came up (the active window is \"%1\")").arg(caption()));
}

void Player::cancelChooser()
{
    if (!poll([] { return ActiveChooser() != nullptr; }))
        fail(QStringLiteral("no file chooser came up (the active window is \"%1\")").arg(caption()));
    post([] {
        if (QFileDialog* fd = ActiveChooser())
            fd->reject();
    });
    sync();
}

QString Player::chooserDirectory()
{
    return ask([] {
        QFileDialog* fd = ActiveChooser();
        return fd ? fd->directory().absolutePath() : QString();
    });
}

QStringList Player::chooserFilters()
{
    return ask([] {
        QFileDialog* fd = ActiveChooser();
        return fd ? fd->nameFilters() : QStringList();
    });
}

QString Player::chooserSelectedFilter()
{
    return ask([] {
        QFileDialog* fd = ActiveChooser();
        return fd ? fd->selectedNameFilter() : QString();
    });
}

namespace testenv {

// Makes a new folder and makes it the current one. Without a given name it uses the running
// test's: function "load" with data tag "no file" gives "load_no_file" within the folder's name.
QString freshDir(const QString& given)
{
    QString name = given;
    if (name.isEmpty()) {
        name = QString::fromLatin1(QTest::currentTestFunction());
        if (QTest::currentDataTag())
            name += QLatin1Char('_') + QString::fromLatin1(QTest::currentDataTag());
    }
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")), QStringLiteral("_"));
    // QTemporaryDir deletes its folder when destroyed, so the objects are kept until the test
    // program ends and earlier paths stay valid.
    static std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/redar-") + name + QStringLiteral("-XXXXXX"));
    const QString path = dir->path();
    dirs.push_back(std::move(dir));
    QDir::setCurrent(path);
    return path;
}

// Replaces any file of that name. The path comes back even when the file could not be opened.
QString writeFile(const QString& dir, const QString& name, const std::vector<uint8_t>& bytes)
{
    const QString path = dir + QLatin1Char('/') + name;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path;
}

// An empty result stands for an unreadable file as well as an empty one.
std::vector<uint8_t> readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = f.readAll();
    return std::vector<uint8_t>(all.begin(), all.end());
}

// Copied on the GUI thread, so the program cannot change the image halfway through. Empty when no
// game is loaded.
std::vector<uint8_t> image(Player& p)
{
    std::vector<uint8_t> v;
    p.onGui([&] {
        if (DStr)
            v.assign(DStr, DStr + Size);
    });
    return v;
}

// The program keeps its state in globals, so without this a test would start with the game,
// catalogue, limits and settings of the one before. Call it while no dialog is up, since it frees
// the loaded image and catalogue.
void resetProgram()
{
    // The saved game and the chooser the program sets at start-up.
    FreeImage();
    std::memset(PosArr, 0, sizeof PosArr);
    std::memset(szFileName, 0, sizeof szFileName);
    LastFileError = FileError{};
    ChooseGameFile = nullptr;
    // A game handed from outside that no dialog took.
    ForgetWaitingGames();
    // The catalogue.
    FreeAllEqp();
    std::memset(eqpStr, 0, sizeof eqpStr);
    std::memset(eqpClass, 0, sizeof eqpClass);
    // The limits of the main dialog's boxes and of the Options dialog.
    std::memset(Lim, 0, sizeof Lim);
    std::memset(CoordLim, 0, sizeof CoordLim);
    std::memset(OptLim, 0, sizeof OptLim);
    ClearSettings();
    ResetEditorState();
    ResetSetupDialogs();
}

} // namespace testenv
