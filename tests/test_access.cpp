// What a screen reader and the desktop get from every dialog: the name and
// role of each control, read through Qt's accessibility interface (the one
// the AT-SPI bridge hands out), what its actions do, and the program's icon
// on every window.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QSet>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "editfixture.h"
#include "mainfixture.h"
#include "editor/limits/limits.h"
#include "editor/state.h"
#include "editor/transport.h"
#include "editor/tvkedit.h"
#include "platform/qt/dlgtemplate.h"
#include "settings/settings.h"
#include "viewer/view.h"

namespace {

INT_PTR Quiet(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

using DialogPtr = std::unique_ptr<QWidget>;

DialogPtr Build(const QString& name)
{
    return DialogPtr(CreateDialogIndirect(LoadTemplate(name), nullptr, Quiet, 0));
}

QWidget* Control(QWidget* dlg, int id)
{
    for (QWidget* w : dlg->findChildren<QWidget*>()) {
        if (w->property("dlgId").isValid() && w->property("dlgId").toInt() == id)
            return w;
    }
    return nullptr;
}

QAccessibleInterface* Access(QWidget* w)
{
    return w ? QAccessible::queryAccessibleInterface(w) : nullptr;
}

const QStringList kDialogs = {"Tarvok2", "New", "unable", "Options", "Info", "Transport", "Stat"};

// ---- what the procedure is told --------------------------------------------

// Every WM_COMMAND as "id/notification", marked when its window is not the
// control of that id.
QStringList commands;

INT_PTR Record(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COMMAND) {
        const int id = GET_WM_COMMAND_ID(wParam, lParam);
        QString c = QStringLiteral("%1/%2").arg(id).arg(GET_WM_COMMAND_CMD(wParam, lParam));
        if (GET_WM_COMMAND_HWND(wParam, lParam) != GetDlgItem(dlg, id))
            c += QStringLiteral(" from another window");
        commands << c;
    }
    return FALSE;
}

QString Clicked(int id)
{
    return QStringLiteral("%1/%2").arg(id).arg(BN_CLICKED);
}

// A dialog of the template with the recording procedure, shown and active,
// so that it takes the focus and the keyboard.
DialogPtr Shown(const QString& name)
{
    DialogPtr dlg(CreateDialogIndirect(LoadTemplate(name), nullptr, Record, 0));
    dlg->show();
    dlg->activateWindow();
    // On Wayland qWaitForWindowActive only waits for the window to be
    // shown; the compositor gives it the keyboard a moment later.
    if (!QTest::qWaitForWindowActive(dlg.get()) ||
        !QTest::qWaitFor([&] { return QApplication::activeWindow() == dlg.get(); }))
        return nullptr;
    return dlg;
}

// Lets what the last step started finish: queued work, and a delayed click
// (a button shows itself down until its click comes).
bool Settle(QWidget* dlg)
{
    QCoreApplication::processEvents();
    const bool up = QTest::qWaitFor([&] {
        const auto buttons = dlg->findChildren<QAbstractButton*>();
        return std::none_of(buttons.begin(), buttons.end(), [](QAbstractButton* b) { return b->isDown(); });
    }, 2000);
    QCoreApplication::processEvents();
    return up;
}

QList<int> CheckedIds(QWidget* dlg)
{
    QList<int> ids;
    for (QAbstractButton* b : dlg->findChildren<QAbstractButton*>()) {
        if (b->isChecked())
            ids << b->property("dlgId").toInt();
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

int FocusId()
{
    QWidget* w = QApplication::focusWidget();
    return w && w->property("dlgId").isValid() ? w->property("dlgId").toInt() : 0;
}

// The radio buttons of the run id belongs to, in template order: a run
// ends at a control of another kind or at a radio button with GROUP.
QList<int> RunOf(const DlgTemplate& t, int id)
{
    QList<int> run;
    bool found = false;
    for (const DlgControl& c : t.controls) {
        if (c.kind != DlgControl::AutoRadio || c.group) {
            if (found)
                break;
            run.clear();
        }
        if (c.kind == DlgControl::AutoRadio) {
            run << c.id;
            found = found || c.id == id;
        }
    }
    return found ? run : QList<int>();
}

const DlgControl* ControlOf(const DlgTemplate& t, int id)
{
    for (const DlgControl& c : t.controls) {
        if (c.id == id)
            return &c;
    }
    return nullptr;
}

bool IsButton(DlgControl::Kind k)
{
    return k == DlgControl::PushButton || k == DlgControl::DefPushButton || k == DlgControl::AutoRadio ||
           k == DlgControl::AutoCheck;
}

// What one way of working a button left behind.
struct Outcome {
    QStringList commands;
    QList<int> checked;
    int focus = 0;
};

QString Show(const QList<int>& ids)
{
    QStringList s;
    for (int id : ids)
        s << QString::number(id);
    return s.join(QLatin1Char(','));
}

QString Show(const Outcome& o)
{
    return QStringLiteral("commands [%1] checked [%2] focus %3")
        .arg(o.commands.join(QLatin1Char(' ')), Show(o.checked))
        .arg(o.focus);
}

// ---- the class radios of the real dialogs ------------------------------------

// The names a class radio lists: its class, or every entry for "All";
// Transport puts "<None>" first.
QStringList NamesOfClass(int cls, bool all, bool none)
{
    QStringList names;
    if (none)
        names << QStringLiteral("<None>");
    for (int e = 0; e < kEqpCount; ++e) {
        if (all || eqpClass[e] == cls)
            names << QString::fromLatin1(eqpStr[e]);
    }
    return names;
}

// The control of the active dialog, on the GUI thread.
QWidget* ActiveControl(int id)
{
    QWidget* dlg = QApplication::activeModalWidget();
    return dlg ? Control(dlg, id) : nullptr;
}

// ---- a list entry chosen without the pointer -----------------------------------

// The ways in that assistive technology uses to choose a list entry: the
// entry's own action ("Toggle", which switch access and voice control
// offer) and the list's row selection (AT-SPI's Table addRowSelection).
enum class Way { EntryToggle, TableRow };

// Chooses row of list the way given, through the list's accessible
// interface as the AT-SPI bridge would; false when that way is missing.
bool ChooseByAccess(QWidget* list, int row, Way way)
{
    QAccessibleInterface* a = Access(list);
    QAccessibleTableInterface* table = a ? a->tableInterface() : nullptr;
    if (!table)
        return false;
    if (way == Way::TableRow)
        return table->selectRow(row);
    QAccessibleInterface* entry = table->cellAt(row, 0);
    QAccessibleActionInterface* act = entry ? entry->actionInterface() : nullptr;
    if (!act || !act->actionNames().contains(QAccessibleActionInterface::toggleAction()))
        return false;
    act->doAction(QAccessibleActionInterface::toggleAction());
    return true;
}

// The texts of the boxes first to last of the active dialog.
QStringList BoxTexts(Player& p, int first, int last)
{
    QStringList s;
    for (int id = first; id <= last; ++id)
        s << p.text(id);
    return s;
}

} // namespace

class TestAccess : public QObject {
    Q_OBJECT

private slots:
    // Edit boxes and lists are named by the label beside or above them,
    // without its colon; check boxes by their own text, without its colon.
    void namedByLabel_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        const struct {
            int id;
            const char* name;
        } main[] = {{IDC_PRESTIGE, "Prestige"}, {IDC_UNITS, "Units"}, {IDC_EXPERIENCE, "Experience"},
                    {IDC_STRENGTH, "Strenght"}, {IDC_FUEL, "Fuel"}, {IDC_AMMO, "Ammo"},
                    {IDC_ENTRENCHMENT, "Ent"}, {IDC_MOVES, "Move"}, {IDC_XCOORD, "X-Coord"},
                    {IDC_YCOORD, "Y-Coord"}, {IDC_TRANSPORT, "Transport"},
                    {IDC_REPLACEMENTS, "Replace Unit  with"}};
        for (const auto& r : main)
            QTest::newRow(qPrintable(QStringLiteral("Tarvok2 ") + r.name)) << "Tarvok2" << r.id << r.name;
        const char* maxNames[] = {"Experience", "Strenght", "Fuel", "Ammo", "Ent", "Move"};
        for (int i = 0; i < 6; ++i) {
            QTest::newRow(qPrintable(QStringLiteral("Options box ") + maxNames[i]))
                << "Options" << IDC_OPT_EXPERIENCE + i << maxNames[i];
            QTest::newRow(qPrintable(QStringLiteral("Options check ") + maxNames[i]))
                << "Options" << IDC_OPT_MAX_EXPERIENCE + i << maxNames[i];
        }
        QTest::newRow("Info kills") << "Info" << int(IDC_INFO_KILLS) << "Nr of kills";
        QTest::newRow("Info mounted") << "Info" << int(IDC_INFO_MOUNTED) << "Mounted";
        QTest::newRow("Info moved") << "Info" << int(IDC_INFO_MOVED) << "Has moved this turn";
        const char* stat[] = {"Date", "Val", "Mvt", "Spt", "Fuel", "Amm", "Int", "Rng",
                              "Sa", "Ha", "Aa", "Na", "Gd", "Ad", "Cd", "Tt"};
        for (int i = 0; i < 16; ++i)
            QTest::newRow(qPrintable(QStringLiteral("Stat ") + stat[i])) << "Stat" << IDC_STAT_DATE + i << stat[i];
    }
    void namedByLabel()
    {
        QFETCH(QString, dialog);
        QFETCH(int, id);
        QFETCH(QString, name);
        DialogPtr dlg = Build(dialog);
        QAccessibleInterface* a = Access(Control(dlg.get(), id));
        QVERIFY(a);
        QCOMPARE(a->text(QAccessible::Name), name);
    }

    // Every control a player works with has a role and a name; push
    // buttons are named by their text.
    void everyControlNamed_data()
    {
        QTest::addColumn<QString>("dialog");
        for (const QString& d : kDialogs)
            QTest::newRow(qPrintable(d)) << d;
    }
    void everyControlNamed()
    {
        QFETCH(QString, dialog);
        const DlgTemplate& templ = LoadTemplate(dialog);
        DialogPtr dlg = Build(dialog);
        QStringList unnamed, wrongRole, wrongButton;
        for (const DlgControl& c : templ.controls) {
            QAccessible::Role role;
            switch (c.kind) {
            case DlgControl::PushButton:
            case DlgControl::DefPushButton: role = QAccessible::Button; break;
            case DlgControl::AutoRadio: role = QAccessible::RadioButton; break;
            case DlgControl::AutoCheck: role = QAccessible::CheckBox; break;
            case DlgControl::Edit: role = QAccessible::EditableText; break;
            case DlgControl::ListBox: role = QAccessible::List; break;
            default: continue;
            }
            QAccessibleInterface* a = Access(Control(dlg.get(), c.id));
            const QString id = QString::number(c.id);
            if (!a) {
                unnamed << id;
                continue;
            }
            if (a->role() != role)
                wrongRole << id;
            const QString name = a->text(QAccessible::Name);
            if (name.trimmed().isEmpty())
                unnamed << id;
            if (role == QAccessible::Button && name != QString::fromStdString(c.text).remove('&'))
                wrongButton << id + "=" + name;
        }
        QCOMPARE(wrongRole.join(','), QString());
        QCOMPARE(wrongButton.join(','), QString());
        QCOMPARE(unnamed.join(','), QString());
    }

    // A push button, radio button or check box worked with the mouse, the
    // keyboard or any action its accessibility interface lists does the
    // same: one BN_CLICKED from the control, the same check marks, the
    // focus on the control. "SetFocus" only moves the focus. A radio
    // button that is already checked stays checked and still reports the
    // click; a check box flips; two actions are two clicks. Rows: every
    // button of every dialog, radio buttons and check boxes from both
    // states, which the program sets without a command.
    void buttonWays_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("startChecked");
        for (const QString& d : kDialogs) {
            for (const DlgControl& c : LoadTemplate(d).controls) {
                if (!IsButton(c.kind))
                    continue;
                const bool checkable = c.kind == DlgControl::AutoRadio || c.kind == DlgControl::AutoCheck;
                const char* kind = c.kind == DlgControl::AutoRadio ? "radio" : c.kind == DlgControl::AutoCheck ? "check" : "push";
                for (bool start : {false, true}) {
                    if (start && !checkable)
                        continue;
                    QTest::addRow("%s %d %s%s", qPrintable(d), c.id, kind,
                                  !checkable ? "" : start ? " checked" : " unchecked")
                        << d << c.id << start;
                }
            }
        }
    }
    void buttonWays()
    {
        QFETCH(QString, dialog);
        QFETCH(int, id);
        QFETCH(bool, startChecked);
        const DlgTemplate& templ = LoadTemplate(dialog);
        const DlgControl::Kind kind = ControlOf(templ, id)->kind;
        const QList<int> run = RunOf(templ, id);
        // What the program checks first: the button itself, or for an
        // unchecked radio button another one of its run.
        QList<int> start;
        if (startChecked)
            start << id;
        else if (kind == DlgControl::AutoRadio && run.size() > 1)
            start << run.at(run.at(0) == id ? 1 : 0);
        const QString main = kind == DlgControl::AutoRadio || kind == DlgControl::AutoCheck
                                 ? QAccessibleActionInterface::toggleAction()
                                 : QAccessibleActionInterface::pressAction();

        QStringList listed;
        auto attempt = [&](const QString& way, Outcome* out, int times = 1) {
            DialogPtr dlg = Shown(dialog);
            QVERIFY2(dlg, "the dialog did not become active");
            commands.clear();
            for (int s : start)
                CheckDlgButton(dlg.get(), s, BST_CHECKED);
            QCOMPARE(CheckedIds(dlg.get()), start);
            QCOMPARE(commands.join(' '), QString());
            QWidget* w = Control(dlg.get(), id);
            QVERIFY(w);
            QAccessibleInterface* a = Access(w);
            QVERIFY(a && a->actionInterface());
            listed = a->actionInterface()->actionNames();
            if (way == "mouse") {
                QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
            } else if (way == "Space") {
                w->setFocus(Qt::TabFocusReason);
                QTest::keyClick(w, Qt::Key_Space);
            } else {
                for (int i = 0; i < times; ++i)
                    a->actionInterface()->doAction(way);
            }
            QVERIFY(Settle(dlg.get()));
            out->commands = commands;
            out->checked = CheckedIds(dlg.get());
            out->focus = FocusId();
        };

        Outcome mouse;
        attempt("mouse", &mouse);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(mouse.commands, QStringList{Clicked(id)});
        QCOMPARE(mouse.focus, id);
        QList<int> expected = start;
        if (kind == DlgControl::AutoRadio) {
            expected.removeIf([&](int c) { return run.contains(c); });
            expected << id;
        } else if (kind == DlgControl::AutoCheck) {
            if (startChecked)
                expected.removeAll(id);
            else
                expected << id;
        }
        std::sort(expected.begin(), expected.end());
        QCOMPARE(Show(mouse.checked), Show(expected));

        QVERIFY2(listed.contains(main), qPrintable(listed.join(',')));
        const Outcome focusOnly{{}, start, id};
        QStringList wrong;
        for (const QString& way : QStringList{"Space"} + listed) {
            Outcome got;
            attempt(way, &got);
            if (QTest::currentTestFailed())
                return;
            const Outcome& want = way == QAccessibleActionInterface::setFocusAction() ? focusOnly : mouse;
            if (Show(got) != Show(want))
                wrong << QStringLiteral("%1: %2, expected %3").arg(way, Show(got), Show(want));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));

        // Two actions at once are two clicks: a check box ends as it began.
        Outcome twice;
        attempt(main, &twice, 2);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(twice.commands, QStringList({Clicked(id), Clicked(id)}));
        QCOMPARE(Show(twice.checked), Show(kind == DlgControl::AutoCheck ? start : mouse.checked));
        QCOMPARE(twice.focus, id);
    }

    // A disabled button lists no press or toggle, and neither the mouse
    // nor the action does anything.
    void disabledButtonsDoNothing_data()
    {
        QTest::addColumn<QString>("dialog");
        for (const QString& d : kDialogs)
            QTest::newRow(qPrintable(d)) << d;
    }
    void disabledButtonsDoNothing()
    {
        QFETCH(QString, dialog);
        DialogPtr dlg = Shown(dialog);
        QVERIFY(dlg);
        int tried = 0;
        QStringList wrong;
        for (const DlgControl& c : LoadTemplate(dialog).controls) {
            if (!IsButton(c.kind))
                continue;
            QWidget* w = Control(dlg.get(), c.id);
            QVERIFY(w);
            EnableWindow(w, FALSE);
            const QList<int> before = CheckedIds(dlg.get());
            commands.clear();
            QAccessibleActionInterface* a = Access(w)->actionInterface();
            const QStringList listed = a->actionNames();
            if (listed.contains(QAccessibleActionInterface::pressAction()) ||
                listed.contains(QAccessibleActionInterface::toggleAction()))
                wrong << QStringLiteral("%1 lists %2").arg(c.id).arg(listed.join(','));
            QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
            a->doAction(QAccessibleActionInterface::pressAction());
            a->doAction(QAccessibleActionInterface::toggleAction());
            QVERIFY(Settle(dlg.get()));
            if (!commands.isEmpty() || CheckedIds(dlg.get()) != before)
                wrong << QStringLiteral("%1: %2").arg(c.id).arg(commands.join(' '));
            ++tried;
        }
        QVERIFY(tried > 0);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
    }

    // The program's own checks (CheckDlgButton, CheckRadioButton) send no
    // command: every radio button and check box of every dialog, checked
    // and cleared by the program.
    void programChecksSendNothing_data()
    {
        QTest::addColumn<QString>("dialog");
        for (const QString& d : kDialogs) {
            const auto& controls = LoadTemplate(d).controls;
            if (std::any_of(controls.begin(), controls.end(), [](const DlgControl& c) {
                    return c.kind == DlgControl::AutoRadio || c.kind == DlgControl::AutoCheck;
                }))
                QTest::newRow(qPrintable(d)) << d;
        }
    }
    void programChecksSendNothing()
    {
        QFETCH(QString, dialog);
        const DlgTemplate& templ = LoadTemplate(dialog);
        DialogPtr dlg = Shown(dialog);
        QVERIFY(dlg);
        commands.clear();
        int changed = 0;
        for (const DlgControl& c : templ.controls) {
            if (c.kind == DlgControl::AutoCheck) {
                CheckDlgButton(dlg.get(), c.id, BST_CHECKED);
                QCOMPARE(IsDlgButtonChecked(dlg.get(), c.id), UINT(BST_CHECKED));
                CheckDlgButton(dlg.get(), c.id, BST_UNCHECKED);
                QCOMPARE(IsDlgButtonChecked(dlg.get(), c.id), UINT(BST_UNCHECKED));
                changed += 2;
            } else if (c.kind == DlgControl::AutoRadio) {
                const QList<int> run = RunOf(templ, c.id);
                CheckRadioButton(dlg.get(), run.first(), run.last(), c.id);
                for (int r : run)
                    QCOMPARE(IsDlgButtonChecked(dlg.get(), r), UINT(r == c.id ? BST_CHECKED : BST_UNCHECKED));
                CheckDlgButton(dlg.get(), c.id, BST_CHECKED);
                QCOMPARE(IsDlgButtonChecked(dlg.get(), c.id), UINT(BST_CHECKED));
                changed += 2;
            }
        }
        QVERIFY(Settle(dlg.get()));
        QVERIFY(changed > 0);
        QCOMPARE(commands.join(' '), QString());
    }

    // The actions of the other controls (edit boxes, lists, group boxes) of
    // all dialogs send no command.
    void otherControlsSendNothing()
    {
        QStringList done, sent;
        for (const QString& dialog : kDialogs) {
            DialogPtr dlg = Shown(dialog);
            QVERIFY(dlg);
            for (const DlgControl& c : LoadTemplate(dialog).controls) {
                if (IsButton(c.kind) || c.id == -1)
                    continue;
                QAccessibleInterface* a = Access(Control(dlg.get(), c.id));
                QVERIFY(a);
                QAccessibleActionInterface* act = a->actionInterface();
                if (!act)
                    continue;
                for (const QString& name : act->actionNames()) {
                    commands.clear();
                    act->doAction(name);
                    QVERIFY(Settle(dlg.get()));
                    const QString what = QStringLiteral("%1 %2 %3").arg(dialog).arg(c.id).arg(name);
                    done << what;
                    if (!commands.isEmpty())
                        sent << what + ": " + commands.join(' ');
                }
            }
        }
        QVERIFY(!done.isEmpty());
        QCOMPARE(sent.join("; "), QString());
    }

    // In the real dialogs a class radio toggled through its action lists
    // its class at once, as a click does: the main dialog's Replace list,
    // Transport's and View Statistics' lists. Every class radio in turn,
    // then the first one again; the checked one toggled again refills its
    // list too (the selection goes back to the first entry).
    void classRadioAction_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("all");
        QTest::addColumn<bool>("none");
        QTest::newRow("main dialog") << "Axis" << int(IDC_REPLACEMENTS) << int(IDC_INFANTRY) << int(IDC_SHOW_ALL)
                                     << false;
        QTest::newRow("Transport") << "Transport" << int(IDC_TRANS_LIST) << int(IDC_INFANTRY) << int(IDC_ALL)
                                   << true;
        QTest::newRow("View Statistics") << "View Statistics" << int(IDC_STAT_LIST) << int(IDC_INFANTRY)
                                         << int(IDC_ALL) << false;
    }
    void classRadioAction()
    {
        QFETCH(QString, caption);
        QFETCH(int, list);
        QFETCH(int, first);
        QFETCH(int, all);
        QFETCH(bool, none);
        testenv::resetProgram();
        const QString dir = testenv::freshDir();
        const QString eqp = fx::WriteCatalogue(dir);
        QVERIFY(LoadEQP(eqp.toLocal8Bit().constData()));
        std::snprintf(szEqpName, sizeof szEqpName, "%s", eqp.toLocal8Bit().constData());
        EQP = 1;
        DefMax();
        InitCoordLim();
        std::function<void()> program;
        if (caption == "Axis") {
            program = [] { TvkEdit(nullptr); };
        } else if (caption == "Transport") {
            QVERIFY(LoadPath(fx::WriteGame(dir).toLocal8Bit().constData()));
            program = [] { ChTrans(nullptr, long(fx::Rec(0))); };
        } else {
            program = [] { View(nullptr); };
        }

        const QString err = Player::play(program, [&](Player& p) {
            p.waitDialog(caption);
            auto toggle = [&](int id) {
                bool done = false;
                p.onGui([&] {
                    QAccessibleInterface* a = Access(ActiveControl(id));
                    if (a && a->actionInterface() &&
                        a->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction())) {
                        a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
                        done = true;
                    }
                });
                PCHECK(p, done);
                p.sync();
            };
            QList<int> order;
            for (int id = first + 1; id <= all; ++id)
                order << id;
            order << first;
            QStringList previous = p.items(list);
            int refills = 0;
            for (int id : order) {
                toggle(id);
                const QStringList want = NamesOfClass(id - first, id == all, none);
                PCHECK(p, p.checked(id));
                PCOMPARE(p, p.items(list), want);
                PCOMPARE(p, p.current(list), want.isEmpty() ? -1 : 0);
                refills += want != previous;
                previous = want;
            }
            PCHECK(p, refills >= 3);
            // The checked radio again: still checked, the list filled anew.
            PCHECK(p, p.count(list) > 1);
            p.select(list, 1);
            PCOMPARE(p, p.current(list), 1);
            toggle(first);
            PCHECK(p, p.checked(first));
            PCOMPARE(p, p.items(list), previous);
            PCOMPARE(p, p.current(list), 0);
            if (caption == "Axis")
                fx::Exit(p);
            else {
                p.click(caption == "Transport" ? 2 : 1);
                p.waitClosed();
            }
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }

    // Every list's selection changed through the accessibility interface is
    // told to the dialog as a click's is (LBN_SELCHANGE, once), by either
    // way in; the program's own changes (LB_SETCURSEL, and entries put in or
    // taken out around the selected one) are not told, as on Windows.
    void listChosenByAccess_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("way");
        const struct {
            const char* dialog;
            int list;
            const char* name;
        } lists[] = {{"Tarvok2", IDC_UNITS, "units"},
                     {"Tarvok2", IDC_REPLACEMENTS, "replacements"},
                     {"Transport", IDC_TRANS_LIST, "Transport"},
                     {"Stat", IDC_STAT_LIST, "View Statistics"}};
        for (const auto& l : lists) {
            QTest::addRow("%s, entry's toggle", l.name) << l.dialog << l.list << int(Way::EntryToggle);
            QTest::addRow("%s, list's row selection", l.name) << l.dialog << l.list << int(Way::TableRow);
        }
    }
    void listChosenByAccess()
    {
        QFETCH(QString, dialog);
        QFETCH(int, list);
        QFETCH(int, way);
        DialogPtr dlg = Shown(dialog);
        QVERIFY(dlg);
        HWND box = GetDlgItem(dlg.get(), list);
        QVERIFY(box);
        for (const char* entry : {"zero", "one", "two", "three", "four"})
            SendMessage(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
        const QString told = QStringLiteral("%1/%2").arg(list).arg(LBN_SELCHANGE);
        // Each step: the player's choice of a row (player) or the program's
        // message with wParam arg; the row selected after it.
        const struct {
            const char* what;
            bool player;
            UINT msg;
            int arg;
            int row;
        } steps[] = {
            {"the program chooses", false, LB_SETCURSEL, 1, 1},
            {"the player chooses", true, 0, 3, 3},
            {"the program inserts before it", false, LB_INSERTSTRING, 0, 4},
            {"the program deletes before it", false, LB_DELETESTRING, 0, 3},
            {"the player chooses again", true, 0, 0, 0},
            {"the program chooses again", false, LB_SETCURSEL, 2, 2},
            {"the player chooses the last", true, 0, 4, 4},
        };
        for (const auto& s : steps) {
            commands.clear();
            if (s.player)
                QVERIFY2(ChooseByAccess(box, s.arg, Way(way)), s.what);
            else
                SendMessage(box, s.msg, static_cast<WPARAM>(s.arg),
                            s.msg == LB_INSERTSTRING ? reinterpret_cast<LPARAM>("new") : 0);
            QVERIFY2(Settle(dlg.get()), s.what);
            QVERIFY2(SendMessage(box, LB_GETCURSEL, 0, 0) == s.row, s.what);
            QVERIFY2(commands.join(' ') == (s.player ? told : QString()),
                     qPrintable(QStringLiteral("%1: [%2]").arg(s.what, commands.join(' '))));
        }
    }

    // The dialog follows a list entry chosen through the accessibility
    // interface as it follows a click on it: the main dialog's boxes show
    // the chosen unit (and an edit goes to the unit it was made on), View
    // Statistics' boxes show the chosen entry's statistics.
    void boxesFollowAccess_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("way");
        for (const char* caption : {"Operation Test - Axis", "View Statistics"}) {
            QTest::addRow("%s, entry's toggle", caption) << caption << int(Way::EntryToggle);
            QTest::addRow("%s, list's row selection", caption) << caption << int(Way::TableRow);
        }
    }
    void boxesFollowAccess()
    {
        QFETCH(QString, caption);
        QFETCH(int, way);
        testenv::resetProgram();
        // (A short folder name: paths hold at most 79 characters.)
        const QString dir = testenv::freshDir(QStringLiteral("follow"));
        const QString eqp = fx::WriteCatalogue(dir);
        QVERIFY(LoadEQP(eqp.toLocal8Bit().constData()));
        std::snprintf(szEqpName, sizeof szEqpName, "%s", eqp.toLocal8Bit().constData());
        EQP = 1;
        DefMax();
        InitCoordLim();
        const bool units = caption != "View Statistics";
        // Units whose boxes differ row by row.
        const QString game = testenv::writeFile(dir, QStringLiteral("game.sv1"), gen::MakeGame(mf::Game()));
        const int list = units ? IDC_UNITS : IDC_STAT_LIST;
        const int first = units ? IDC_EXPERIENCE : IDC_STAT_DATE;
        const int last = units ? IDC_YCOORD : IDC_STAT_TT;
        std::function<void()> program;
        if (units)
            program = [] { TvkEdit(nullptr); };
        else
            program = [] { View(nullptr); };

        const QString err = Player::play(program, [&](Player& p) {
            if (units)
                fx::OpenGame(p, game);
            else
                p.waitDialog(caption);
            PCHECK(p, p.count(list) >= 3);
            // What a click on each of the first three rows shows.
            QList<QStringList> clicked;
            for (int row : {2, 1, 0}) {
                p.select(list, row);
                p.sync();
                clicked.prepend(BoxTexts(p, first, last));
            }
            PCHECK(p, clicked[0] != clicked[1] && clicked[1] != clicked[2]);
            auto choose = [&](int row) {
                bool done = false;
                p.onGui([&] { done = ChooseByAccess(ActiveControl(list), row, Way(way)); });
                PCHECK(p, done);
                p.sync();
                PCOMPARE(p, p.current(list), row);
            };
            for (int row : {2, 1, 0, 2}) {
                choose(row);
                PCOMPARE(p, BoxTexts(p, first, last), clicked[row]);
            }
            if (units) {
                // An edit made on the unit chosen so goes to that unit.
                choose(1);
                p.type(IDC_EXPERIENCE, "201");
                choose(2);
                PCOMPARE(p, BoxTexts(p, first, last), clicked[2]);
                choose(1);
                QStringList edited = clicked[1];
                edited[0] = "201";
                PCOMPARE(p, BoxTexts(p, first, last), edited);
                fx::Exit(p);
            } else {
                p.click(IDOK);
                p.waitClosed();
            }
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }

    // The icon is our own 32 by 32 picture in at most 16 colours, and every
    // dialog shows it once the program has set it.
    void iconOnEveryDialog()
    {
        QImage icon(":/resources/icon.xpm");
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.size(), QSize(32, 32));
        QSet<QRgb> colours;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                colours.insert(icon.pixel(x, y));
        QVERIFY2(colours.size() <= 16, qPrintable(QString::number(colours.size())));

        // The program's class icon becomes the icon of every dialog.
        WNDCLASS cls = {};
        cls.lpfnWndProc = DefWindowProc;
        cls.hIcon = LoadIcon(nullptr, MAKEINTRESOURCE(1));
        cls.lpszClassName = "icon test";
        QVERIFY(RegisterClass(&cls));
        const QImage expected = QIcon(":/resources/icon.xpm").pixmap(32, 32).toImage();
        for (const QString& d : kDialogs) {
            DialogPtr dlg = Build(d);
            const QIcon shown = dlg->windowIcon();
            QVERIFY2(!shown.isNull(), qPrintable(d));
            QVERIFY2(shown.pixmap(32, 32).toImage() == expected, qPrintable(d));
        }
    }
};

QTEST_MAIN(TestAccess)
#include "test_access.moc"
