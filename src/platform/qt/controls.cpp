// Control operations of the dialog layer, and the modal run of a dialog.
#include "platform/qt/codepage.h"
#include "platform/qt/dialog.h"
#include "platform/qt/instance.h"
#include "platform/win.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QButtonGroup>
#include <QPushButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Null for a null handle as well as for a widget of another class; the callers below use that to
// tell dialogs apart.
Dialog* AsDialog(HWND w)
{
    return dynamic_cast<Dialog*>(w);
}

QString TextOf(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    // Whatever is no edit box, button or label answers with its window title, which for a dialog
    // is its caption.
    return w->windowTitle();
}

void SetTextOf(QWidget* w, const QString& text)
{
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // In a dialog's edit box a changed text sends EN_CHANGE from inside this call, so the
        // procedure can run before it returns.
        e->setText(text);
        // setText leaves the cursor at the end, which would scroll a long text so that its
        // beginning is hidden.
        e->setCursorPosition(0);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(text);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(text);
    } else {
        w->setWindowTitle(text);
    }
}

// Cuts the text to what fits and returns the length copied, without the zero: "Hello" with max 4
// gives "Hel" and 3.
int CopyOut(const QByteArray& bytes, char* buf, int max)
{
    if (!buf || max <= 0)
        return 0;
    const int n = std::min<int>(static_cast<int>(bytes.size()), max - 1);
    std::memcpy(buf, bytes.constData(), static_cast<size_t>(n));
    buf[n] = 0;
    return n;
}

LRESULT ListOperation(ListBox* list, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const int count = list->count();
    // Passing through intptr_t brings an index of -1, sent as an unsigned WPARAM, back as -1 for
    // the range checks below.
    const int index = static_cast<int>(static_cast<intptr_t>(wParam));
    switch (msg) {
    case LB_ADDSTRING:
        list->addItem(FromCp1252(reinterpret_cast<const char*>(lParam)));
        // count was taken before the entry was added, so it is the index of the new last entry.
        return count;
    case LB_INSERTSTRING: {
        // An index of -1, or one past the end, appends.
        const int at = (index < 0 || index > count) ? count : index;
        list->insertItem(at, FromCp1252(reinterpret_cast<const char*>(lParam)));
        return at;
    }
    case LB_DELETESTRING:
        if (index < 0 || index >= count)
            return LB_ERR;
        // takeItem only detaches the entry and leaves it to the caller, so it has to be deleted
        // here.
        delete list->takeItem(index);
        return count - 1;
    case LB_RESETCONTENT:
        list->clear();
        return 0;
    case LB_SETCURSEL:
        // For an index out of range selectRow clears the selection, so LB_ERR is also the normal
        // answer to a request for no selection.
        list->selectRow(index);
        return (index < 0 || index >= count) ? LB_ERR : index;
    case LB_GETCURSEL: {
        const int row = list->selectedRow();
        return row < 0 ? LB_ERR : row;
    }
    case LB_GETTEXT:
        if (index < 0 || index >= count)
            return LB_ERR;
        {
            const QByteArray bytes = ToCp1252(list->item(index)->text());
            char* buf = reinterpret_cast<char*>(lParam);
            // The message carries no buffer size: the caller must provide LB_GETTEXTLEN + 1 bytes.
            std::memcpy(buf, bytes.constData(), static_cast<size_t>(bytes.size()));
            buf[bytes.size()] = 0;
            return bytes.size();
        }
    case LB_GETTEXTLEN:
        if (index < 0 || index >= count)
            return LB_ERR;
        return ToCp1252(list->item(index)->text()).size();
    case LB_GETCOUNT:
        return count;
    case LB_INITSTORAGE:
        // Nothing is reserved; the answer is only the total asked for, such as 13 for 3 entries
        // present and 10 to come.
        return count + index;
    case WM_SETREDRAW:
        // Enabling updates again repaints the list once.
        list->setUpdatesEnabled(wParam != 0);
        return 0;
    default:
        return 0;
    }
}

// A list message; a selection it moves (LB_SETCURSEL, or an entry taken
// out or put in before the selected one) is the program's, never told.
LRESULT ListMessage(ListBox* list, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The operation has to come first: changedByProgram then records the row it left selected, so
    // the check queued by selectionChanged finds no difference and sends no LBN_SELCHANGE.
    // LB_ADDSTRING needs none of this, as an entry added at the end moves no selected row.
    const LRESULT result = ListOperation(list, msg, wParam, lParam);
    switch (msg) {
    case LB_SETCURSEL:
    case LB_INSERTSTRING:
    case LB_DELETESTRING:
    case LB_RESETCONTENT:
        list->changedByProgram();
        break;
    }
    return result;
}

// The owner takes the keyboard again once its message box is gone, also
// where no window manager hands the activation back.
void ReactivateOwner(HWND owner)
{
    if (owner && owner->window()->isVisible())
        owner->window()->activateWindow();
}

} // namespace

QWidget* CreateDialogIndirect(const DlgTemplate& templ, HWND owner, DLGPROC proc, LPARAM param)
{
    auto* dlg = new Dialog(templ, owner, proc);
    dlg->send(WM_INITDIALOG, 0, param);
    return dlg;
}

int DialogBoxIndirectParam(const DlgTemplate& templ, HWND owner, DLGPROC proc, LPARAM param)
{
    Dialog dlg(templ, owner, proc);
    const INT_PTR focusFirst = dlg.send(WM_INITDIALOG, 0, param);
    // The procedure may call EndDialog while it handles WM_INITDIALOG. Running exec after that
    // would show a dialog that has already ended and wait for a second end.
    if (dlg.ended())
        return dlg.result();
    // The procedure answers TRUE for the first tab stop; where it answered
    // FALSE and put the focus nowhere, the dialog manager gives the focus
    // to the first tab stop all the same, once the dialog is active.
    QWidget* first = focusFirst || !dlg.focusWidget() ? dlg.firstTabStop() : nullptr;
    if (first)
        first->setFocus(Qt::TabFocusReason);
    else if (!dlg.focusWidget())
        dlg.setFocus(Qt::OtherFocusReason);
    // Where no control could take the focus, the dialog itself has it by now, so Enter and Esc
    // still reach its keyPressEvent.
    return dlg.exec();
}

INT_PTR DialogBoxParam(HINSTANCE, const char* templ, HWND owner, DLGPROC proc, LPARAM param)
{
    return DialogBoxIndirectParam(LoadTemplate(QString::fromLatin1(templ)), owner, proc, param);
}

INT_PTR DialogBox(HINSTANCE inst, const char* templ, HWND owner, DLGPROC proc)
{
    return DialogBoxParam(inst, templ, owner, proc, 0);
}

BOOL EndDialog(HWND dlg, INT_PTR result)
{
    Dialog* d = AsDialog(dlg);
    if (!d)
        return FALSE;
    // Marks the dialog as ended before closing it, so commands its controls raise afterwards no
    // longer reach the procedure.
    d->end(static_cast<int>(result));
    return TRUE;
}

// A dialog answers through its procedure and a list through ListMessage; any other window goes to
// WindowMessage, and the answer stays 0 unless that fills it in.
LRESULT SendMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (Dialog* d = AsDialog(wnd))
        return d->send(msg, wParam, lParam);
    if (auto* list = dynamic_cast<ListBox*>(wnd))
        return ListMessage(list, msg, wParam, lParam);
    LRESULT result = 0;
    WindowMessage(wnd, msg, wParam, lParam, &result);
    return result;
}

LRESULT SendMessageTimeout(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT, UINT timeout, DWORD_PTR* result)
{
    // The running program's window answers through its socket, within the
    // time; every window of this program's own answers at once.
    LRESULT answer = 0;
    // True from the start, so that a window answered by the plain SendMessage below counts as
    // answered; the timeout is passed on to RemoteMessage alone.
    bool answered = true;
    if (!RemoteMessage(wnd, msg, wParam, lParam, timeout, &answer, &answered))
        answer = SendMessage(wnd, msg, wParam, lParam);
    if (result)
        *result = answered ? static_cast<DWORD_PTR>(answer) : 0;
    return answered ? TRUE : FALSE;
}

LRESULT SendDlgItemMessage(HWND dlg, int id, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return SendMessage(GetDlgItem(dlg, id), msg, wParam, lParam);
}

BOOL PostMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    QPointer<QWidget> target(wnd);
    if (!target)
        return FALSE;
    // The message is sent from the event loop after the caller has returned, and is dropped if the
    // window is gone by then. What lParam points to must therefore live that long, and the
    // window's answer is lost.
    QTimer::singleShot(0, target, [target, msg, wParam, lParam] {
        if (target)
            SendMessage(target, msg, wParam, lParam);
    });
    return TRUE;
}

HWND GetDlgItem(HWND dlg, int id)
{
    Dialog* d = AsDialog(dlg);
    return d ? d->item(id) : nullptr;
}

BOOL InvalidateRect(HWND wnd, const RECT* rect, BOOL)
{
    if (!wnd)
        return FALSE;
    // A list's items are drawn in its viewport, in the viewport's pixels.
    auto* area = qobject_cast<QAbstractScrollArea*>(wnd);
    QWidget* target = area ? area->viewport() : wnd;
    if (!rect) {
        wnd->update();
        target->update();
        return TRUE;
    }
    // A RECT excludes its right and bottom edges while a QRect made of two points includes both:
    // left 0 and right 10 mean pixels 0 to 9.
    target->update(QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1)));
    return TRUE;
}

int GetDlgItemText(HWND dlg, int id, char* buf, int max)
{
    QWidget* w = GetDlgItem(dlg, id);
    if (!w) {
        // Leaves an empty string in the buffer, so the caller does not read old contents when the
        // control is missing.
        CopyOut(QByteArray(), buf, max);
        return 0;
    }
    return CopyOut(ToCp1252(TextOf(w)), buf, max);
}

void SetDlgItemText(HWND dlg, int id, const char* text)
{
    if (QWidget* w = GetDlgItem(dlg, id))
        SetTextOf(w, FromCp1252(text));
}

void SetWindowText(HWND wnd, const char* text)
{
    if (wnd)
        SetTextOf(wnd, FromCp1252(text));
}

HWND GetFocus()
{
    return QApplication::focusWidget();
}

BOOL EnableWindow(HWND wnd, BOOL enable)
{
    if (!wnd)
        return FALSE;
    // As on Windows, the answer is the state before the call: nonzero if the window was disabled.
    const BOOL wasDisabled = !wnd->isEnabled();
    wnd->setEnabled(enable != 0);
    return wasDisabled;
}

void CheckDlgButton(HWND dlg, int id, UINT check)
{
    // setChecked emits toggled but not clicked, so the procedure gets no BN_CLICKED for a check
    // set by the program.
    if (auto* b = qobject_cast<QAbstractButton*>(GetDlgItem(dlg, id)))
        b->setChecked(check != 0);
}

// The first pass checks the wanted button, and an exclusive group then clears its former one by
// itself. The second clears what is still checked in the range, such as a button of another group.
// With check outside the range, every button in it ends up cleared.
void CheckRadioButton(HWND dlg, int first, int last, int check)
{
    for (int id = first; id <= last; ++id) {
        if (auto* b = qobject_cast<QAbstractButton*>(GetDlgItem(dlg, id))) {
            if (id == check)
                b->setChecked(true);
        }
    }
    for (int id = first; id <= last; ++id) {
        auto* b = qobject_cast<QAbstractButton*>(GetDlgItem(dlg, id));
        if (b && id != check && b->isChecked()) {
            // An exclusive group refuses to clear its checked button directly.
            auto* group = b->group();
            if (group)
                group->setExclusive(false);
            b->setChecked(false);
            if (group)
                group->setExclusive(true);
        }
    }
}

UINT IsDlgButtonChecked(HWND dlg, int id)
{
    auto* b = qobject_cast<QAbstractButton*>(GetDlgItem(dlg, id));
    return (b && b->isChecked()) ? BST_CHECKED : BST_UNCHECKED;
}

// Reports a template that lacks a control the caller counts on, naming both, where GetDlgItem
// would merely answer null.
void RequireControls(HWND dlg, std::initializer_list<int> ids)
{
    Dialog* d = AsDialog(dlg);
    if (!d)
        Die("RequireControls: not a dialog");
    for (int id : ids) {
        if (!d->item(id))
            Die(QStringLiteral("dialog template \"%1\" has no control with id %2").arg(d->templateName()).arg(id).toStdString());
    }
}

int MessageBox(HWND owner, const char* text, const char* caption, UINT type)
{
    QMessageBox box(owner);
    KeepFromMinimising();
    box.setWindowTitle(FromCp1252(caption));
    // Otherwise Qt guesses the format, and a text that looks like markup would be shown as rich
    // text.
    box.setTextFormat(Qt::PlainText);
    box.setText(FromCp1252(text));
    // type packs separate choices: this mask picks out the icon, the one below the set of buttons.
    box.setIcon((type & 0xF0) == MB_ICONEXCLAMATION ? QMessageBox::Warning : QMessageBox::NoIcon);
    if ((type & 0x0F) == MB_YESNO) {
        QPushButton* yes = box.addButton(QMessageBox::Yes);
        QPushButton* no = box.addButton(QMessageBox::No);
        box.setDefaultButton((type & MB_DEFBUTTON2) ? no : yes);
        // Esc or closing the box counts as No, so a question left unanswered returns IDNO.
        box.setEscapeButton(no);
        box.exec();
        ReactivateOwner(owner);
        return box.clickedButton() == yes ? IDYES : IDNO;
    }
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
    ReactivateOwner(owner);
    return IDOK;
}
