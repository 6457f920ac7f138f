// The dialog layer: a small template of the tests' own, run modally and
// played as a user would.
#include "player.h"

#include "platform/qt/dlgtemplate.h"
#include "platform/win.h"
#include "settings/settings.h"
#include "shell/chooser.h"

#include <QAccessible>
#include <QFileInfo>
#include <QFontMetrics>
#include <QTest>
#include <QWidget>
#include <cstring>

namespace {

// The probe's own control names.
enum ProbeId : int {
    // The values matter in two ways. The four radios are numbered without gaps, because
    // CheckRadioButton and CheckR work on a range from a first to a last id. The tests also
    // compare the log with literal text, such as "command 111/0" for PROBE_TWO, so renumbering a
    // control means changing those strings too.
    PROBE_NAME = 101, PROBE_ALIAS = 102, PROBE_CODE = 103,
    PROBE_ONE = 110, PROBE_TWO = 111, PROBE_THREE = 112, PROBE_FOUR = 113,
    PROBE_CHECK = 120, PROBE_ITEMS = 130,
    PROBE_SEND = 140, PROBE_POST = 141, PROBE_MESSAGE = 142,
};
// This table lets ParseTemplate turn the names written in kProbe into ids. A control added to the
// template needs a row here as well. IDC_STATIC is -1 for each label, so labels cannot be told
// apart by id.
const ControlName kProbeNames[] = {
    {"IDC_STATIC", -1}, {"IDCANCEL", IDCANCEL},
    {"PROBE_NAME", PROBE_NAME}, {"PROBE_ALIAS", PROBE_ALIAS}, {"PROBE_CODE", PROBE_CODE},
    {"PROBE_ONE", PROBE_ONE}, {"PROBE_TWO", PROBE_TWO}, {"PROBE_THREE", PROBE_THREE}, {"PROBE_FOUR", PROBE_FOUR},
    {"PROBE_CHECK", PROBE_CHECK}, {"PROBE_ITEMS", PROBE_ITEMS},
    {"PROBE_SEND", PROBE_SEND}, {"PROBE_POST", PROBE_POST}, {"PROBE_MESSAGE", PROBE_MESSAGE},
};

// The order and the flags of these lines are test data. Each label stands just before its box or
// list, PROBE_ALIAS and PROBE_ITEMS go without TABSTOP on purpose, and the one GROUP splits the
// four radios into two runs. A doubled quote stands for one quote inside a string.
const char* kProbe = R"(# a dialog of the tests' own
DIALOG "Probe"
CAPTION "Probe ""dialog"""
FONT 8 "MS Sans Serif"
FRAME 10 10 200 120
STYLE POPUP CAPTION MODALFRAME
CONTROL IDC_STATIC LTEXT "Name :" 4 6 30 10
CONTROL PROBE_NAME EDITTEXT "" 40 4 40 12 BORDER TABSTOP
CONTROL IDC_STATIC LTEXT "Alias :" 4 22 30 10
CONTROL PROBE_ALIAS EDITTEXT "" 40 20 40 12 BORDER
CONTROL IDC_STATIC LTEXT "Code :" 4 38 30 10
CONTROL PROBE_CODE EDITTEXT "" 40 36 40 12 BORDER TABSTOP
CONTROL PROBE_ONE AUTORADIOBUTTON "One" 100 4 40 10
CONTROL PROBE_TWO AUTORADIOBUTTON "Two" 100 16 40 10
CONTROL PROBE_THREE AUTORADIOBUTTON "Three" 100 28 40 10 GROUP
CONTROL PROBE_FOUR AUTORADIOBUTTON "Four" 100 40 40 10
CONTROL PROBE_CHECK AUTOCHECKBOX "Check" 100 52 40 10 TABSTOP
CONTROL IDC_STATIC LTEXT "Items :" 4 52 40 8
CONTROL PROBE_ITEMS LISTBOX "" 4 62 80 40 BORDER VSCROLL NOTIFY
CONTROL PROBE_SEND PUSHBUTTON "Send" 150 4 40 14 TABSTOP
CONTROL PROBE_POST PUSHBUTTON "Post" 150 20 40 14 TABSTOP
CONTROL PROBE_MESSAGE PUSHBUTTON "Message" 150 36 40 14 TABSTOP
CONTROL IDCANCEL PUSHBUTTON "Close" 150 100 40 14 TABSTOP
)";

// The log shared by ProbeProc and the tests. init() empties it, the procedure appends while the
// dialog runs, and the tests read it once Player::play has returned. Its first entry is the one
// from WM_INITDIALOG, so the commands start at index 1.
QStringList events;
// While this is false, IDCANCEL is logged and otherwise ignored, so a test can press Escape or the
// close box and see the dialog stay. A script sets it to true just before the click that is meant
// to close the dialog.
bool closeOnCancel = false;

void Log(const QString& e)
{
    events.append(e);
}

// The procedure records what reaches it and reacts to only a few ids. Commands 500 and 501 have no
// case: they exist to be logged, which shows when a sent and a posted message arrive.
INT_PTR ProbeProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        Log(QStringLiteral("init %1").arg(lParam));
        RequireControls(dlg, {PROBE_NAME, PROBE_ALIAS, PROBE_CODE, PROBE_ONE, PROBE_TWO, PROBE_THREE, PROBE_FOUR, PROBE_CHECK, PROBE_ITEMS, PROBE_SEND, PROBE_POST, PROBE_MESSAGE,
                              IDCANCEL});
        // Each run of radios gets its own call, since one call leaves just one button checked in
        // its whole range. The second run starts on its last button, so the tab order test can
        // tell the checked button from the first of the run.
        CheckRadioButton(dlg, PROBE_ONE, PROBE_TWO, PROBE_ONE);
        CheckRadioButton(dlg, PROBE_THREE, PROBE_FOUR, PROBE_FOUR);
        // TRUE leaves the first focus to the dialog layer, which puts it on the first tab stop.
        // tabOrderFollowsTemplate() expects PROBE_NAME there.
        return TRUE;
    }
    if (msg != WM_COMMAND)
        return FALSE;
    const int id = GET_WM_COMMAND_ID(wParam, lParam);
    const WORD notify = GET_WM_COMMAND_CMD(wParam, lParam);
    // Logged before the switch, so a command stands in the log ahead of whatever it sets off. The
    // order checked in sentRunsAtOncePostedLater() rests on this.
    Log(QStringLiteral("command %1/%2").arg(id).arg(notify));
    switch (id) {
    case PROBE_SEND:
        // This enters ProbeProc again before it returns, so "command 500/0" is logged between this
        // command and "send returned".
        SendMessage(dlg, WM_COMMAND, 500, 0);
        Log(QStringLiteral("send returned"));
        break;
    case PROBE_POST:
        // This only queues the message. ProbeProc sees 501 after the present command is done,
        // hence after "post returned".
        PostMessage(dlg, WM_COMMAND, 501, 0);
        Log(QStringLiteral("post returned"));
        break;
    case PROBE_MESSAGE:
        // The byte B4 is an acute accent in cp1252 and is no valid UTF-8 by itself, so the text
        // comes out right only if it is read in the code page. The call returns when the box is
        // answered, and the next log line marks that moment.
        MessageBox(dlg, "Some \"text\"\xB4", "Note", MB_ICONEXCLAMATION | MB_OK);
        Log(QStringLiteral("message closed"));
        break;
    case IDCANCEL:
        if (closeOnCancel)
            EndDialog(dlg, 7);
        break;
    // No control has this id. It is a way out for a test that leaves closeOnCancel false, and its
    // result 42 differs from the 7 given by IDCANCEL, so the caller can tell which way the dialog
    // ended.
    case 999:
        EndDialog(dlg, 42);
        break;
    }
    return TRUE;
}

// Parses the template anew for each caller. A parse error here is a mistake in kProbe itself and
// would spoil nearly every test, so it ends the program with the parser's message rather than
// failing one test.
DlgTemplate Probe()
{
    DlgTemplate t;
    QString error;
    if (!ParseTemplate(QString::fromUtf8(kProbe), QStringLiteral("Probe"), kProbeNames, &t, &error))
        qFatal("%s", qPrintable(error));
    return t;
}

// Blocks until the dialog ends and returns the value given to EndDialog. The parameter reaches
// ProbeProc as lParam of WM_INITDIALOG, so the default shows in the log as "init 5".
int RunProbe(LPARAM param = 5)
{
    return DialogBoxIndirectParam(Probe(), nullptr, ProbeProc, param);
}

} // namespace

// Most tests hand Player::play two functions: one opens the dialog and blocks in it, the other is
// the script that plays the user. An empty string back means the script went through. Scripts
// check with PCOMPARE and PCHECK, since QVERIFY returns only from the function it stands in and
// would merely leave the lambda. What was gathered is then checked after play().
class TestPlatform : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row, so no test sees the log or
    // the closing flag left by the one before.
    void init()
    {
        events.clear();
        closeOnCancel = false;
        testenv::freshDir(QStringLiteral("platform"));
    }

    void parseErrorsNameTheTemplate_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown kind") << "CONTROL IDC_SAVE SLIDER \"\" 1 1 1 1" << "unknown control kind \"SLIDER\"";
        // Controls are named as resources/resource.h names them.
        QTest::newRow("unknown name")
            << "CONTROL IDOK PUSHBUTTON \"OK\" 1 1 1 1\nCONTROL IDC_SAVE_ALL PUSHBUTTON \"a\" 1 1 1 1"
            << "line 4: unknown control name \"IDC_SAVE_ALL\" (the names are in resources/resource.h)";
        // Number 112 would be a usable id, but a template must use names, so it is looked up as a
        // name and not found.
        QTest::newRow("number for a name") << "CONTROL 112 PUSHBUTTON \"Save\" 1 1 1 1" << "line 3: unknown control name \"112\"";
        QTest::newRow("one value twice")
            << "CONTROL IDC_UNITS LISTBOX \"\" 1 1 1 1\nCONTROL IDC_STAT_LIST LISTBOX \"\" 1 1 1 1"
            << "line 4: control IDC_STAT_LIST has the value 101 of another control of the dialog";
        QTest::newRow("unknown style") << "CONTROL IDC_SAVE LTEXT \"a\" 1 1 1 1 WOBBLY" << "unknown style \"WOBBLY\"";
        QTest::newRow("open string") << "CONTROL IDC_SAVE LTEXT \"a 1 1 1 1" << "unterminated string";
        // Windows screen readers name a box after the text just before it.
        QTest::newRow("label after its box")
            << "CONTROL IDC_PRESTIGE EDITTEXT \"\" 40 4 40 12\nCONTROL IDC_STATIC LTEXT \"Name :\" 4 6 30 10"
            << "line 3: the label \"Name :\" of control IDC_PRESTIGE must come just before it";
        QTest::newRow("label two before its list")
            << "CONTROL IDC_STATIC LTEXT \"Items :\" 4 52 40 8\nCONTROL IDC_LOAD PUSHBUTTON \"Go\" 150 4 40 14\n"
               "CONTROL IDC_UNITS LISTBOX \"\" 4 62 80 40"
            << "line 5: the label \"Items :\" of control IDC_UNITS must come just before it";
    }
    void parseErrorsNameTheTemplate()
    {
        QFETCH(QString, line);
        QFETCH(QString, message);
        DlgTemplate t;
        QString error;
        const QString text = QStringLiteral("DIALOG \"Bad\"\nFRAME 0 0 10 10\n") + line;
        // This form of ParseTemplate takes no name table and knows the program's own control
        // names, which is why the rows use IDC_ names and not those of the probe.
        QVERIFY(!ParseTemplate(text, QStringLiteral("Bad"), &t, &error));
        QVERIFY2(error.startsWith(QStringLiteral("dialog template Bad, line ")), qPrintable(error));
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    void everyResourceTemplateParses()
    {
        const QStringList names = TemplateNames();
        // Without this check an empty list of names would let the loop below pass without testing
        // anything.
        QVERIFY(!names.isEmpty());
        for (const QString& name : names) {
            // Asking in capitals shows that a template is found whatever the case of the name. The
            // comparison after it ignores case for the same reason.
            const DlgTemplate& t = LoadTemplate(name.toUpper());
            QCOMPARE(QString::fromStdString(t.name).toLower(), name.toLower());
        }
    }

    void textsAndQuotes()
    {
        const DlgTemplate t = Probe();
        QCOMPARE(QString::fromStdString(t.caption), QStringLiteral("Probe \"dialog\""));
        // One entry for each CONTROL line of kProbe, labels included. A control added there
        // changes this number and may shift the indexes used below.
        QCOMPARE(t.controls.size(), size_t(17));
        QCOMPARE(t.controls[1].id, PROBE_NAME);
        QVERIFY(t.controls[1].border && t.controls[1].tabStop && !t.controls[1].readOnly);
    }

    // What the parser works out for both editions: groups (the first
    // control, each run of radios, the first control after a run, GROUP),
    // one tab stop per run of radios, and each box's and list's label.
    void arrangement()
    {
        const DlgTemplate t = Probe();
        QStringList groups, stops, labels;
        for (const DlgControl& c : t.controls) {
            // Labels all share the id -1 and the name IDC_STATIC, so they are listed by their
            // text.
            const QString name = QString::fromStdString(c.id == -1 ? c.text : c.name);
            if (c.group)
                groups << name;
            if (c.tabStop)
                stops << name;
            // The label is an index into the same list of controls, and a negative value means
            // there is none.
            if (c.label >= 0)
                labels << name + "=" + QString::fromStdString(t.controls[size_t(c.label)].text);
        }
        QCOMPARE(groups, (QStringList{"Name :", "PROBE_ONE", "PROBE_THREE", "PROBE_CHECK"}));
        // No radio in kProbe carries TABSTOP, yet PROBE_ONE and PROBE_THREE are listed: the parser
        // gives the first radio of each run the stop.
        QCOMPARE(stops, (QStringList{"PROBE_NAME", "PROBE_CODE", "PROBE_ONE", "PROBE_THREE", "PROBE_CHECK", "PROBE_SEND",
                                     "PROBE_POST", "PROBE_MESSAGE", "IDCANCEL"}));
        QCOMPARE(labels, (QStringList{"PROBE_NAME=Name :", "PROBE_ALIAS=Alias :", "PROBE_CODE=Code :", "PROBE_ITEMS=Items :"}));
    }

    // A dialog unit is a quarter of the average character width and an
    // eighth of the character height of the dialog font.
    void layoutFromDialogUnits()
    {
        QString err = Player::play([] { RunProbe(); }, [](Player& p) {
            p.waitDialog(QStringLiteral("Probe \"dialog\""));
            p.onGui([&] {
                QWidget* dlg = QApplication::activeModalWidget();
                const QFontMetrics fm(dlg->font());
                // The 52 letters divided by 26 give twice the average width, and adding 1 before
                // halving rounds it. A total of 312 pixels gives 12, then 13 / 2 = 6; a total of
                // 340 gives 13, then 14 / 2 = 7.
                const int avg = (fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 + 1) / 2;
                QWidget* edit = GetDlgItem(dlg, PROBE_NAME);
                // The expected positions round to the nearest pixel by adding half the divisor.
                // With a font 13 pixels high, y 20 is (260 + 4) / 8 = 33; with an average width of
                // 7, x 150 is (1050 + 2) / 4 = 263. The widths 40 and 200 divide evenly by 4 and
                // need no rounding.
                QWidget* button = GetDlgItem(dlg, PROBE_SEND);
                // 40 units wide = 10 average characters; y 20 units = 2.5 lines.
                if (edit->width() != 10 * avg || GetDlgItem(dlg, PROBE_ALIAS)->y() != (20 * fm.height() + 4) / 8
                    || button->x() != (150 * avg + 2) / 4 || dlg->width() != 50 * avg)
                    p.fail(QStringLiteral("layout is off: edit %1 wide, avg %2").arg(edit->width()).arg(avg));
            });
            // The first click and Escape come while closeOnCancel is still false, so the dialog
            // has to outlast both for the last click to find it.
            p.click(IDCANCEL);
            p.key(Qt::Key_Escape);
            p.onGui([] { closeOnCancel = true; });
            p.click(IDCANCEL);
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QCOMPARE(events.mid(0, 1), QStringList{QStringLiteral("init 5")});
    }

    void tabOrderFollowsTemplate()
    {
        QList<int> forward, backward;
        QString err = Player::play([] { RunProbe(); }, [&](Player& p) {
            p.waitDialog(QStringLiteral("Probe \"dialog\""));
            forward.append(p.focusId());
            // Six steps after the starting focus give the seven entries compared below and end on
            // PROBE_POST, from where the way back begins.
            for (int i = 0; i < 6; ++i) {
                p.key(Qt::Key_Tab);
                forward.append(p.focusId());
            }
            // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier still
            // set.
            p.key(Qt::Key_Backtab, Qt::ShiftModifier);
            backward.append(p.focusId());
            p.key(Qt::Key_Backtab, Qt::ShiftModifier);
            backward.append(p.focusId());
            p.onGui([] { closeOnCancel = true; });
            p.click(IDCANCEL);
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        // PROBE_ALIAS and the list have no tab stop; each run of radios is one,
        // its checked button.
        QCOMPARE(forward, (QList<int>{PROBE_NAME, PROBE_CODE, PROBE_ONE, PROBE_FOUR, PROBE_CHECK, PROBE_SEND, PROBE_POST}));
        QCOMPARE(backward, (QList<int>{PROBE_SEND, PROBE_CHECK}));
    }

    // Arrow keys move among the controls of a group, also to those without
    // a tab stop: the group from check box PROBE_CHECK, the first control after the
    // radios, runs to the end of the template.
    void arrowsMoveWithinGroup()
    {
        QList<int> seen;
        QString err = Player::play([] { RunProbe(); }, [&](Player& p) {
            p.waitDialog(QStringLiteral("Probe \"dialog\""));
            p.focus(PROBE_SEND);
            p.key(Qt::Key_Down);
            seen.append(p.focusId());
            p.key(Qt::Key_Up);
            // The focus is on PROBE_POST here. The first Up returns to PROBE_SEND and the second
            // reaches PROBE_ITEMS, the control before it, although the list has no tab stop.
            p.key(Qt::Key_Up);
            seen.append(p.focusId());
            p.focus(IDCANCEL);
            // IDCANCEL is the last control of the group, so Right goes round to the group's first
            // control, PROBE_CHECK.
            p.key(Qt::Key_Right);
            seen.append(p.focusId());
            p.onGui([] { closeOnCancel = true; });
            p.click(IDCANCEL);
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QCOMPARE(seen, (QList<int>{PROBE_POST, PROBE_ITEMS, PROBE_CHECK}));
    }

    void enterAndEscape()
    {
        int result = -1;
        QString err = Player::play([&] { result = RunProbe(); }, [](Player& p) {
            p.waitDialog(QStringLiteral("Probe \"dialog\""));
            p.focus(PROBE_NAME);
            p.key(Qt::Key_Return);   // no default button: command 1
            p.focus(PROBE_POST);
            p.key(Qt::Key_Return);   // a push button: its own command
            p.key(Qt::Key_Escape);   // command 2, which the procedure ignores
            // The caption can still be read only if the dialog is open, so this shows that Escape
            // did not close it by itself.
            PCOMPARE(p, p.caption(), QStringLiteral("Probe \"dialog\""));
            p.onGui([] { SendMessage(QApplication::activeModalWidget(), WM_COMMAND, 999, 0); });
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QCOMPARE(result, 42);
        QVERIFY(events.contains(QStringLiteral("command 1/0")));
        QVERIFY(events.contains(QStringLiteral("command 141/0")));
        QVERIFY(events.contains(QStringLiteral("command 2/0")));
    }

    void closeBoxIsCommandTwo()
    {
        int result = -1;
        QString err = Player::play([&] { result = RunProbe(); }, [](Player& p) {
            p.waitDialog(QStringLiteral("Probe \"dialog\""));
            // The window's close box must go through the procedure as command 2 and not close the
            // dialog directly. The first try is ignored and the dialog stays; the second, with
            // closeOnCancel set, ends it with 7.
            p.onGui([] { QApplication::activeModalWidget()->close(); });
            PCOMPARE(p, p.caption(), QStringLiteral("Probe \"dialog\""));
            p.onGui([] { closeOnCancel = true; });
            p.onGui([] { QApplication::activeModalWidget()->close(); });
            p.waitClosed();
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QCOMPARE(result, 7);
        // Two close requests make exactly two commands: the refused one is reported too, and the
        // accepted one is not reported twice.
        QCOMPARE(events.count(QStringLiteral("command 2/0")), 2);
    }

    void sentRunsAtOncePostedLater()
    {
        QString err = Player::play([] { RunProbe(); }, [](Player& p) {
            p.waitDialog(QStringLiteral("Probe \"dialog\""));
            p.click(PROBE_SEND);
            p.click(PROBE_POST);
            // Waits for the program to catch up, so that the posted 501 is in the log before the
            // closing click adds its own command.
            p.sync();
            p.onGui([] { closeOnCancel = true; });
            p.click(IDCANCEL);
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        const QStringList expected = {
            QStringLiteral("command 140/0"), QStringLiteral("command 500/0"), QStringLiteral("send returned"),
            QStringLiteral("command 141/0"), QStringLiteral("post returned"), QStringLiteral("command 501/0"),
        };
        // Skips the "init" entry and takes the six that follow; the command of the closing click
        // comes after them.
        QCOMPARE(events.mid(1, 6), expected);
    }

    void oneCheckedRadioPerGroup()
    {
        QString err = Player::play([] { RunProbe(); }, [](Player& p) {
            p.waitDialog(QStringLiteral("Probe \"dialog\""));
            PCHECK(p, p.checked(PROBE_ONE) && !p.checked(PROBE_TWO) && !p.checked(PROBE_THREE) && p.checked(PROBE_FOUR));
            p.click(PROBE_TWO);
            PCHECK(p, !p.checked(PROBE_ONE) && p.checked(PROBE_TWO) && p.checked(PROBE_FOUR));
            p.click(PROBE_THREE);
            // The click on PROBE_THREE unchecks PROBE_FOUR, its neighbour in the run, and leaves
            // PROBE_TWO of the other run alone.
            PCHECK(p, p.checked(PROBE_TWO) && p.checked(PROBE_THREE) && !p.checked(PROBE_FOUR));
            p.click(PROBE_CHECK);
            PCHECK(p, p.checked(PROBE_CHECK));
            p.onGui([] {
                HWND dlg = QApplication::activeModalWidget();
                // The range covers both runs here. CheckRadioButton goes by the ids and not by the
                // groups, so PROBE_TWO and PROBE_THREE, checked by the clicks above, must both be
                // cleared.
                CheckRadioButton(dlg, PROBE_ONE, PROBE_FOUR, PROBE_ONE);
                if (IsDlgButtonChecked(dlg, PROBE_TWO) || IsDlgButtonChecked(dlg, PROBE_THREE) || !IsDlgButtonChecked(dlg, PROBE_ONE))
                    throw std::runtime_error("CheckRadioButton left another button checked");
            });
            p.onGui([] { closeOnCancel = true; });
            p.click(IDCANCEL);
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QVERIFY(events.contains(QStringLiteral("command 111/0")));
        QVERIFY(events.contains(QStringLiteral("command 120/0")));
    }

    void listOperationsKeepOrder()
    {
        QString err = Player::play([] { RunProbe(); }, [](Player& p) {
            p.waitDialog(QStringLiteral("Probe \"dialog\""));
            p.onGui([] {
                HWND dlg = QApplication::activeModalWidget();
                HWND list = GetDlgItem(dlg, PROBE_ITEMS);
                for (const char* s : {"b", "a", "c", "\xB4"})
                    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
                // The list holds b, a, c and the accent. Deleting index 1 leaves b, c and the
                // accent, and inserting z at 1 gives b, z, c and the accent. A list that sorted
                // its items would not keep z there.
                SendMessage(list, LB_DELETESTRING, 1, 0);
                SendMessage(list, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("z"));
                SendMessage(list, LB_SETCURSEL, 1, 0);
            });
            PCOMPARE(p, p.items(PROBE_ITEMS), (QStringList{QStringLiteral("b"), QStringLiteral("z"), QStringLiteral("c"), QStringLiteral("\u00B4")}));
            PCOMPARE(p, p.current(PROBE_ITEMS), 1);
            p.onGui([&] {
                HWND dlg = QApplication::activeModalWidget();
                char buf[8];
                // LB_GETTEXT returns the length without the closing null. One byte of B4 shows
                // that the text comes back in cp1252, as UTF-8 would need two bytes for this
                // letter. Index 9, asked for further down, lies past the four items and must give
                // LB_ERR.
                const LRESULT n = SendDlgItemMessage(dlg, PROBE_ITEMS, LB_GETTEXT, 3, reinterpret_cast<LPARAM>(buf));
                if (n != 1 || static_cast<unsigned char>(buf[0]) != 0xB4 || buf[1] != 0)
                    p.fail(QStringLiteral("LB_GETTEXT gave the wrong bytes"));
                if (SendDlgItemMessage(dlg, PROBE_ITEMS, LB_GETCOUNT, 0, 0) != 4 || SendDlgItemMessage(dlg, PROBE_ITEMS, LB_GETTEXT, 9, reinterpret_cast<LPARAM>(buf)) != LB_ERR)
                    p.fail(QStringLiteral("count or range check is wrong"));
            });
            p.select(PROBE_ITEMS, 2);
            PCOMPARE(p, p.current(PROBE_ITEMS), 2);
            // A double click sends two notifications: the selection change to item 0, then the
            // double click itself. The Down key after it moves the selection to item 1 and sends
            // one more change.
            p.doubleClick(PROBE_ITEMS, 0);
            p.key(Qt::Key_Down);
            PCOMPARE(p, p.current(PROBE_ITEMS), 1);
            p.onGui([] {
                HWND dlg = QApplication::activeModalWidget();
                SendDlgItemMessage(dlg, PROBE_ITEMS, LB_RESETCONTENT, 0, 0);
                if (SendDlgItemMessage(dlg, PROBE_ITEMS, LB_GETCURSEL, 0, 0) != LB_ERR)
                    throw std::runtime_error("an empty list has a selection");
            });
            p.onGui([] { closeOnCancel = true; });
            p.click(IDCANCEL);
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        // The program's own LB_SETCURSEL notifies nothing; the user's clicks do.
        const QStringList listEvents = events.filter(QStringLiteral("command 130/"));
        // The number after the slash is the notification: 1 is a changed selection, 2 a double
        // click. The four entries are the select, the two from the double click and the Down key.
        // Emptying the list adds none.
        QCOMPARE(listEvents, (QStringList{QStringLiteral("command 130/1"), QStringLiteral("command 130/1"),
                                          QStringLiteral("command 130/2"), QStringLiteral("command 130/1")}));
    }

    void textLimitsAndAccessibleNames()
    {
        QString err = Player::play([] { RunProbe(); }, [](Player& p) {
            p.waitDialog(QStringLiteral("Probe \"dialog\""));
            p.type(PROBE_NAME, QStringLiteral("123456789"));
            p.onGui([&] {
                HWND dlg = QApplication::activeModalWidget();
                char buf[8];
                // Filled with x first, so that a missing closing null would show up in the
                // comparison. Of the nine digits typed, seven fit into the eight bytes beside the
                // null.
                std::memset(buf, 'x', sizeof buf);
                const int n = GetDlgItemText(dlg, PROBE_NAME, buf, 8);
                if (n != 7 || std::strcmp(buf, "1234567") != 0)
                    p.fail(QStringLiteral("GetDlgItemText did not cut at 7"));
                // A box and a list take their accessible name from their label, without the space
                // and colon at its end; a button uses its own caption.
                const QString name = QAccessible::queryAccessibleInterface(GetDlgItem(dlg, PROBE_NAME))->text(QAccessible::Name);
                const QString list = QAccessible::queryAccessibleInterface(GetDlgItem(dlg, PROBE_ITEMS))->text(QAccessible::Name);
                const QString button = QAccessible::queryAccessibleInterface(GetDlgItem(dlg, PROBE_SEND))->text(QAccessible::Name);
                if (name != QStringLiteral("Name") || list != QStringLiteral("Items") || button != QStringLiteral("Send"))
                    p.fail(QStringLiteral("accessible names: %1, %2, %3").arg(name, list, button));
            });
            p.onGui([] { closeOnCancel = true; });
            p.click(IDCANCEL);
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }

    void messageBoxAsGiven()
    {
        QString err = Player::play([] { RunProbe(); }, [](Player& p) {
            p.waitDialog(QStringLiteral("Probe \"dialog\""));
            p.click(PROBE_MESSAGE);
            const Player::Message m = p.waitMessage();
            PCOMPARE(p, m.caption, QStringLiteral("Note"));
            PCOMPARE(p, m.text, QStringLiteral("Some \"text\"\u00B4"));
            PCOMPARE(p, m.buttons, QStringList{QStringLiteral("OK")});
            PCHECK(p, m.exclamation);
            p.answer(QStringLiteral("OK"));
            // The dialog must be in front again once the box is gone, or the click on IDCANCEL
            // would have nothing to act on.
            p.waitDialog(QStringLiteral("Probe \"dialog\""));
            p.onGui([] { closeOnCancel = true; });
            p.click(IDCANCEL);
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QVERIFY(events.contains(QStringLiteral("message closed")));
    }

    void yesNoDefaultsToNo()
    {
        int answer = 0;
        // With Yes and No the second button is No, so Return, which presses the default, must keep
        // the user from discarding anything. The box has no owner and needs no dialog under it.
        QString err = Player::play([&] { answer = MessageBox(nullptr, "Discard?", "Note", MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2); },
                                   [](Player& p) {
                                       const Player::Message m = p.waitMessage();
                                       PCOMPARE(p, m.defaultButton, QStringLiteral("No"));
                                       p.key(Qt::Key_Return);
                                   });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QCOMPARE(answer, static_cast<int>(IDNO));
    }

    void chooserGivesPathAndRemembersDirectory()
    {
        const QString dir = testenv::freshDir(QStringLiteral("chooser"));
        QDir().mkpath(dir + QStringLiteral("/saves"));
        const QString file = testenv::writeFile(dir + QStringLiteral("/saves"), QStringLiteral("GAME.SV1"), {1, 2, 3});
        // With no folder remembered, the chooser is expected to open in the fresh test folder. The
        // first choice then fills szDirName, and the second chooser must open in "saves".
        std::strcpy(szDirName, "");
        char result[80] = "unchanged";
        int first = -1, second = -1;
        QString remembered, afterCancel, resultAfterCancel;
        QString openedIn, openedAgainIn;
        QStringList filters, filtersAgain;
        QString selected;
        QString err = Player::play([&] {
            // Both choosers run in one play, and the script answers them in turn: a file for the
            // first, Cancel for the second. The texts are copied between the calls, because both
            // calls share the same buffers. Cancel returns 0 and must leave the path and the
            // folder as they were.
            first = OpenFileName(result, "Saved Games (*.sv*)|*.sv*|");
            remembered = QString::fromLocal8Bit(szDirName);
            second = OpenFileName(result, "Saved Games (*.sv*)|*.sv*|");
            afterCancel = QString::fromLocal8Bit(szDirName);
            resultAfterCancel = QString::fromLocal8Bit(result);
        }, [&](Player& p) {
            p.waitChooser();
            openedIn = p.chooserDirectory();
            filters = p.chooserFilters();
            selected = p.chooserSelectedFilter();
            p.choose(file);
            p.waitChooser();
            openedAgainIn = p.chooserDirectory();
            filtersAgain = p.chooserFilters();
            p.cancelChooser();
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QCOMPARE(first, 1);
        QCOMPARE(second, 0);
        // Compared in canonical form, since the test folder may be reached through a symbolic link
        // while the chooser reports the real path.
        QCOMPARE(openedIn, QFileInfo(dir).canonicalFilePath());
        // The filter is given as a name and a pattern, each closed by a bar; only the name is
        // shown to the user.
        QCOMPARE(filters, QStringList{QStringLiteral("Saved Games (*.sv*)")});
        QCOMPARE(selected, filters.value(0));
        QCOMPARE(filtersAgain, filters);
        QCOMPARE(remembered, dir + QStringLiteral("/saves"));
        QCOMPARE(openedAgainIn, QFileInfo(dir + QStringLiteral("/saves")).canonicalFilePath());
        QCOMPARE(afterCancel, remembered);
        QCOMPARE(resultAfterCancel, file);
        // The chooser keeps no history of its own anywhere.
        const QString home = QDir::homePath();
        // This is the file in which Qt's own file dialog stores its state and recent folders.
        QVERIFY(!QFileInfo::exists(home + QStringLiteral("/.config/QtProject.conf")));
    }

    // A file whose path does not fit the 80-byte buffer is refused inside
    // the chooser with a message; the chooser stays open.
    void chooserRefusesTooLongPath()
    {
        const QString dir = testenv::freshDir(QStringLiteral("long"));
        // The buffer takes 79 bytes and the closing null. The loop stops at 90 characters or more,
        // so the folder alone is too long, however short the test's own folder is.
        QString deep = dir;
        while (deep.size() < 90)
            deep += QStringLiteral("/folder");
        QDir().mkpath(deep);
        const QString file = testenv::writeFile(deep, QStringLiteral("game.sv1"), {1});
        char result[80] = "unchanged";
        int chosen = -1;
        QString err = Player::play([&] { chosen = OpenFileName(result, "Saved Games (*.sv*)|*.sv*|"); }, [&](Player& p) {
            p.choose(file);
            const Player::Message m = p.waitMessage();
            PCOMPARE(p, m.caption, QStringLiteral("Error"));
            PCHECK(p, m.text.contains(QStringLiteral("too long")));
            p.answer(QStringLiteral("OK"));
            p.cancelChooser();
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QCOMPARE(chosen, 0);
        QCOMPARE(QByteArray(result), QByteArray("unchanged"));
    }

    void chooserOffersTheGivenPattern()
    {
        testenv::freshDir(QStringLiteral("pattern"));
        char result[80] = {};
        QStringList filters;
        QString err = Player::play([&] { OpenFileName(result, "Rizirev (*.eqp)|*.eqp|"); }, [&](Player& p) {
            p.waitChooser();
            filters = p.chooserFilters();
            p.cancelChooser();
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        // The filter shown is the one the caller passed, so the chooser is not tied to saved
        // games.
        QCOMPARE(filters, QStringList{QStringLiteral("Rizirev (*.eqp)")});
    }

    // The test driver itself: a failed check ends the script with its
    // message, and the dialog left open is closed so the test goes on.
    void playerReportsFailuresAndCloses()
    {
        int result = -1;
        // The comparison fails on purpose, and the script ends while the dialog is still open.
        // RunProbe() returns 0, neither 7 nor 42, which shows that the dialog was closed from
        // outside ProbeProc.
        QString err = Player::play([&] { result = RunProbe(); }, [](Player& p) {
            p.waitDialog(QStringLiteral("Probe \"dialog\""));
            PCOMPARE(p, p.text(PROBE_NAME), QStringLiteral("not there"));
        });
        QVERIFY(err.contains(QStringLiteral("p.text(PROBE_NAME) is \"\", expected \"not there\"")));
        QCOMPARE(result, 0);
        err = Player::play([] {}, [](Player& p) {
            // No dialog is ever opened here, so the wait is bound to run out. The short limit
            // keeps the test quick.
            p.waitMs = 200;
            p.waitDialog(QStringLiteral("Never"));
        });
        QVERIFY(err.contains(QStringLiteral("no dialog \"Never\" came up")));
    }

    // CheckR gives the distance of the first checked button from the start of the range. After the
    // click PROBE_TWO and PROBE_FOUR are checked: each run gives 1, and the range over all four
    // also gives 1, not 3, since PROBE_TWO comes first. With PROBE_ONE and PROBE_THREE checked,
    // the same ranges start on a checked button and give 0.
    void checkRCountsFromFirst()
    {
        QString err = Player::play([] { RunProbe(); }, [](Player& p) {
            p.waitDialog(QStringLiteral("Probe \"dialog\""));
            p.click(PROBE_TWO);
            p.onGui([&] {
                HWND dlg = QApplication::activeModalWidget();
                if (CheckR(dlg, PROBE_ONE, PROBE_TWO) != 1 || CheckR(dlg, PROBE_THREE, PROBE_FOUR) != 1 || CheckR(dlg, PROBE_ONE, PROBE_FOUR) != 1)
                    p.fail(QStringLiteral("CheckR counts wrongly"));
                CheckRadioButton(dlg, PROBE_ONE, PROBE_TWO, PROBE_ONE);
                CheckRadioButton(dlg, PROBE_THREE, PROBE_FOUR, PROBE_THREE);
                if (CheckR(dlg, PROBE_ONE, PROBE_FOUR) != 0 || CheckR(dlg, PROBE_THREE, PROBE_FOUR) != 0)
                    p.fail(QStringLiteral("CheckR counts wrongly after CheckRadioButton"));
            });
            p.onGui([] { closeOnCancel = true; });
            p.click(IDCANCEL);
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }
};

QTEST_MAIN(TestPlatform)
#include "test_platform.moc"
