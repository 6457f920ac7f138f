// Plays the user against the real dialogs. The program side (a run function
// such as TvkEdit, or a whole start-up) runs on the GUI thread; the script
// runs on a thread of its own and does every step on the GUI thread, the way
// a player's clicks and keys arrive: actions that may open a dialog or a
// message box are queued and return at once, questions about what is shown
// wait for the GUI thread to answer. Nothing waits on a fixed sleep: waits
// poll what is shown until it appears or the time runs out.
//
//     QString err = Player::play([&] { TvkEdit(owner); }, [&](Player& p) {
//         p.waitDialog("Axis");
//         p.click(IDC_LOAD);            // Load
//         p.choose(path);               // answer the File Open chooser
//         PCOMPARE(p, p.text(IDC_EXPERIENCE), "150");
//         p.click(IDOK);                   // Exit
//     });
//     QVERIFY2(err.isEmpty(), qPrintable(err));
#pragma once

#include <QString>
#include <QStringList>
#include <Qt>
#include <functional>
#include <stdexcept>
#include <cstdint>
#include <vector>

#include "platform/win.h"
#include "resource.h"

class QWidget;

class Player {
public:
    // Runs program on the GUI thread while script plays; returns once both
    // have ended. Empty on success, else the first failure (a failed check,
    // a wait that timed out, dialogs left open when the script ended).
    static QString play(const std::function<void()>& program,
                        const std::function<void(Player&)>& script,
                        int timeoutMs = 60000);

    // ---- waiting ---------------------------------------------------------
    // Until the active modal dialog has this caption; fails after the wait time.
    void waitDialog(const QString& caption);
    // Until no modal dialog or message box is up (the program returned).
    void waitClosed();
    // The caption of the active modal window, empty when none.
    QString caption();
    // Everything queued so far has been handled.
    void sync();

    // ---- controls of the active modal dialog, by control id --------------
    // Clicks a push button, radio button or check box (queued).
    void click(int id);
    // Replaces an edit box's text by typing: focus, select all, type (done at once).
    void type(int id, const QString& text);
    QString text(int id);
    bool checked(int id);
    bool enabled(int id);
    bool exists(int id);
    // The id of the control with the keyboard focus in the active dialog, 0 when none.
    int focusId();
    // List boxes: click or double-click item row (queued); count, current row, item text.
    void select(int id, int row);
    void doubleClick(int id, int row);
    int count(int id);
    int current(int id);
    QString item(int id, int row);
    QStringList items(int id);
    // Whether the control is painted when it changes (no fill left its
    // redraws off).
    bool redraws(int id);
    // A key to the focused control of the active modal window (queued):
    // Qt::Key_Return, Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Down ...
    void key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
    // Puts the focus on a control (as a click into it would, done at once).
    void focus(int id);

    // ---- message boxes -----------------------------------------------------
    struct Message {
        QString caption;
        QString text;
        QStringList buttons; // texts without '&'
        QString defaultButton;
        bool exclamation = false;
    };
    // Waits for a message box to be the active modal window and reads it.
    Message waitMessage();
    // Clicks the message box button with that text ("OK", "Yes", "No"); queued.
    void answer(const QString& button);
    // waitMessage, check caption and text, answer "OK".
    void expectMessage(const QString& caption, const QString& text);

    // ---- the File Open chooser --------------------------------------------
    // Waits for the chooser, types path into its file name box and accepts.
    void choose(const QString& path);
    // Waits for the chooser to come up.
    void waitChooser();
    // Waits for the chooser and cancels it.
    void cancelChooser();
    // The chooser's state while it is up: its folder, its name filters, the selected filter.
    QString chooserDirectory();
    QStringList chooserFilters();
    QString chooserSelectedFilter();

    // ---- checks --------------------------------------------------------------
    // A failed check ends the script; play() returns the message.
    void check(bool ok, const QString& what, const char* file, int line);
    [[noreturn]] void fail(const QString& what);

    // Runs fn on the GUI thread and waits for it (for a look at anything else).
    void onGui(const std::function<void()>& fn);

    // How long a wait may take.
    int waitMs = 10000;

    // Text of a value for failure messages.
    static QString show(const QString& v) { return v; }
    static QString show(const char* v) { return QString::fromUtf8(v); }
    static QString show(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
    static QString show(const QStringList& v) { return v.join(QLatin1Char('|')); }
    template <class T> static QString show(const T& v) { return QString::number(v); }

private:
    Player() = default;
    QWidget* active();           // on the GUI thread
    QWidget* control(int id);    // on the GUI thread; fails when missing
    void post(const std::function<void()>& fn);
    template <class F> auto ask(F fn) -> decltype(fn());
    bool poll(const std::function<bool()>& cond);
};

#define PCHECK(p, cond) (p).check(static_cast<bool>(cond), QStringLiteral(#cond), __FILE__, __LINE__)
#define PCOMPARE(p, actual, expected)                                                   \
    do {                                                                                \
        const auto pa_ = (actual);                                                      \
        const auto pe_ = (expected);                                                    \
        (p).check(pa_ == pe_,                                                           \
                  QStringLiteral("%1 is \"%2\", expected \"%3\"")                       \
                      .arg(QStringLiteral(#actual), Player::show(pa_), Player::show(pe_)), \
                  __FILE__, __LINE__);                                                  \
    } while (0)

// Shared helpers for tests: a throwaway folder (HOME and XDG folders point into
// it) and file helpers.
namespace testenv {
// A fresh folder for this test (named after the test function and its data
// row unless a name is given); the current directory is moved there.
QString freshDir(const QString& name = QString());
// Writes bytes to dir/name and returns the path.
QString writeFile(const QString& dir, const QString& name, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> readFile(const QString& path);
// Resets every global of the program to its start value (between tests in one process).
void resetProgram();
// The saved-game image as it is now, read on the GUI thread (empty without one).
std::vector<uint8_t> image(Player& p);
}
