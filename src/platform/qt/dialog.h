// The dialog manager: a template made into widgets, its procedure fed with
// messages, the keyboard handled the way a dialog manager does.
#pragma once

#include "platform/qt/dlgtemplate.h"
#include "platform/win.h"

#include <QDialog>
#include <QHash>
#include <QListWidget>

class Dialog : public QDialog {
public:
    Dialog(const DlgTemplate& templ, QWidget* owner, DLGPROC proc);

    // Runs the procedure; what it answers. The messages the dialog manager
    // answers itself (WM_NEXTDLGCTL, DM_GETDEFID, DM_SETDEFID) it answers
    // when the procedure did not take them.
    INT_PTR send(UINT msg, WPARAM wParam, LPARAM lParam);
    // WM_COMMAND for control id with a notification code.
    void command(int id, WORD notify);
    QWidget* item(int id) const { return controls_.value(id); }
    QList<int> ids() const { return controls_.keys(); }
    const QString& templateName() const { return name_; }
    // The control that takes the focus when the dialog comes up and its
    // procedure has put it nowhere (FirstTabStop), null for none.
    QWidget* firstTabStop() const;
    // SetFocus: the focus to w alone; the default look stays where it is,
    // as the program's SetFocus leaves it on Windows.
    void moveFocusAlone(QWidget* w);
    void end(int result);
    bool ended() const { return ended_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    INT_PTR manage(UINT msg, WPARAM wParam, LPARAM lParam);
    // The focus to ctl as the dialog manager moves it: the default look
    // follows, an edit box's text is selected.
    void gotoControl(QWidget* ctl);
    // The tab stop after from in template order (before it when back).
    QWidget* nextTabStop(QWidget* from, bool back) const;
    // The default look on the push button focus is, else on the dialog's
    // default button.
    void showDefaultLook(QWidget* focus);
    // base: the base units of its font in pixels (see DialogUnitsToPixels).
    void build(const DlgTemplate& templ, QSize base);
    void nameForScreenReaders(const DlgTemplate& templ);
    bool moveInGroup(int at, bool ahead);

    DLGPROC proc_;
    QString name_;
    DlgTemplate templ_;
    QHash<int, QWidget*> controls_;
    QList<QWidget*> order_;
    QList<bool> groupStart_;
    int defaultId_ = 0;
    // The control SetFocus gave the focus to, until the focus moves on.
    QWidget* focusAlone_ = nullptr;
    bool ended_ = false;
};

// Keeps the program's windows (dialogs, message boxes, choosers) from
// staying minimised. Some window managers give every window a minimise
// button whatever it asks for (Openbox does), and minimising a dialog there
// hides its owners with it, the whole editor, with nothing left on screen
// to bring it back, or a chooser alone, leaving the dialogs under it
// waiting for it unseen; Windows draws no such button on these windows.
void KeepFromMinimising();

// A list box that tells its dialog of the user's selection changes and
// double clicks (never of changes made by the program). A selection the
// player changes without the pointer or keys (through the accessibility
// interface: an entry's "Toggle", the list's row selection) is told too,
// once that call has returned.
class ListBox : public QListWidget {
public:
    ListBox(Dialog* dlg, int id, bool notify);
    // The selected row, -1 when none.
    int selectedRow() const;
    void selectRow(int row);
    // The height of one entry, in pixels.
    int rowHeight();
    // Shrinks the list to a whole number of rows, as its template rectangle
    // allows.
    void fitWholeRows();
    // After the program changed the list (LB_* messages): the selection as
    // it stands now was not the player's, and is not told.
    void changedByProgram();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    template <class F> void watch(F base);
    void tellIfMoved();
    Dialog* dlg_;
    int id_;
    bool notify_;
    // The selected row as the dialog knows it: told to it, or set by the program.
    int known_ = -1;
    bool checkQueued_ = false;
};
