#include "platform/qt/dialog.h"

#include "platform/qt/codepage.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

namespace {

QString Text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

QFont DialogFont(const DlgTemplate& t)
{
    QFont font(Text(t.face), t.pointSize);
    if (QFontInfo(font).family().compare(Text(t.face), Qt::CaseInsensitive) != 0) {
        // The face is missing here: the desktop's sans-serif font at the same size.
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setPointSize(t.pointSize);
    }
    return font;
}

// A dialog unit is a quarter of the font's average character width and an
// eighth of its height, the average taken over the 52 letters.
QSize BaseUnits(const QFont& font)
{
    const QFontMetrics fm(font);
    const int width = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return QSize((width / 26 + 1) / 2, fm.height());
}

int MulDiv(int a, int b, int c)
{
    return (a * b + c / 2) / c;
}

QRect ToPixels(QSize base, int x, int y, int cx, int cy)
{
    return QRect(MulDiv(x, base.width(), 4), MulDiv(y, base.height(), 8),
                 MulDiv(cx, base.width(), 4), MulDiv(cy, base.height(), 8));
}

// A read-only edit box is drawn in the dialog's colour, as Windows draws
// it (COLOR_3DFACE), so that a player tells it at once from a box that
// takes typing.
void DrawAsReadOnly(QLineEdit* e)
{
    QPalette p = e->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(g, QPalette::Base, p.color(g, QPalette::Window));
    e->setPalette(p);
}

// Radio buttons and check boxes take a click anywhere in their rectangle,
// not only on their mark and text.
class RadioButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;
    // Where the style draws the mark and the text, in the button's own coordinates.
    QRect markAndText() const
    {
        QStyleOptionButton opt;
        initStyleOption(&opt);
        return style()->subElementRect(QStyle::SE_RadioButtonClickRect, &opt, this);
    }

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

class CheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;
    QRect markAndText() const
    {
        QStyleOptionButton opt;
        initStyleOption(&opt);
        return style()->subElementRect(QStyle::SE_CheckBoxClickRect, &opt, this);
    }

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// A push button that draws a dotted focus rectangle inside itself while
// it has the focus, as Windows does. The default look alone cannot show
// the focus: it goes to the focused push button, so the dialog's default
// button has it focused or not.
class PushButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPushButton::paintEvent(e);
        if (!hasFocus())
            return;
        QStyleOptionButton opt;
        initStyleOption(&opt);
        const QRect r = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &opt, this);
        QPainter p(this);
        QPen pen(palette().color(QPalette::ButtonText));
        pen.setStyle(Qt::DotLine);
        pen.setCosmetic(true);
        p.setPen(pen);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
};

// A button's text as it is spoken: a single '&' marks the mnemonic and is
// dropped, "&&" is one '&'.
QString WithoutMnemonic(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

// What screen readers and voice control get for a dialog's push buttons,
// radio buttons and check boxes. Qt's own button interface toggles a radio
// button or check box by setChecked, which emits no clicked (so no
// BN_CLICKED reached the procedure, and the checked radio button of a
// group did nothing at all), and presses a push button by a click delayed
// 100 ms that a second press within that time swallows. Here "Press" and
// "Toggle" are a click each, as the mouse gives: the focus moves to the
// button, its check changes as a click changes it, and the procedure gets
// one BN_CLICKED. The click comes from the event loop, so that the
// caller's request is answered before a command runs a modal dialog.
// Name, role, state and extents are those of Qt's interface.
class ButtonAccess : public QAccessibleWidget {
public:
    explicit ButtonAccess(QAbstractButton* b) : QAccessibleWidget(b)
    {
        addControllingSignal(b->isCheckable() ? QStringLiteral("toggled(bool)") : QStringLiteral("clicked()"));
    }

    QAccessible::Role role() const override
    {
        if (button()->isCheckable())
            return button()->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
        return QAccessible::Button;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        QAbstractButton* b = button();
        s.checkable = b->isCheckable();
        s.checked = b->isChecked();
        if (auto* c = qobject_cast<QCheckBox*>(b); c && c->checkState() == Qt::PartiallyChecked)
            s.checkStateMixed = true;
        s.pressed = b->isDown();
        if (auto* p = qobject_cast<QPushButton*>(b); p && p->isDefault())
            s.defaultButton = true;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        QString str;
        if (t == QAccessible::Name) {
            str = widget()->accessibleName();
            if (str.isEmpty())
                str = WithoutMnemonic(button()->text());
        } else if (t == QAccessible::Accelerator) {
            auto* p = qobject_cast<QPushButton*>(button());
            str = p && p->isDefault() ? QKeySequence(Qt::Key_Enter).toString(QKeySequence::NativeText)
                                      : QKeySequence::mnemonic(button()->text()).toString(QKeySequence::NativeText);
        }
        return str.isEmpty() ? QAccessibleWidget::text(t) : str;
    }

    QRect rect() const override
    {
        QAbstractButton* b = button();
        if (!b->isVisible())
            return QRect();
        const QPoint at = b->mapToGlobal(QPoint(0, 0));
        if (auto* r = dynamic_cast<RadioButton*>(b))
            return r->markAndText().translated(at);
        if (auto* c = dynamic_cast<CheckBox*>(b))
            return c->markAndText().translated(at);
        return QAccessibleWidget::rect();
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled())
            names << (button()->isCheckable() ? toggleAction() : pressAction());
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override
    {
        if (!widget()->isEnabled())
            return;
        if (name != pressAction() && name != toggleAction()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        QTimer::singleShot(0, button(), [b = QPointer<QAbstractButton>(button())] {
            if (!b || !b->isEnabled())
                return;
            if (b->focusPolicy() & Qt::ClickFocus)
                b->setFocus(Qt::OtherFocusReason);
            b->click();
        });
    }

    QStringList keyBindingsForAction(const QString& name) const override
    {
        if (name == pressAction())
            return {button()->shortcut().toString()};
        return {};
    }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

// The dialog's own buttons get ButtonAccess. A button's interface may be
// asked for while it is being built (its text announces itself), so the
// button is told by its kind and its parent, not by its own class.
QAccessibleInterface* DialogButtonAccess(const QString&, QObject* object)
{
    auto* b = qobject_cast<QAbstractButton*>(object);
    if (!b || !dynamic_cast<Dialog*>(b->parentWidget()))
        return nullptr;
    return new ButtonAccess(b);
}

// Undoes a minimise of any of the program's windows, once the window
// manager's change has been taken in.
class Unminimise : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowStateChange && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && w->isMinimized()) {
                QTimer::singleShot(0, w, [w] {
                    if (w->isMinimized() && w->isVisible())
                        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void KeepFromMinimising()
{
    static Unminimise* const filter = [] {
        auto* f = new Unminimise(qApp);
        qApp->installEventFilter(f);
        return f;
    }();
    Q_UNUSED(filter);
}

QRect DialogUnitsToPixels(const DlgTemplate& templ, int x, int y, int cx, int cy)
{
    return ToPixels(BaseUnits(DialogFont(templ)), x, y, cx, cy);
}

Dialog::Dialog(const DlgTemplate& templ, QWidget* owner, DLGPROC proc)
    : QDialog(owner), proc_(proc), name_(Text(templ.name)), templ_(templ)
{
    setObjectName(name_);
    // A modal dialog with a caption and no minimise or maximise box, of one
    // size (below), over its owner: Qt marks it so to the window manager
    // (a transient dialog, its size hints fixed, the Motif functions move
    // and resize only).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    KeepFromMinimising();
    setWindowTitle(Text(templ.caption));
    // The font and its dialog units once for the whole dialog: measuring
    // them takes longer than making a control.
    const QFont font = DialogFont(templ);
    const QSize base = BaseUnits(font);
    setFont(font);
    setFocusPolicy(Qt::ClickFocus);
    setModal(true);
    static const bool buttonsAccessible = [] {
        QAccessible::installFactory(DialogButtonAccess);
        return true;
    }();
    Q_UNUSED(buttonsAccessible);
    build(templ, base);
    const QRect frame = ToPixels(base, templ.x, templ.y, templ.cx, templ.cy);
    setFixedSize(frame.size());
    QPoint origin = frame.topLeft();
    if (owner && owner->isVisible())
        origin += owner->mapToGlobal(QPoint(0, 0));
    move(origin);
}

void Dialog::build(const DlgTemplate& templ, QSize base)
{
    QButtonGroup* group = nullptr;
    for (const DlgControl& c : templ.controls) {
        QWidget* w = nullptr;
        const int id = c.id;
        switch (c.kind) {
        case DlgControl::PushButton:
        case DlgControl::DefPushButton: {
            auto* b = new PushButton(Text(c.text), this);
            b->setAutoDefault(false);
            if (c.kind == DlgControl::DefPushButton) {
                b->setDefault(true);
                defaultId_ = id;
            }
            connect(b, &QPushButton::clicked, this, [this, id] { command(id, BN_CLICKED); });
            w = b;
            break;
        }
        case DlgControl::AutoRadio: {
            auto* b = new RadioButton(Text(c.text), this);
            if (!group || c.group) {
                group = new QButtonGroup(this);
                group->setExclusive(true);
            }
            group->addButton(b);
            connect(b, &QRadioButton::clicked, this, [this, id] { command(id, BN_CLICKED); });
            // The checked button of a run is its tab stop, as Windows makes
            // a checked auto radio button one and takes it from the others.
            connect(b, &QRadioButton::toggled, this, [b](bool on) {
                b->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
                if (!on || !b->group())
                    return;
                for (QAbstractButton* other : b->group()->buttons())
                    if (other != b)
                        other->setFocusPolicy(Qt::ClickFocus);
            });
            w = b;
            break;
        }
        case DlgControl::AutoCheck: {
            auto* b = new CheckBox(Text(c.text), this);
            connect(b, &QCheckBox::clicked, this, [this, id] { command(id, BN_CLICKED); });
            w = b;
            break;
        }
        case DlgControl::Edit: {
            auto* e = new QLineEdit(Text(c.text), this);
            e->setFrame(c.border);
            e->setReadOnly(c.readOnly);
            if (c.readOnly)
                DrawAsReadOnly(e);
            // As an edit control tells its dialog of every change of its
            // text, typed or set by the program.
            connect(e, &QLineEdit::textChanged, this, [this, id] { command(id, EN_CHANGE); });
            w = e;
            break;
        }
        case DlgControl::ListBox: {
            auto* l = new ListBox(this, id, c.notify);
            l->setFrameShape(c.border ? QFrame::StyledPanel : QFrame::NoFrame);
            l->setVerticalScrollBarPolicy(c.vscroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            w = l;
            break;
        }
        case DlgControl::Text: {
            auto* l = new QLabel(Text(c.text), this);
            l->setTextFormat(Qt::PlainText);
            l->setWordWrap(true);
            l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            w = l;
            break;
        }
        case DlgControl::GroupBox: {
            auto* g = new QGroupBox(Text(c.text), this);
            g->setAttribute(Qt::WA_TransparentForMouseEvents);
            w = g;
            break;
        }
        }
        if (c.kind != DlgControl::AutoRadio)
            group = nullptr;
        w->setGeometry(ToPixels(base, c.x, c.y, c.cx, c.cy));
        if (auto* l = dynamic_cast<ListBox*>(w))
            l->fitWholeRows();
        w->setProperty("dlgId", id);
        const bool focusable = c.kind != DlgControl::Text && c.kind != DlgControl::GroupBox;
        w->setFocusPolicy(!focusable ? Qt::NoFocus : c.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
        if (id != -1)
            controls_.insert(id, w);
        groupStart_.append(c.group);
        order_.append(w);
        if (focusable)
            w->installEventFilter(this);
    }
    for (QWidget* w : order_) {
        if (qobject_cast<QGroupBox*>(w))
            w->lower();
    }
    QWidget* prev = nullptr;
    for (QWidget* w : order_) {
        if (w->focusPolicy() == Qt::NoFocus)
            continue;
        if (prev)
            QWidget::setTabOrder(prev, w);
        prev = w;
    }
    nameForScreenReaders(templ);
}

// Edit boxes and lists are read by their label (the template's rule); a
// control with none is named after its dialog. Check boxes are read by their
// own text, without its colon.
void Dialog::nameForScreenReaders(const DlgTemplate& templ)
{
    for (size_t i = 0; i < templ.controls.size(); ++i) {
        const DlgControl& c = templ.controls[i];
        QWidget* w = order_[static_cast<qsizetype>(i)];
        if (c.kind == DlgControl::AutoCheck)
            w->setAccessibleName(QString::fromStdString(SpokenText(c.text)));
        if (c.kind == DlgControl::Edit || c.kind == DlgControl::ListBox)
            w->setAccessibleName(QString::fromStdString(SpokenName(templ, c)));
    }
}

// The arrow keys move the focus among the controls of a group, as a dialog
// manager does: a group runs from a control with the group style (or the
// first control) to the next one; controls that take the arrows themselves
// (edit boxes, lists, radio buttons within their run) keep them.
//
// The default look follows the focus, however the player moves it (Tab,
// the arrows, a click, a mnemonic) and WM_NEXTDLGCTL; the program's
// SetFocus moves the focus alone, as on Windows.
bool Dialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && watched != focusAlone_) {
        focusAlone_ = nullptr;
        showDefaultLook(static_cast<QWidget*>(watched));
    }
    if (event->type() == QEvent::KeyPress && qobject_cast<QAbstractButton*>(watched)) {
        auto* e = static_cast<QKeyEvent*>(event);
        const int key = e->key();
        const bool back = key == Qt::Key_Up || key == Qt::Key_Left;
        const bool ahead = key == Qt::Key_Down || key == Qt::Key_Right;
        if ((back || ahead) && e->modifiers() == Qt::NoModifier) {
            const int at = order_.indexOf(static_cast<QWidget*>(watched));
            if (at >= 0 && moveInGroup(at, ahead))
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool Dialog::moveInGroup(int at, bool ahead)
{
    int start = at;
    while (start > 0 && !groupStart_[start])
        --start;
    int end = at + 1;
    while (end < order_.size() && !groupStart_[end])
        ++end;
    const int n = end - start;
    for (int step = 1; step < n; ++step) {
        const int i = start + ((at - start) + (ahead ? step : n - step)) % n;
        QWidget* w = order_[i];
        if (w->focusPolicy() != Qt::NoFocus && w->isEnabled() && !w->isHidden()) {
            w->setFocus(Qt::TabFocusReason);
            // An auto radio button reached by the arrows is checked, with
            // its click, as the dialog manager of Windows does.
            if (auto* r = dynamic_cast<RadioButton*>(w); r && !r->isChecked())
                r->click();
            return true;
        }
    }
    return false;
}

INT_PTR Dialog::send(UINT msg, WPARAM wParam, LPARAM lParam)
{
    const INT_PTR answer = proc_ ? proc_(this, msg, wParam, lParam) : FALSE;
    switch (msg) {
    case WM_NEXTDLGCTL:
    case DM_GETDEFID:
    case DM_SETDEFID:
        return answer ? answer : manage(msg, wParam, lParam);
    default:
        return answer;
    }
}

INT_PTR Dialog::manage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_NEXTDLGCTL: {
        // The low word of lParam tells the forms apart: a control in
        // wParam, or (0) the next tab stop, the previous one when wParam
        // is not 0.
        QWidget* to = LOWORD(static_cast<uintptr_t>(lParam))
                          ? reinterpret_cast<QWidget*>(wParam)
                          : nextTabStop(focusWidget(), wParam != 0);
        if (to && to != this && to->window() == this)
            gotoControl(to);
        return 0;
    }
    case DM_GETDEFID:
        return defaultId_ ? static_cast<INT_PTR>(MAKELONG(static_cast<WORD>(defaultId_), DC_HASDEFID)) : 0;
    case DM_SETDEFID:
        defaultId_ = static_cast<int>(wParam);
        showDefaultLook(focusWidget());
        return TRUE;
    default:
        return 0;
    }
}

void Dialog::moveFocusAlone(QWidget* w)
{
    focusAlone_ = w;
    w->setFocus(Qt::OtherFocusReason);
}

void Dialog::gotoControl(QWidget* ctl)
{
    focusAlone_ = nullptr;
    ctl->setFocus(Qt::TabFocusReason);
    showDefaultLook(ctl);
    if (auto* e = qobject_cast<QLineEdit*>(ctl))
        e->selectAll();
}

QWidget* Dialog::nextTabStop(QWidget* from, bool back) const
{
    const qsizetype n = order_.size();
    // From outside the controls: the first tab stop, or the last one.
    qsizetype at = order_.indexOf(from);
    if (at < 0)
        at = back ? n : -1;
    for (qsizetype step = 1; step <= n; ++step) {
        QWidget* w = order_[((at + (back ? -step : step)) % n + n) % n];
        if (w->focusPolicy() == Qt::StrongFocus && w->isEnabled() && !w->isHidden())
            return w;
    }
    return nullptr;
}

void Dialog::showDefaultLook(QWidget* focus)
{
    auto* look = qobject_cast<QPushButton*>(focus);
    if (!look || !order_.contains(look))
        look = qobject_cast<QPushButton*>(item(defaultId_));
    for (QWidget* w : order_) {
        auto* b = qobject_cast<QPushButton*>(w);
        if (b && b != look)
            b->setDefault(false);
    }
    if (look)
        look->setDefault(true);
}

void Dialog::command(int id, WORD notify)
{
    if (ended_)
        return;
    send(WM_COMMAND, GET_WM_COMMAND_MPS(id, item(id), notify));
}

QWidget* Dialog::firstTabStop() const
{
    auto at = [this](size_t i) { return order_[static_cast<qsizetype>(i)]; };
    const int first = FirstTabStop(
        templ_, [&](size_t i) { return at(i)->isEnabled() && !at(i)->isHidden(); },
        [&](size_t i) {
            auto* b = qobject_cast<QAbstractButton*>(at(i));
            return b && b->isChecked();
        });
    return first < 0 ? nullptr : order_[first];
}

void Dialog::end(int result)
{
    ended_ = true;
    done(result);
}

// Enter: the focused push button's command, else the default button's,
// else 1. Esc: command 2, which the procedure may ignore.
void Dialog::keyPressEvent(QKeyEvent* e)
{
    const int key = e->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(e->modifiers() & ~Qt::KeypadModifier)) {
        int id = defaultId_ ? defaultId_ : IDOK;
        if (auto* b = qobject_cast<QPushButton*>(focusWidget()))
            id = b->property("dlgId").toInt();
        command(id, BN_CLICKED);
        return;
    }
    if (key == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        command(IDCANCEL, BN_CLICKED);
        return;
    }
    QDialog::keyPressEvent(e);
}

// The window manager's close (the title bar, Alt+F4) is WM_CLOSE to the
// procedure, as Windows sends it; a procedure that does not take it gets
// command 2, like Esc, as the dialog manager of Windows makes of it.
void Dialog::closeEvent(QCloseEvent* e)
{
    e->ignore();
    if (ended_)
        return;
    if (!send(WM_CLOSE, 0, 0))
        command(IDCANCEL, BN_CLICKED);
}

void Dialog::reject()
{
    command(IDCANCEL, BN_CLICKED);
}

ListBox::ListBox(Dialog* dlg, int id, bool notify)
    : QListWidget(dlg), dlg_(dlg), id_(id), notify_(notify)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setUniformItemSizes(true);
    // Every change of the selection, however it came: the pointer's and the
    // keys' are told at once (watch); any other is looked at once the call
    // that made it has returned, so that the dialog's answer (a message box,
    // say) never runs inside an accessibility client's request.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (checkQueued_)
            return;
        checkQueued_ = true;
        QMetaObject::invokeMethod(this, [this] { tellIfMoved(); }, Qt::QueuedConnection);
    });
}

int ListBox::rowHeight()
{
    if (count() > 0)
        return sizeHintForRow(0);
    // An empty list measures a row of its font with an entry put in and taken out.
    addItem(QStringLiteral("Xg"));
    const int height = sizeHintForRow(0);
    delete takeItem(0);
    return height;
}

// A list box without LBS_NOINTEGRALHEIGHT (no template asks for one) is
// made a whole number of rows high, taken off at the bottom, as Windows
// makes it: no row is shown cut.
void ListBox::fitWholeRows()
{
    const int row = rowHeight();
    if (row <= 0)
        return;
    const int chrome = height() - contentsRect().height();
    const int rows = std::max(1, (height() - chrome) / row);
    resize(width(), rows * row + chrome);
}

void ListBox::changedByProgram()
{
    known_ = selectedRow();
}

void ListBox::tellIfMoved()
{
    checkQueued_ = false;
    const int row = selectedRow();
    if (row == known_)
        return;
    known_ = row;
    if (row < 0)
        return;
    // The keys go on from the entry chosen.
    selectionModel()->setCurrentIndex(model()->index(row, 0), QItemSelectionModel::NoUpdate);
    if (notify_)
        dlg_->command(id_, LBN_SELCHANGE);
}

int ListBox::selectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ListBox::selectRow(int row)
{
    if (row < 0 || row >= count()) {
        clearSelection();
        setCurrentIndex(QModelIndex());
        return;
    }
    setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    scrollToItem(item(row));
}

template <class F> void ListBox::watch(F base)
{
    const int before = selectedRow();
    base();
    const int after = selectedRow();
    known_ = after;
    if (notify_ && after >= 0 && after != before)
        dlg_->command(id_, LBN_SELCHANGE);
}

void ListBox::mousePressEvent(QMouseEvent* e)
{
    watch([&] { QListWidget::mousePressEvent(e); });
}

void ListBox::mouseMoveEvent(QMouseEvent* e)
{
    watch([&] { QListWidget::mouseMoveEvent(e); });
}

void ListBox::mouseReleaseEvent(QMouseEvent* e)
{
    watch([&] { QListWidget::mouseReleaseEvent(e); });
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    watch([&] { QListWidget::mouseDoubleClickEvent(e); });
    if (notify_ && itemAt(e->position().toPoint()))
        dlg_->command(id_, LBN_DBLCLK);
}

void ListBox::keyPressEvent(QKeyEvent* e)
{
    const int key = e->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        e->ignore();
        return;
    }
    watch([&] { QListWidget::keyPressEvent(e); });
}
