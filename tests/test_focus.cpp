// The default push button and the focus, as a keyboard player meets them:
// the default look (the frame that says what Enter runs) is on the push
// button with the focus, else on the dialog's default button; a focused
// button is drawn otherwise than the same button without the focus; Enter
// runs what has the look. The commands that find an illegal value move the
// focus to its box as the dialog manager moves it, so the look leaves the
// button that was pressed.
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "mainfixture.h"
#include "platform/qt/dlgtemplate.h"

namespace {

// Every WM_COMMAND of a push button, by its id, in the order they came.
QList<int> commands;

INT_PTR Record(HWND, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COMMAND && GET_WM_COMMAND_CMD(wParam, lParam) == BN_CLICKED)
        commands << GET_WM_COMMAND_ID(wParam, lParam);
    return FALSE;
}

using DialogPtr = std::unique_ptr<QWidget>;

// A dialog of the template with the recording procedure, shown and active,
// so that it takes the focus and the keyboard.
DialogPtr Shown(const QString& name)
{
    DialogPtr dlg(CreateDialogIndirect(LoadTemplate(name), nullptr, Record, 0));
    dlg->show();
    dlg->activateWindow();
    if (!QTest::qWaitForWindowActive(dlg.get()))
        return nullptr;
    return dlg;
}

int IdOf(const QWidget* w)
{
    return w && w->property("dlgId").isValid() ? w->property("dlgId").toInt() : 0;
}

int FocusId()
{
    return IdOf(QApplication::focusWidget());
}

// The push buttons that have the default look, by id ("" for none).
QString Look(QWidget* dlg)
{
    QStringList ids;
    for (QPushButton* b : dlg->findChildren<QPushButton*>()) {
        if (b->isDefault())
            ids << QString::number(IdOf(b));
    }
    return ids.join(QLatin1Char(','));
}

QString Ids(const QList<int>& ids)
{
    QStringList s;
    for (int id : ids)
        s << QString::number(id);
    return s.join(QLatin1Char(','));
}

QImage Picture(QWidget* w)
{
    return w->grab().toImage();
}

// The top-level dialog made from a template, while it is up.
QWidget* DialogOf(const QString& templ)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == templ && w->isVisible())
            return w;
    }
    return nullptr;
}

QPushButton* ButtonOf(const QString& templ, int id)
{
    QWidget* dlg = DialogOf(templ);
    return dlg ? qobject_cast<QPushButton*>(GetDlgItem(dlg, id)) : nullptr;
}

// A chooser or message box closed offscreen leaves no window active (no
// window manager hands the activation back): the player brings the dialog
// forward, as a click on it would.
void Activate(Player& p)
{
    p.onGui([] {
        if (QWidget* dlg = QApplication::activeModalWidget())
            dlg->activateWindow();
    });
    p.sync();
}

} // namespace

class TestFocus : public QObject {
    Q_OBJECT

private slots:
    // Every template, keys alone: the focus moved to a box (WM_NEXTDLGCTL)
    // leaves the look on the dialog's default button and selects the box's
    // text; Tab then walks every tab stop: on a push button the look is its
    // alone and it is drawn otherwise than unfocused, elsewhere the look is
    // the default button's; Enter runs the button with the look (the
    // dialog's default away from the push buttons, else command 1). The
    // next and previous forms of WM_NEXTDLGCTL walk as Tab and Shift+Tab.
    void lookFollowsFocus_data()
    {
        QTest::addColumn<QString>("dialog");
        for (const QString& name : TemplateNames())
            QTest::newRow(qPrintable(name)) << name;
    }
    void lookFollowsFocus()
    {
        QFETCH(QString, dialog);
        const DlgTemplate& templ = LoadTemplate(dialog);
        DialogPtr dlg = Shown(dialog);
        QVERIFY(dlg);
        int def = 0, box = 0, tabStops = 0;
        QList<int> buttons;
        for (const DlgControl& c : templ.controls) {
            if (c.kind == DlgControl::DefPushButton)
                def = c.id;
            if (c.kind == DlgControl::PushButton || c.kind == DlgControl::DefPushButton)
                buttons << c.id;
            if (!box && c.kind == DlgControl::Edit)
                box = c.id;
            tabStops += c.tabStop;
        }
        for (const DlgControl& c : templ.controls) {
            if (!box && c.kind == DlgControl::ListBox)
                box = c.id;
        }
        QVERIFY2(box, "the dialog has neither an edit box nor a list");
        QVERIFY(!buttons.isEmpty());
        const int enterAway = def ? def : IDOK;
        const QString defLook = def ? QString::number(def) : QString();
        QCOMPARE(SendMessage(dlg.get(), DM_GETDEFID, 0, 0), def ? LRESULT(MAKELONG(WORD(def), DC_HASDEFID)) : LRESULT(0));

        QWidget* boxWidget = GetDlgItem(dlg.get(), box);
        auto* edit = qobject_cast<QLineEdit*>(boxWidget);
        if (edit)
            SetDlgItemText(dlg.get(), box, "123");
        SendMessage(dlg.get(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(boxWidget), TRUE);
        QCOMPARE(FocusId(), box);
        QCOMPARE(Look(dlg.get()), defLook);
        if (edit)
            QCOMPARE(edit->selectedText(), QString("123"));
        QMap<int, QImage> unfocused;
        for (int id : buttons)
            unfocused[id] = Picture(GetDlgItem(dlg.get(), id));
        commands.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(Ids(commands), Ids({enterAway}));

        // At each stop: the look, the picture of a focused button, Enter.
        auto atStop = [&](QList<int>* visited) -> QString {
            QWidget* f = QApplication::focusWidget();
            const int id = IdOf(f);
            *visited << id;
            auto* b = qobject_cast<QPushButton*>(f);
            if (b && f->window() != dlg.get())
                return QStringLiteral("the focus left the dialog");
            const QString look = Look(dlg.get());
            const QString want = b ? QString::number(id) : defLook;
            if (look != want)
                return QStringLiteral("focus on %1: the look is on \"%2\", expected \"%3\"").arg(id).arg(look, want);
            if (b && Picture(b) == unfocused[id])
                return QStringLiteral("push button %1 is drawn the same focused and unfocused").arg(id);
            commands.clear();
            QTest::keyClick(f, Qt::Key_Return);
            if (Ids(commands) != Ids({b ? id : enterAway}))
                return QStringLiteral("Enter with the focus on %1 ran \"%2\"").arg(id).arg(Ids(commands));
            return QString();
        };
        QList<int> byTab, byBacktab, byNext, byPrevious;
        for (int i = 0; i < tabStops; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            const QString wrong = atStop(&byTab);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        }
        for (int id : buttons) {
            if (GetDlgItem(dlg.get(), id)->focusPolicy() == Qt::StrongFocus)
                QVERIFY2(byTab.contains(id), qPrintable(QStringLiteral("Tab never reached button %1").arg(id)));
        }
        for (int i = 0; i < tabStops; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            const QString wrong = atStop(&byBacktab);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        }
        SendMessage(dlg.get(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(boxWidget), TRUE);
        for (int i = 0; i < tabStops; ++i) {
            SendMessage(dlg.get(), WM_NEXTDLGCTL, 0, FALSE);
            const QString wrong = atStop(&byNext);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        }
        for (int i = 0; i < tabStops; ++i) {
            SendMessage(dlg.get(), WM_NEXTDLGCTL, 1, FALSE);
            const QString wrong = atStop(&byPrevious);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        }
        QCOMPARE(Ids(byNext), Ids(byTab));
        QCOMPARE(Ids(byPrevious), Ids(byBacktab));
        // Back on the box, the look is the default button's again.
        SendMessage(dlg.get(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(boxWidget), TRUE);
        QCOMPARE(Look(dlg.get()), defLook);
    }

    // DM_SETDEFID makes another button the default: the look goes to it
    // while the focus is away from the push buttons, and Enter runs it.
    void setDefaultId()
    {
        DialogPtr dlg = Shown("Info");
        QVERIFY(dlg);
        SendMessage(dlg.get(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dlg.get(), IDC_INFO_VISIBLE)), TRUE);
        QCOMPARE(Look(dlg.get()), QString::number(IDOK));
        SendMessage(dlg.get(), DM_SETDEFID, IDCANCEL, 0);
        QCOMPARE(SendMessage(dlg.get(), DM_GETDEFID, 0, 0), LRESULT(MAKELONG(IDCANCEL, DC_HASDEFID)));
        QCOMPARE(Look(dlg.get()), QString::number(IDCANCEL));
        commands.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(Ids(commands), Ids({IDCANCEL}));
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(FocusId(), int(IDOK));
        QCOMPARE(Look(dlg.get()), QString::number(IDOK));
    }

    // A command that refuses a value puts the focus on its box: the look
    // leaves the button the player pressed (Space on it, focused) for the
    // dialog's default (none in the main dialog), the box's text is
    // selected, and Enter then runs that default: Exit in the main dialog,
    // which asks about the edits; OK in Options, refused again. Replace
    // puts the focus on the unit list the same way.
    void refusedCommand_data()
    {
        QTest::addColumn<QString>("templ");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("typedBox");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("offMapX");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");
        QTest::newRow("Save, a value out of range") << "Tarvok2" << int(IDC_SAVE) << int(IDC_EXPERIENCE) << "600" << 0
                                                    << "Illegal Value!" << int(IDC_EXPERIENCE);
        QTest::newRow("Save, a unit off the map") << "Tarvok2" << int(IDC_SAVE) << int(IDC_YCOORD) << "8" << 130
                                                  << "Illegal Value!\n" << int(IDC_XCOORD);
        QTest::newRow("Allies >>, a unit off the map") << "Tarvok2" << int(IDC_SIDE) << int(IDC_YCOORD) << "8" << 130
                                                       << "Illegal Value!\n" << int(IDC_XCOORD);
        QTest::newRow("Replace") << "Tarvok2" << int(IDC_REPLACE) << int(IDC_AMMO) << "5" << 0 << "" << int(IDC_UNITS);
        QTest::newRow("Options, a value out of range") << "Options" << int(IDOK) << int(IDC_OPT_EXPERIENCE) << "600" << 0
                                                       << "Illegal Value!" << int(IDC_OPT_EXPERIENCE);
    }
    void refusedCommand()
    {
        QFETCH(QString, templ);
        QFETCH(int, command);
        QFETCH(int, typedBox);
        QFETCH(QString, typed);
        QFETCH(int, offMapX);
        QFETCH(QString, message);
        QFETCH(int, focus);
        gen::GameOptions g = mf::Game();
        if (offMapX)
            g.units[1].x = static_cast<uint8_t>(offMapX);
        const mf::World w = mf::Fresh(g);
        const bool options = templ == "Options";
        const QString err = mf::RunEditor([&](Player& p) {
            p.waitDialog("Axis");
            mf::Load(p, w.game);
            Activate(p);
            p.type(IDC_FUEL, "33");
            if (options) {
                p.click(IDC_OPTIONS);
                p.waitDialog("Options");
            }
            if (command == IDC_REPLACE)
                p.select(IDC_REPLACEMENTS, 0);
            p.type(typedBox, typed);
            p.focus(command);
            PCOMPARE(p, mf::OnGui(p, [&] { return Look(DialogOf(templ)); }), QString::number(command));
            p.key(Qt::Key_Space);
            if (!message.isEmpty()) {
                const Player::Message m = p.waitMessage();
                PCOMPARE(p, m.text, message);
                PCHECK(p, mf::OnGui(p, [&] { return ButtonOf(templ, command)->isDefault(); }));
                p.answer("OK");
                p.waitDialog(options ? "Options" : "Operation Test - Axis");
            }
            PCOMPARE(p, p.focusId(), focus);
            PCOMPARE(p, mf::OnGui(p, [&] { return Look(DialogOf(templ)); }), options ? QString::number(IDOK) : QString());
            PCOMPARE(p, mf::OnGui(p, [&] { return ButtonOf(templ, command)->isDefault(); }), options);
            if (auto* box = mf::OnGui(p, [&] { return qobject_cast<QLineEdit*>(GetDlgItem(DialogOf(templ), focus)); })) {
                const QString selected = mf::OnGui(p, [&] { return box->selectedText(); });
                PCOMPARE(p, selected, p.text(focus));
            }
            p.key(Qt::Key_Return);
            if (options) {
                p.expectMessage("Error", "Illegal Value!");
                p.waitDialog("Options");
                PCOMPARE(p, p.focusId(), focus);
                p.click(IDCANCEL);
                p.waitDialog("Operation Test - Axis");
                p.click(IDOK);
            }
            const Player::Message m = p.waitMessage();
            PCOMPARE(p, m.caption, QString("Note"));
            PCHECK(p, m.text.endsWith("has changes that are not saved.\n\nDiscard them?"));
            p.answer("Yes");
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }
};

QTEST_MAIN(TestFocus)
#include "test_focus.moc"
