// How the dialogs look and come up, as Windows shows them: read-only boxes
// in the dialog's colour, the first focus on the first tab stop where the
// procedure sets none, lists a whole number of rows high, and every dialog
// and message box a fixed-size dialog over the window that opened it, which
// the window manager cannot leave minimised. Each check is one table over
// every dialog template.
#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QWindow>
#include <QtTest>

#include "mainfixture.h"
#include "shell/setup.h"

namespace {

INT_PTR Quiet(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

// The dialog of a template as the layer builds it, with no procedure.
QWidget* Build(const QString& name)
{
    QWidget* dlg = CreateDialogIndirect(LoadTemplate(name), nullptr, Quiet, 0);
    dlg->resize(dlg->size()); // the pending resizes of its controls
    return dlg;
}

// The dialog drawn as the player sees it, at one pixel per pixel.
QImage Picture(QWidget* dlg)
{
    QImage image(dlg->size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    dlg->render(&image);
    return image;
}

const DlgControl* ControlOf(const DlgTemplate& t, int id)
{
    for (const DlgControl& c : t.controls)
        if (c.id == id)
            return &c;
    return nullptr;
}

// Adds the templates' controls of a kind as rows "Template/NAME".
void RowsOfKind(DlgControl::Kind kind)
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("id");
    for (const QString& name : TemplateNames())
        for (const DlgControl& c : LoadTemplate(name).controls)
            if (c.kind == kind)
                QTest::newRow(qPrintable(name + QLatin1Char('/') + QString::fromStdString(c.name))) << name << c.id;
}

// A window as the window manager is asked to take it: a dialog, transient
// for the window that opened it (unless none did), of one size, without
// minimise or maximise.
QString WindowKindProblem(QWidget* w, QWidget* opener)
{
    if (!w)
        return QStringLiteral("no window is up");
    QStringList problems;
    if (w->windowType() != Qt::Dialog)
        problems << QStringLiteral("not of the dialog type");
    const QWindow* parent = w->windowHandle() ? w->windowHandle()->transientParent() : nullptr;
    if (opener && (!parent || parent != opener->windowHandle()))
        problems << QStringLiteral("transient for \"%1\", not for \"%2\"")
                        .arg(parent ? parent->title() : QStringLiteral("nothing"), opener->windowTitle());
    if (w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint))
        problems << QStringLiteral("asks for minimise or maximise");
    if (w->minimumSize() != w->maximumSize())
        problems << QStringLiteral("not of one size");
    return problems.isEmpty() ? QString() : w->windowTitle() + QStringLiteral(": ") + problems.join(QStringLiteral(", "));
}

// The active window minimised as a window manager minimises it: it is
// shown again, not left minimised.
bool ComesBackFromMinimised(Player& p)
{
    p.onGui([] { QApplication::activeModalWidget()->setWindowState(Qt::WindowMinimized); });
    for (int i = 0; i < 200; ++i) {
        if (mf::OnGui(p, [] {
                QWidget* w = QApplication::activeModalWidget();
                return w && w->isVisible() && !w->isMinimized();
            }))
            return true;
        QThread::msleep(10);
    }
    return false;
}

// How each dialog is reached from the main dialog with a game loaded, and
// what it is called. The setup dialogs run on their own.
struct Way {
    const char* templ;
    const char* caption;
    int command; // of the main dialog, 0 for one that runs on its own
    int close;   // the button that closes it
};
const Way kWays[] = {
    {"Tarvok2", "Axis", 0, IDOK},
    {"New", "New Installation or missing \"ini\" file", 0, IDCANCEL},
    {"unable", "Unable to open zevozidi.eqp", 0, IDCANCEL},
    {"Stat", "View Statistics", IDC_VIEW, IDOK},
    {"Transport", "Transport", IDC_CHANGE, IDCANCEL},
    {"Options", "Options", IDC_OPTIONS, IDCANCEL},
    {"Info", "Information", IDC_INFO, IDCANCEL},
};

const Way& WayTo(const QString& templ)
{
    for (const Way& w : kWays)
        if (templ == QLatin1String(w.templ))
            return w;
    qFatal("no way to the dialog %s", qPrintable(templ));
}

// Runs the dialog of a template through the program, as a player opens it,
// and plays script while it is up; then closes it and whatever opened it.
QString RunDialog(const QString& templ, const std::function<void(Player&)>& script)
{
    const mf::World w = mf::Fresh();
    const Way& way = WayTo(templ);
    return mf::Run(
        [&] {
            if (templ == QLatin1String("New"))
                NewDlg(nullptr);
            else if (templ == QLatin1String("unable"))
                UnableDlg(nullptr);
            else
                TvkEdit(nullptr);
        },
        [&](Player& p) {
            p.waitDialog(QString::fromUtf8(way.command ? "Axis" : way.caption));
            if (way.command) {
                // The game handed over as a second start hands it: no
                // chooser, whose typing a window manager's focus changes
                // could meet halfway.
                PCOMPARE(p, mf::HandOver(p, w.game), LRESULT(TRUE));
                p.waitDialog("Operation Test - Axis");
                p.select(IDC_UNITS, 1); // a unit with a transport
                p.click(way.command);
                p.waitDialog(QString::fromUtf8(way.caption));
            }
            script(p);
            p.waitDialog(QString::fromUtf8(way.caption));
            p.click(way.close);
            if (templ == QLatin1String("unable"))
                p.expectMessage("Note", "Some features will not work");
            if (way.command) {
                p.waitDialog("Operation Test - Axis");
                p.click(IDOK);
            }
        });
}

// Whether the window manager has taken the window it watches off the
// screen: the X window unmapped, as a window manager unmaps a window it
// makes iconic (Qt tells the window it is no longer exposed). Watched so,
// not through the window's minimised state: a window manager minimises a
// dialog together with the windows it is transient for and restores them
// together too, so the program's restore of its owner can bring the dialog
// back before Qt has read the dialog's own WM_STATE, which Qt reads when it
// takes in the change, not as it was when the change came. The unmap is
// an event of its own and reaches the window however late it is taken in.
class TakenOffScreen : public QObject {
public:
    explicit TakenOffScreen(QWindow* w) : QObject(w) { w->installEventFilter(this); }
    bool taken = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && !static_cast<QWindow*>(watched)->isExposed())
            taken = true;
        return QObject::eventFilter(watched, event);
    }
};

// What a window manager has made of a window, read from the X server.
QString XProperty(WId window, const char* property)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), QString::fromLatin1(property)});
    if (!xprop.waitForFinished(10000))
        return QStringLiteral("(xprop did not answer)");
    return QString::fromLocal8Bit(xprop.readAllStandardOutput()).trimmed();
}

// Waits until the X property of window holds (or, with holds false, lacks) text.
bool XPropertyComes(WId window, const char* property, const QString& text, bool holds = true)
{
    for (int i = 0; i < 500; ++i) {
        if (XProperty(window, property).contains(text) == holds)
            return true;
        QThread::msleep(20);
    }
    return false;
}

// The window manager's word on a window of the program, under a real one:
// of the dialog type, transient for its opener (the window of that caption,
// unless empty), allowed no maximise; and after the window manager
// minimises it (and with it what it is transient for), shown again, its
// opener too.
void ComesBackUnderWindowManager(Player& p, WId window, WId owner);

void CheckUnderWindowManager(Player& p, const QString& opener)
{
    WId window = 0, owner = 0;
    p.onGui([&] {
        QWidget* w = QApplication::activeModalWidget();
        window = w->winId();
        owner = w->parentWidget() ? w->parentWidget()->window()->winId() : 0;
    });
    if (!opener.isEmpty()) {
        PCHECK(p, owner != 0);
        PCOMPARE(p, mf::OnGui(p, [&] { return QApplication::activeModalWidget()->parentWidget()->window()->windowTitle(); }),
                 opener);
    }
    PCHECK(p, XPropertyComes(window, "_NET_WM_ALLOWED_ACTIONS", QStringLiteral("_NET_WM_ACTION_MOVE")));
    PCOMPARE(p, XProperty(window, "_NET_WM_WINDOW_TYPE").section(QLatin1Char('='), 1).section(QLatin1Char(','), 0, 0).trimmed(),
             QStringLiteral("_NET_WM_WINDOW_TYPE_DIALOG"));
    if (owner)
        PCOMPARE(p, XProperty(window, "WM_TRANSIENT_FOR").section(QLatin1Char('#'), 1).trimmed().toULongLong(nullptr, 16),
                 static_cast<qulonglong>(owner));
    const QString allowed = XProperty(window, "_NET_WM_ALLOWED_ACTIONS");
    PCHECK(p, !allowed.contains(QStringLiteral("MAXIMIZE")));
    // A window manager that follows the window's word offers no minimise.
    if (qEnvironmentVariable("REDAR_WM") == QLatin1String("xfwm4"))
        PCHECK(p, !allowed.contains(QStringLiteral("MINIMIZE")));
    ComesBackUnderWindowManager(p, window, owner);
}

// Where the window manager offers minimise on the active window (window),
// its minimise leaves neither it nor the window under it hidden.
void ComesBackUnderWindowManager(Player& p, WId window, WId owner)
{
    PCHECK(p, XPropertyComes(window, "_NET_WM_ALLOWED_ACTIONS", QStringLiteral("_NET_WM_ACTION_MOVE")));
    if (!XProperty(window, "_NET_WM_ALLOWED_ACTIONS").contains(QStringLiteral("MINIMIZE")))
        return;
    auto* seen = mf::OnGui(p, [] { return new TakenOffScreen(QApplication::activeModalWidget()->windowHandle()); });
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), QString::number(window)});
    const bool minimised = [&] {
        for (int i = 0; i < 500; ++i) {
            if (mf::OnGui(p, [&] { return seen->taken; }))
                return true;
            QThread::msleep(20);
        }
        return false;
    }();
    PCHECK(p, minimised);
    PCHECK(p, XPropertyComes(window, "_NET_WM_STATE", QStringLiteral("_NET_WM_STATE_HIDDEN"), false));
    if (owner)
        PCHECK(p, XPropertyComes(owner, "_NET_WM_STATE", QStringLiteral("_NET_WM_STATE_HIDDEN"), false));
    PCHECK(p, XPropertyComes(window, "WM_STATE", QStringLiteral("Normal")));
}

} // namespace

class TestLook : public QObject {
    Q_OBJECT

private slots:
    // A read-only edit box has the dialog's colour behind it, an editable
    // one does not (Fusion, as offscreen draws: white), with or without a
    // border: looked at in the dialog's own picture.
    void readOnlyBoxesInDialogColour_data() { RowsOfKind(DlgControl::Edit); }
    void readOnlyBoxesInDialogColour()
    {
        QFETCH(QString, dialog);
        QFETCH(int, id);
        QWidget* dlg = Build(dialog);
        const QImage picture = Picture(dlg);
        const QRgb face = picture.pixel(1, 1); // no control lies in the corner
        QWidget* box = GetDlgItem(dlg, id);
        const QPoint inside = box->geometry().center();
        const QRgb behind = picture.pixel(inside.x(), inside.y() + box->height() / 4);
        const bool readOnly = ControlOf(LoadTemplate(dialog), id)->readOnly;
        delete dlg;
        QVERIFY(QColor(face) != QColor(Qt::magenta));
        if (readOnly)
            QCOMPARE(QColor(behind).name(), QColor(face).name());
        else
            QVERIFY2(behind != face, qPrintable(QColor(behind).name() + QStringLiteral(" is the dialog's colour")));
    }

    // The control with the focus when each dialog has come up: the one its
    // procedure names, else (New Installation and Unable set none) the
    // first tab stop, which the rule of the templates gives too. Space then
    // presses Browse in the setup dialogs.
    void firstFocus_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<int>("first");
        QTest::newRow("Tarvok2") << "Tarvok2" << int(IDC_PRESTIGE);
        QTest::newRow("New") << "New" << int(IDC_NEW_BROWSE);
        QTest::newRow("unable") << "unable" << int(IDC_UNABLE_BROWSE);
        QTest::newRow("Stat") << "Stat" << int(IDC_STAT_LIST);
        QTest::newRow("Transport") << "Transport" << int(IDC_TRANS_LIST);
        QTest::newRow("Options") << "Options" << int(IDOK);
        QTest::newRow("Info") << "Info" << int(IDOK);
    }
    void firstFocus()
    {
        QFETCH(QString, dialog);
        QFETCH(int, first);
        const DlgTemplate& t = LoadTemplate(dialog);
        const int byRule = FirstTabStop(t, [](size_t) { return true; }, [](size_t) { return false; });
        QVERIFY(byRule >= 0);
        QCOMPARE(t.controls[static_cast<size_t>(byRule)].id, first);
        const bool setup = dialog == QLatin1String("New") || dialog == QLatin1String("unable");
        const QString err = RunDialog(dialog, [&](Player& p) {
            PCOMPARE(p, p.focusId(), first);
            if (setup) {
                p.key(Qt::Key_Space);
                p.cancelChooser();
            }
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }

    // The radio run of a template holds its tab stop at the checked button:
    // the first focus goes there when the run comes first, and past a
    // disabled control to the next tab stop.
    void firstFocusRule()
    {
        DlgTemplate t;
        std::string error;
        QVERIFY2(ParseTemplate("DIALOG \"T\"\nFRAME 0 0 100 100\n"
                               "CONTROL IDC_STATIC LTEXT \"x\" 1 1 10 10\n"
                               "CONTROL IDC_INFANTRY AUTORADIOBUTTON \"a\" 1 1 10 10\n"
                               "CONTROL IDC_TANK AUTORADIOBUTTON \"b\" 1 1 10 10\n"
                               "CONTROL IDOK PUSHBUTTON \"OK\" 1 1 10 10 TABSTOP\n"
                               "CONTROL IDCANCEL PUSHBUTTON \"Cancel\" 1 1 10 10 TABSTOP\n",
                               "T", &t, &error),
                 error.c_str());
        const auto all = [](size_t) { return true; };
        const auto none = [](size_t) { return false; };
        QCOMPARE(FirstTabStop(t, all, none), 1);
        QCOMPARE(FirstTabStop(t, all, [](size_t i) { return i == 2; }), 2);
        // The checked button disabled: the run holds no stop that can take it.
        QCOMPARE(FirstTabStop(t, [](size_t i) { return i != 2; }, [](size_t i) { return i == 2; }), 3);
        QCOMPARE(FirstTabStop(t, [](size_t i) { return i == 4; }, none), 4);
        QCOMPARE(FirstTabStop(t, none, none), -1);
    }

    // Every list is a whole number of rows high, shrunk from its template's
    // rectangle by less than a row: the last row shown is shown whole.
    void listsShowWholeRows_data() { RowsOfKind(DlgControl::ListBox); }
    void listsShowWholeRows()
    {
        QFETCH(QString, dialog);
        QFETCH(int, id);
        QWidget* dlg = Build(dialog);
        auto* list = qobject_cast<QListWidget*>(GetDlgItem(dlg, id));
        QVERIFY(list);
        for (int i = 0; i < 60; ++i)
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(QByteArray::number(i).constData()));
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg));
        const int row = list->visualItemRect(list->item(0)).height();
        const int shown = list->viewport()->height();
        const DlgControl* c = ControlOf(LoadTemplate(dialog), id);
        const int planned = DialogUnitsToPixels(LoadTemplate(dialog), c->x, c->y, c->cx, c->cy).height();
        const int height = list->height();
        // The row at the bottom edge of the list.
        const QModelIndex last = list->indexAt(QPoint(1, shown - 1));
        const int lastBottom = last.isValid() ? list->visualRect(last).bottom() : -1;
        delete dlg;
        QVERIFY(row > 0);
        QVERIFY2(shown % row == 0, qPrintable(QStringLiteral("%1 pixels shown, rows of %2").arg(shown).arg(row)));
        QCOMPARE(lastBottom, shown - 1);
        QVERIFY2(height <= planned && planned - height < row,
                 qPrintable(QStringLiteral("%1 pixels high, planned %2").arg(height).arg(planned)));
    }

    // Every dialog and message box is a dialog of one size over the window
    // that opened it, asking for no minimise or maximise; a minimise from
    // the window manager does not leave it hidden (nor the editor with it).
    void windowsAreDialogs_data()
    {
        QTest::addColumn<QString>("dialog");
        for (const Way& w : kWays)
            QTest::newRow(w.templ) << w.templ;
    }
    void windowsAreDialogs()
    {
        QFETCH(QString, dialog);
        const Way& way = WayTo(dialog);
        const QString err = RunDialog(dialog, [&](Player& p) {
            PCOMPARE(p, mf::OnGui(p, [&] {
                         QWidget* w = QApplication::activeModalWidget();
                         QWidget* opener = w ? w->parentWidget() : nullptr;
                         if (!way.command)
                             return WindowKindProblem(w, nullptr);
                         if (!opener || opener->windowTitle() != QLatin1String("Operation Test - Axis"))
                             return QStringLiteral("not owned by the main dialog");
                         return WindowKindProblem(w, opener);
                     }),
                     QString());
            PCHECK(p, ComesBackFromMinimised(p));
            // So does the chooser over it.
            if (dialog == QLatin1String("New")) {
                p.key(Qt::Key_Space);
                p.waitChooser();
                PCHECK(p, ComesBackFromMinimised(p));
                p.cancelChooser();
            }
            // A message box over it is a dialog over it too.
            if (dialog != QLatin1String("Options"))
                return;
            p.type(IDC_OPT_EXPERIENCE, "9999999");
            p.click(IDOK);
            p.waitMessage();
            PCOMPARE(p, mf::OnGui(p, [] {
                         QWidget* box = QApplication::activeModalWidget();
                         QWidget* opener = box->parentWidget();
                         if (!opener || opener->windowTitle() != QLatin1String("Options"))
                             return QStringLiteral("not owned by Options");
                         return WindowKindProblem(box, opener);
                     }),
                     QString());
            PCHECK(p, ComesBackFromMinimised(p));
            p.answer("OK");
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }

    // The same under a real window manager (tests/wm/run.sh starts the
    // program's tests on an X server with Openbox or Xfwm4): what the window
    // manager makes of every dialog and of a message box, and where it
    // offers minimise all the same (Openbox does on every window), a
    // minimise from its title bar hides neither the dialog nor the editor
    // for good.
    void underWindowManager_data()
    {
        QTest::addColumn<QString>("dialog");
        for (const Way& w : kWays)
            QTest::newRow(w.templ) << w.templ;
    }
    void underWindowManager()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb") || qEnvironmentVariableIsEmpty("REDAR_WM"))
            QSKIP("needs an X server with a window manager (tests/wm/run.sh)");
        QFETCH(QString, dialog);
        const QString err = RunDialog(dialog, [&](Player& p) {
            // The main dialog and the setup dialogs run over no window here.
            CheckUnderWindowManager(p, WayTo(dialog).command ? QStringLiteral("Operation Test - Axis") : QString());
            // The chooser over New Installation, minimised, comes back too:
            // else the dialog would wait for it unseen.
            if (dialog == QLatin1String("New")) {
                const WId setup = mf::OnGui(p, [] { return QApplication::activeModalWidget()->winId(); });
                p.key(Qt::Key_Space);
                p.waitChooser();
                ComesBackUnderWindowManager(p, mf::OnGui(p, [] { return QApplication::activeModalWidget()->winId(); }),
                                            setup);
                p.cancelChooser();
            }
            if (dialog != QLatin1String("Options"))
                return;
            p.type(IDC_OPT_EXPERIENCE, "9999999");
            p.click(IDOK);
            p.waitMessage();
            CheckUnderWindowManager(p, QStringLiteral("Options"));
            p.answer("OK");
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }
};

QTEST_MAIN(TestLook)
#include "test_look.moc"
