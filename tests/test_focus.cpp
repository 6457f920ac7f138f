// The default push button and the focus, as a keyboard player meets them:
// the default look (the frame that says what Enter runs) is on the push
// button with the focus, else on the dialog's default button; a focused
// button is drawn otherwise than the same button without the focus; Enter
// runs what has the look.
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "player.h"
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
};

QTEST_MAIN(TestFocus)
#include "test_focus.moc"
