// The main dialog without a mouse: Tab walks every command in template
// order from the Prestige box, Return and Space run the focused button, and
// the arrow keys in the unit list change the unit exactly as a click does.
#include <QtTest>

#include "mainfixture.h"
#include "files/equipment.h"
#include "platform/dlgtemplate.h"

using mf::Axis;

namespace {

// The tab stops of the main dialog's template, in template order.
QList<int> TabStops()
{
    QList<int> ids;
    for (const DlgControl& c : LoadTemplate(QStringLiteral("Tarvok2")).controls) {
        if (c.tabStop)
            ids << c.id;
    }
    return ids;
}

// A chooser or message box closed offscreen leaves no window active, and
// keys reach only the active window: the player brings the dialog forward.
void Activate(Player& p)
{
    p.onGui([] {
        if (QWidget* dlg = QApplication::activeModalWidget())
            dlg->activateWindow();
    });
    p.sync();
}

QString Ids(const QList<int>& ids)
{
    QStringList s;
    for (int id : ids)
        s << QString::number(id);
    return s.join(QLatin1Char(','));
}

} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT

private slots:
    // From the first focus, Tab visits every tab stop once in template order
    // and comes back round; Shift+Tab walks the same ring backwards. Every
    // command button of the dialog is on the ring.
    void tabWalksEveryCommand()
    {
        const mf::World w = mf::Fresh();
        const QList<int> stops = TabStops();
        QVERIFY(!stops.isEmpty());
        QCOMPARE(stops.first(), 110);
        for (int command : {140, 112, 1, 132, 116, 113, 133, 118, 134, 114, 111, 135, 101, 117})
            QVERIFY2(stops.contains(command), qPrintable(QString::number(command)));
        const QString err = mf::RunEditor([&](Player& p) {
            p.waitDialog("Axis");
            mf::Load(p, w.game);
            Activate(p);
            p.focus(110);
            QList<int> forward{p.focusId()};
            for (int i = 0; i < stops.size(); ++i) {
                p.key(Qt::Key_Tab);
                forward << p.focusId();
            }
            PCOMPARE(p, Ids(forward), Ids(stops + QList<int>{110}));
            QList<int> backward{p.focusId()};
            for (int i = 0; i < stops.size(); ++i) {
                p.key(Qt::Key_Backtab, Qt::ShiftModifier);
                backward << p.focusId();
            }
            QList<int> reversed{110};
            for (int i = stops.size() - 1; i >= 0; --i)
                reversed << stops[i];
            PCOMPARE(p, Ids(backward), Ids(reversed));
            p.click(1);
            p.waitClosed();
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }

    // A whole session by keys alone: Tab to Load, Return opens the chooser;
    // Tab to Allies >>, Space shows the other side; Tab to Exit, Return leaves.
    void commandsByKeys()
    {
        const mf::World w = mf::Fresh();
        const QList<int> stops = TabStops();
        const QString err = mf::RunEditor([&](Player& p) {
            p.waitDialog("Axis");
            PCOMPARE(p, p.focusId(), 110);
            auto tabTo = [&](int id) {
                for (int i = 0; i < stops.size() && p.focusId() != id; ++i)
                    p.key(Qt::Key_Tab);
                PCOMPARE(p, p.focusId(), id);
            };
            tabTo(140);
            p.key(Qt::Key_Return);
            p.choose(w.game);
            p.waitDialog("Operation Test - Axis");
            PCOMPARE(p, p.count(101), 3);
            Activate(p);
            p.focus(110);
            tabTo(116);
            p.key(Qt::Key_Space);
            p.waitDialog("Operation Test - Allies");
            PCOMPARE(p, p.text(110), QString("800"));
            tabTo(1);
            p.key(Qt::Key_Return);
            p.waitClosed();
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }

    // The class radios are no tab stops: the arrow keys reach them from the
    // buttons of their group (the whole dialog is one), and moving through
    // them refills the Replace list as a click does; Tab then reaches the
    // Replace list, where the arrows move the selection.
    void classRadiosByArrows()
    {
        const mf::World w = mf::Fresh();
        int infantry = 0, tanks = 0;
        for (int i = 0; i < 424; ++i) {
            infantry += eqpClass[i] == 0;
            tanks += eqpClass[i] == 1;
        }
        const QString err = mf::RunEditor([&](Player& p) {
            p.waitDialog("Axis");
            PCOMPARE(p, p.count(117), infantry);
            p.focus(135);
            p.key(Qt::Key_Right);   // past the last control, round to the first
            PCOMPARE(p, p.focusId(), 120);
            p.key(Qt::Key_Down);
            PCOMPARE(p, p.focusId(), 121);
            PCHECK(p, p.checked(121));
            PCOMPARE(p, p.count(117), tanks);
            p.focus(111);
            p.key(Qt::Key_Tab);
            PCOMPARE(p, p.focusId(), 117);
            p.key(Qt::Key_Down);
            PCOMPARE(p, p.current(117), 1);
            p.click(1);
            p.waitClosed();
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }

    // Down and Up in the unit list do what a click on the next unit does:
    // the boxes are tested and stored into the unit left, the new unit is
    // shown; an illegal value keeps the old unit, as a click would.
    void arrowsActAsClicks_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<QString>("experience");
        QTest::newRow("click, legal") << false << "200";
        QTest::newRow("Down, legal") << true << "200";
        QTest::newRow("click, illegal") << false << "600";
        QTest::newRow("Down, illegal") << true << "600";
    }
    void arrowsActAsClicks()
    {
        QFETCH(bool, byKey);
        QFETCH(QString, experience);
        const bool legal = experience == "200";
        const mf::World w = mf::Fresh();
        const std::vector<uint8_t> before = testenv::readFile(w.game);
        const uint32_t rec0 = mf::Rec(Axis(0));
        const QString err = mf::RunEditor([&](Player& p) {
            p.waitDialog("Axis");
            mf::Load(p, w.game);
            p.type(102, experience);
            if (byKey) {
                Activate(p);
                p.focus(101);
                p.key(Qt::Key_Down);
            } else {
                p.select(101, 1);
            }
            if (!legal) {
                const Player::Message m = p.waitMessage();
                PCOMPARE(p, m.text, QString("Illegal Value!"));
                p.answer("OK");
                PCOMPARE(p, p.current(101), 0);
                PCOMPARE(p, p.focusId(), 102);
                PCHECK(p, testenv::image(p) == before);
                p.type(102, QString::number(Axis(0).exp));
                p.click(1);
                p.waitClosed();
                return;
            }
            PCOMPARE(p, p.current(101), 1);
            PCOMPARE(p, mf::Shown(p), mf::Boxes(Axis(1)));
            PCOMPARE(p, p.text(115), mf::CatalogueName(mf::kTransportEntry));
            const std::vector<uint8_t> image = testenv::image(p);
            PCOMPARE(p, mf::Hex(mf::Differences(before, image)), mf::Hex({rec0 + U_EXPLOW, rec0 + U_EXPHIGH}));
            PCOMPARE(p, int(image[rec0 + U_EXPHIGH]), 2);
            if (byKey) {
                // Up goes back and shows the stored value.
                p.key(Qt::Key_Up);
                PCOMPARE(p, p.current(101), 0);
                PCOMPARE(p, p.text(102), QString("200"));
                PCOMPARE(p, p.text(103), QString::number(Axis(0).strength));
            }
            p.click(1);
            p.waitMessage();
            p.answer("Yes");
            p.waitClosed();
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QVERIFY(testenv::readFile(w.game) == before);
    }
};

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
