// The dialogs without a mouse: Tab and the arrow keys walk each dialog as
// its table says, Return and Space run the focused button, and the arrow
// keys in the unit list change the unit exactly as a click does.
#include <QtTest>

#include "files/equipment.h"
#include "mainfixture.h"
#include "shell/setup.h"

#include "keywalks.h"

using mf::Axis;

namespace {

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

// How many catalogue entries a class filter shows (all: every entry).
int EntriesOf(int cls, int all)
{
    int n = 0;
    for (int i = 0; i < kEqpCount; ++i)
        n += cls == all || eqpClass[i] == cls;
    return n;
}

// Plays a walk of the table against the dialog that is up: the first
// focus (unless opened is false: the dialog has been used since it opened,
// and the walk starts from its first tab stop), the ring by Tab and back by
// Shift+Tab, then Tab on to the radio group and the arrows in it; after
// each arrow, follows checks what the class reached shows.
void PlayWalk(Player& p, const keywalk::Walk& walk, const std::function<void(int)>& follows = {}, bool opened = true)
{
    Activate(p);
    if (walk.first && opened)
        PCOMPARE(p, p.focusId(), walk.first);
    else
        p.focus(walk.ring.front());
    const QList<int> ring(walk.ring.begin(), walk.ring.end());
    QList<int> forward{p.focusId()};
    for (qsizetype i = 0; i < ring.size(); ++i) {
        p.key(Qt::Key_Tab);
        forward << p.focusId();
    }
    PCOMPARE(p, Ids(forward), Ids(ring + QList<int>{ring.front()}));
    QList<int> backward{p.focusId()}, reversed{ring.front()};
    for (qsizetype i = ring.size() - 1; i >= 0; --i) {
        p.key(Qt::Key_Backtab, Qt::ShiftModifier);
        backward << p.focusId();
        reversed << ring[i];
    }
    PCOMPARE(p, Ids(backward), Ids(reversed));
    if (walk.arrows.empty())
        return;
    for (qsizetype i = 0; i < ring.size() && p.focusId() != walk.arrows.front().from; ++i)
        p.key(Qt::Key_Tab);
    for (const keywalk::Arrow& a : walk.arrows) {
        PCOMPARE(p, p.focusId(), a.from);
        p.key(a.down ? Qt::Key_Down : Qt::Key_Up);
        PCOMPARE(p, p.focusId(), a.to);
        PCHECK(p, p.checked(a.to));
        if (follows)
            follows(a.to);
    }
}

} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT

private slots:
    // Every dialog by the table of its keyboard walk: the first focus, the
    // ring of tab stops both ways, and in the dialogs with class filters Tab
    // reaches the filter at its checked class, the arrows go round the
    // classes, and the list follows the class reached.
    void walks_data()
    {
        QTest::addColumn<QString>("dialog");
        for (const char* d : {"Tarvok2", "Stat", "Transport", "Options", "Info", "New", "unable"})
            QTest::newRow(d) << d;
    }
    void walks()
    {
        QFETCH(QString, dialog);
        const mf::World w = mf::Fresh();
        const QString err = mf::Run(
            [&] {
                if (dialog == "New")
                    NewDlg(nullptr);
                else if (dialog == "unable")
                    UnableDlg(nullptr);
                else
                    TvkEdit(nullptr);
            },
            [&](Player& p) {
                if (dialog == "New") {
                    p.waitDialog("New Installation or missing \"ini\" file");
                    PlayWalk(p, keywalk::kNew);
                    p.click(IDCANCEL);
                    return;
                }
                if (dialog == "unable") {
                    p.waitDialog("Unable to open zevozidi.eqp");
                    PlayWalk(p, keywalk::kUnable);
                    p.click(IDCANCEL);
                    p.expectMessage("Note", "Some features will not work");
                    return;
                }
                p.waitDialog("Axis");
                if (dialog == "Tarvok2")
                    PCOMPARE(p, p.focusId(), keywalk::kMain.first);
                mf::Load(p, w.game);
                if (dialog == "Tarvok2") {
                    PlayWalk(p, keywalk::kMain, [&](int radio) {
                        PCOMPARE(p, p.count(IDC_REPLACEMENTS), EntriesOf(radio - IDC_INFANTRY, 11));
                    }, false);
                } else if (dialog == "Stat") {
                    p.click(IDC_VIEW);
                    p.waitDialog("View Statistics");
                    PlayWalk(p, keywalk::kView, [&](int radio) {
                        PCOMPARE(p, p.count(IDC_STAT_LIST), EntriesOf(radio - IDC_INFANTRY, 17));
                    });
                    p.click(IDOK);
                } else if (dialog == "Transport") {
                    p.click(IDC_CHANGE);
                    p.waitDialog("Transport");
                    PlayWalk(p, keywalk::kTransport, [&](int radio) {
                        PCOMPARE(p, p.count(IDC_TRANS_LIST), 1 + EntriesOf(radio - IDC_INFANTRY, 17));
                    });
                    p.click(IDCANCEL);
                } else if (dialog == "Options") {
                    p.click(IDC_OPTIONS);
                    p.waitDialog("Options");
                    PlayWalk(p, keywalk::kOptions);
                    p.click(IDCANCEL);
                } else if (dialog == "Info") {
                    p.select(IDC_UNITS, 1); // a unit with a transport: Mounted is enabled
                    p.click(IDC_INFO);
                    p.waitDialog("Information");
                    PlayWalk(p, keywalk::kInfo);
                    p.click(IDCANCEL);
                }
                p.waitDialog("Operation Test - Axis");
                p.click(IDOK);
            });
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }

    // A whole session by keys alone: Tab to Load, Return opens the chooser;
    // Tab to Allies >>, Space shows the other side; Tab to Exit, Return leaves.
    void commandsByKeys()
    {
        const mf::World w = mf::Fresh();
        const std::vector<int>& stops = keywalk::kMain.ring;
        const QString err = mf::RunEditor([&](Player& p) {
            p.waitDialog("Axis");
            PCOMPARE(p, p.focusId(), IDC_PRESTIGE);
            auto tabTo = [&](int id) {
                for (size_t i = 0; i < stops.size() && p.focusId() != id; ++i)
                    p.key(Qt::Key_Tab);
                PCOMPARE(p, p.focusId(), id);
            };
            tabTo(IDC_LOAD);
            p.key(Qt::Key_Return);
            p.choose(w.game);
            p.waitDialog("Operation Test - Axis");
            PCOMPARE(p, p.count(IDC_UNITS), 3);
            Activate(p);
            p.focus(IDC_PRESTIGE);
            tabTo(IDC_SIDE);
            p.key(Qt::Key_Space);
            p.waitDialog("Operation Test - Allies");
            PCOMPARE(p, p.text(IDC_PRESTIGE), QString("800"));
            tabTo(1);
            p.key(Qt::Key_Return);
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
            p.type(IDC_EXPERIENCE, experience);
            if (byKey) {
                Activate(p);
                p.focus(IDC_UNITS);
                p.key(Qt::Key_Down);
            } else {
                p.select(IDC_UNITS, 1);
            }
            if (!legal) {
                const Player::Message m = p.waitMessage();
                PCOMPARE(p, m.text, QString("Illegal Value!"));
                p.answer("OK");
                PCOMPARE(p, p.current(IDC_UNITS), 0);
                PCOMPARE(p, p.focusId(), IDC_EXPERIENCE);
                PCHECK(p, testenv::image(p) == before);
                p.type(IDC_EXPERIENCE, QString::number(Axis(0).exp));
                p.click(IDOK);
                p.waitClosed();
                return;
            }
            PCOMPARE(p, p.current(IDC_UNITS), 1);
            PCOMPARE(p, mf::Shown(p), mf::Boxes(Axis(1)));
            PCOMPARE(p, p.text(IDC_TRANSPORT), mf::CatalogueName(mf::kTransportEntry));
            const std::vector<uint8_t> image = testenv::image(p);
            PCOMPARE(p, mf::Hex(mf::Differences(before, image)), mf::Hex({rec0 + U_EXPLOW, rec0 + U_EXPHIGH}));
            PCOMPARE(p, int(image[rec0 + U_EXPHIGH]), 2);
            if (byKey) {
                // Up goes back and shows the stored value.
                p.key(Qt::Key_Up);
                PCOMPARE(p, p.current(IDC_UNITS), 0);
                PCOMPARE(p, p.text(IDC_EXPERIENCE), QString("200"));
                PCOMPARE(p, p.text(IDC_STRENGTH), QString::number(Axis(0).strength));
            }
            p.click(IDOK);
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
