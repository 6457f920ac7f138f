// Long list fills with the redraw held (WM_SETREDRAW, LB_INITSTORAGE, and
// the fillers' ListBoxList): while redraws are off the list takes every
// item and the selection but is not painted; turned on again it is painted
// with all of them, and the player's clicks reach them.
#include "player.h"

#include "platform/qt/dlgtemplate.h"
#include "platform/win.h"
#include "shell/eqplist.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QListWidget>
#include <QTest>
#include <memory>

namespace {

const char* kLists = R"(# one list, as the dialogs that show the catalogue have
DIALOG "Lists"
CAPTION "Lists"
FONT 8 "MS Sans Serif"
FRAME 10 10 120 120
STYLE POPUP CAPTION MODALFRAME
CONTROL IDC_STAT_LIST LISTBOX "" 4 4 80 100 BORDER VSCROLL NOTIFY TABSTOP
CONTROL IDCANCEL PUSHBUTTON "Close" 90 100 26 14 TABSTOP
)";

INT_PTR ListsProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        RequireControls(dlg, {IDC_STAT_LIST, IDCANCEL});
        for (const char* s : {"left", "over", "from", "before", "\xB4"})
            SendDlgItemMessage(dlg, IDC_STAT_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        SendDlgItemMessage(dlg, IDC_STAT_LIST, LB_SETCURSEL, 3, 0);
        return TRUE;
    }
    if (msg == WM_COMMAND && GET_WM_COMMAND_ID(wParam, lParam) == IDCANCEL)
        EndDialog(dlg, 0);
    return msg == WM_COMMAND;
}

void RunLists()
{
    DlgTemplate t;
    QString error;
    if (!ParseTemplate(QString::fromUtf8(kLists), QStringLiteral("Lists"), &t, &error))
        qFatal("%s", qPrintable(error));
    DialogBoxIndirectParam(t, nullptr, ListsProc, 0);
}

// Counts the paints of a list's items.
class Paints : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// Gives the GUI thread turns until the list has been painted.
bool PaintedSoon(Player& p, const Paints& paints)
{
    for (int i = 0; i < 500 && paints.count == 0; ++i)
        p.sync();
    return paints.count > 0;
}

QListWidget* List()
{
    return qobject_cast<QListWidget*>(GetDlgItem(QApplication::activeModalWidget(), IDC_STAT_LIST));
}

QString Item(int i)
{
    return QStringLiteral("Item %1").arg(i, 3, 10, QLatin1Char('0'));
}

} // namespace

class TestListFill : public QObject {
    Q_OBJECT

private slots:
    void init() { testenv::freshDir(QStringLiteral("listfill")); }

    void heldRedrawKeepsItemsAndPaintsOnce_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("filler"); // ListBoxList, or the messages one by one
        QTest::addColumn<int>("select");  // for the messages; the filler selects item 0
        QTest::newRow("filler, 424 items") << 424 << true << 0;
        QTest::newRow("filler, 3 items") << 3 << true << 0;
        QTest::newRow("filler, no items over old ones") << 0 << true << -1;
        QTest::newRow("messages, 424 items, the last selected") << 424 << false << 423;
        QTest::newRow("messages, 25 items, none selected") << 25 << false << -1;
    }

    void heldRedrawKeepsItemsAndPaintsOnce()
    {
        QFETCH(int, count);
        QFETCH(bool, filler);
        QFETCH(int, select);
        QStringList want;
        for (int i = 0; i < count; ++i)
            want.append(Item(i));
        Paints paints;
        QString err = Player::play([] { RunLists(); }, [&](Player& p) {
            p.waitDialog(QStringLiteral("Lists"));
            p.onGui([&] { List()->viewport()->installEventFilter(&paints); });
            // The counter sees the list's paints before the fill.
            p.onGui([] { InvalidateRect(List(), nullptr, TRUE); });
            PCHECK(p, PaintedSoon(p, paints));

            std::unique_ptr<ListBoxList> list;
            p.onGui([&] {
                HWND box = List();
                paints.count = 0;
                if (filler) {
                    list = std::make_unique<ListBoxList>(box);
                    list->Reset(count);
                    for (const QString& s : want)
                        list->Add(s.toLatin1().constData());
                    list->SelectFirst();
                } else {
                    SendMessage(box, WM_SETREDRAW, FALSE, 0);
                    SendMessage(box, LB_RESETCONTENT, 0, 0);
                    if (SendMessage(box, LB_INITSTORAGE, static_cast<WPARAM>(count), count * 8) < count)
                        p.fail(QStringLiteral("LB_INITSTORAGE made no room"));
                    for (const QString& s : want)
                        SendMessage(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.toLatin1().constData()));
                    SendMessage(box, LB_SETCURSEL, static_cast<WPARAM>(select), 0);
                }
                // Whatever else asks for a paint meanwhile, the list is not painted.
                QApplication::activeModalWidget()->update();
                InvalidateRect(box, nullptr, TRUE);
            });
            for (int i = 0; i < 20; ++i)
                p.sync();
            p.onGui([&] { QApplication::activeModalWidget()->repaint(); });
            PCOMPARE(p, paints.count, 0);
            // The content is there while it is not shown.
            PCOMPARE(p, p.items(IDC_STAT_LIST), want);
            PCOMPARE(p, p.current(IDC_STAT_LIST), select);

            p.onGui([&] {
                if (list) {
                    list->Done();
                } else {
                    SendMessage(List(), WM_SETREDRAW, TRUE, 0);
                    InvalidateRect(List(), nullptr, TRUE);
                }
            });
            PCHECK(p, PaintedSoon(p, paints));
            PCOMPARE(p, p.items(IDC_STAT_LIST), want);
            PCOMPARE(p, p.current(IDC_STAT_LIST), select);
            if (select >= 0) {
                // The selected item is scrolled into the list's view.
                bool seen = false;
                p.onGui([&] {
                    QListWidget* l = List();
                    seen = l->viewport()->rect().intersects(l->visualItemRect(l->item(select)));
                });
                PCHECK(p, seen);
            }
            if (count > 1) {
                p.select(IDC_STAT_LIST, 1);
                PCOMPARE(p, p.current(IDC_STAT_LIST), 1);
            }
            p.click(IDCANCEL);
            p.waitClosed();
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }
};

QTEST_MAIN(TestListFill)
#include "test_listfill.moc"
