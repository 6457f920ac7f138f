// The View Statistics dialog: the equipment file read at every opening,
// the statistics of the chosen name in sixteen boxes.
#include <QtTest>

#include "editfixture.h"
#include "editor/limits/limits.h"
#include "editor/state.h"
#include "editor/tvkedit.h"
#include "settings/settings.h"
#include "viewer/view.h"

namespace {

// Indexed by byte 28 of a record's statistics. StatBoxes uses it for values 0 to 3 and writes
// larger ones as plain numbers.
const char* const kTt[4] = {"Soft", "Hard", "Air", "Naval"};

// What the boxes IDC_STAT_DATE to IDC_STAT_TT show for a record.
QStringList StatBoxes(const gen::EqpRecord& r)
{
    auto b = [&](int k) { return QString::number(r.stats[k]); };
    // The first box joins two bytes: 12 and 40 give "12/40". The loop below adds fourteen boxes in
    // the order of the control ids, not of the bytes, and the target type makes sixteen.
    QStringList s{b(46) + "/" + b(47)};
    for (int k : {41, 36, 33, 37, 38, 31, 32, 21, 22, 23, 24, 25, 26, 27})
        s << b(k);
    const int tt = r.stats[28];
    s << (tt <= 3 ? QString(kTt[tt]) : QString::number(tt));
    return s;
}
// As long as the lists from StatBoxes and Boxes, since lists of different length never compare
// equal.
const QStringList kEmpty = QStringList(16, QString());

// Walks the ids as one unbroken run, so the order here has to match the order in which StatBoxes
// builds its list.
QStringList Boxes(Player& p)
{
    QStringList s;
    for (int id = IDC_STAT_DATE; id <= IDC_STAT_TT; ++id)
        s << p.text(id);
    return s;
}

bool ImageHeld(Player& p)
{
    bool held = true;
    p.onGui([&] { held = TvStr != nullptr; });
    return held;
}

} // namespace

// Each test writes a catalogue from options_, opens the real dialog on it and compares the boxes
// with what StatBoxes computes from the same options. Two globals carry the input: LoadEQP fills
// the names and classes for the lists, while szEqpName names the file the dialog reads for the
// statistics. The tests can therefore change one without the other.
class TestView : public QObject {
    Q_OBJECT

    QString dir_;
    gen::EqpOptions options_;

    // Holds only while override e describes catalogue entry e; the tests use one number for both.
    const gen::EqpRecord& record(int e) { return options_.overrides[e].second; }
    void useFile(const QString& path)
    {
        std::snprintf(szEqpName, sizeof szEqpName, "%s", path.toLocal8Bit().constData());
    }
    // Opens the dialog and runs the script against it; an empty string from Player::play means
    // success. TvStr has to be null again afterwards, also when the file could not be read. A
    // failing QVERIFY here returns from this helper, not from the calling test.
    void play(const std::function<void(Player&)>& script)
    {
        const QString err = Player::play([] { View(nullptr); }, script);
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QVERIFY(TvStr == nullptr);
    }

private slots:
    void init()
    {
        testenv::resetProgram();
        dir_ = testenv::freshDir();
        options_ = fx::CatalogueOptions();
        // Set before the file is written, so that file and expectation agree. 4 and 200 lie beyond
        // the four names in kTt and must appear as numbers.
        options_.overrides[12].second.stats[28] = 4;
        options_.overrides[13].second.stats[28] = 200;
        const QString eqp = fx::WriteCatalogue(dir_, options_);
        QVERIFY(LoadEQP(eqp.toLocal8Bit().constData()));
        useFile(eqp);
    }

    void opening()
    {
        // Built in entry order, so the comparison below checks the order of the list as well as
        // its contents.
        QStringList infantry;
        for (int e = 0; e < kEqpCount; ++e)
            if (eqpClass[e] == 0)
                infantry << QString::fromLatin1(eqpStr[e]);
        play([&](Player& p) {
            p.waitDialog("View Statistics");
            PCHECK(p, p.checked(IDC_INFANTRY));
            PCOMPARE(p, p.items(IDC_STAT_LIST), infantry);
            PCOMPARE(p, p.current(IDC_STAT_LIST), 0);
            PCOMPARE(p, Boxes(p), StatBoxes(record(fx::kRifle)));
            // Date 12/40, Fuel 255, target type 2.
            PCOMPARE(p, p.text(IDC_STAT_DATE), QString("12/40"));
            PCOMPARE(p, p.text(IDC_STAT_FUEL), QString("255"));
            PCOMPARE(p, p.text(IDC_STAT_TT), QString("Air"));
            PCHECK(p, ImageHeld(p));
            p.click(IDOK);
            p.waitClosed();
        });
    }

    void classes()
    {
        QStringList all;
        for (int e = 0; e < kEqpCount; ++e)
            all << QString::fromLatin1(eqpStr[e]);
        play([&](Player& p) {
            p.waitDialog("View Statistics");
            p.click(IDC_TANK);
            p.sync();
            PCOMPARE(p, p.item(IDC_STAT_LIST, 0), QString("Twin Tank"));
            PCOMPARE(p, Boxes(p), StatBoxes(record(fx::kTwinA)));
            // The second "Twin Tank" shows the lower entry too.
            p.select(IDC_STAT_LIST, p.items(IDC_STAT_LIST).lastIndexOf("Twin Tank"));
            p.sync();
            PCOMPARE(p, Boxes(p), StatBoxes(record(fx::kTwinA)));
            p.click(IDC_ALL);
            p.sync();
            // Under All, row n is entry n; targetType and shortFile rely on this when they select
            // a row by entry number.
            PCOMPARE(p, p.items(IDC_STAT_LIST), all);
            PCOMPARE(p, Boxes(p), StatBoxes(record(0)));
            PCHECK(p, p.redraws(IDC_STAT_LIST));
            // A class without entries: nothing selected, empty boxes.
            p.click(IDC_INFANTRY + fx::kNoClass);
            p.sync();
            PCOMPARE(p, p.count(IDC_STAT_LIST), 0);
            // The boxes held record 0 until now, so text left over from it would fail here.
            PCOMPARE(p, Boxes(p), kEmpty);
            PCHECK(p, p.redraws(IDC_STAT_LIST));
            p.click(IDOK);
            p.waitClosed();
        });
    }

    void targetType_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("shown");
        // Entries 8 to 11 get their types from the fixture's options, 12 and 13 from init.
        QTest::newRow("0") << 8 << "Soft";
        QTest::newRow("1") << 9 << "Hard";
        QTest::newRow("2") << 10 << "Air";
        QTest::newRow("3") << 11 << "Naval";
        QTest::newRow("4") << 12 << "4";
        QTest::newRow("200") << 13 << "200";
    }
    void targetType()
    {
        QFETCH(int, entry);
        QFETCH(QString, shown);
        play([&](Player& p) {
            p.waitDialog("View Statistics");
            p.click(IDC_ALL);
            p.select(IDC_STAT_LIST, entry);
            p.sync();
            PCOMPARE(p, p.text(IDC_STAT_TT), shown);
            PCOMPARE(p, Boxes(p), StatBoxes(record(entry)));
            p.click(IDOK);
            p.waitClosed();
        });
    }

    void keys()
    {
        play([&](Player& p) {
            p.waitDialog("View Statistics");
            p.key(Qt::Key_Escape);
            // Lets Escape take effect before the caption is read; without it the check could pass
            // too early.
            p.sync();
            PCOMPARE(p, p.caption(), QString("View Statistics"));
            p.key(Qt::Key_Return);
            p.waitClosed();
        });
    }

    // The file is read at every opening; one that cannot be read closes the
    // dialog at once, also after a good opening.
    void openings()
    {
        play([&](Player& p) {
            p.waitDialog("View Statistics");
            PCOMPARE(p, p.text(IDC_STAT_SA), QString("1"));
            p.click(IDOK);
            p.waitClosed();
        });
        // A copy, so options_ keeps describing the file init wrote.
        gen::EqpOptions changed = options_;
        changed.overrides[0].second.stats[21] = 99;
        // Same path as before, and LoadEQP is not called again: 99 can only come from a fresh read
        // of the file.
        fx::WriteCatalogue(dir_, changed);
        play([&](Player& p) {
            p.waitDialog("View Statistics");
            PCOMPARE(p, p.text(IDC_STAT_SA), QString("99"));
            p.click(IDOK);
            p.waitClosed();
        });
        useFile(dir_ + "/missing.eqp");
        play([&](Player& p) { p.waitClosed(); });
        // A folder: the path exists but cannot be read as a file.
        useFile(dir_);
        play([&](Player& p) { p.waitClosed(); });
    }

    // A shorter file than the catalogue came from: records past its end
    // show empty boxes.
    void shortFile_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<bool>("shown");
        QTest::newRow("entry 0") << 0 << true;
        QTest::newRow("entry 9, up to byte 47") << 9 << true;
        QTest::newRow("entry 10, cut") << 10 << false;
        QTest::newRow("entry 423") << 423 << false;
    }
    void shortFile()
    {
        QFETCH(int, entry);
        QFETCH(bool, shown);
        gen::EqpOptions cut = options_;
        // Keeps the header, records 0 to 8 whole and bytes 0 to 47 of record 9. 47 is also the
        // highest index StatBoxes uses, so entry 9 is the last one shown.
        cut.truncateTo = kEqpHeader + kEqpRecord * 9 + 48;
        // Only the dialog's file changes. The names loaded in init stay complete, so entry 423
        // still has a row to select.
        useFile(fx::WriteCatalogue(dir_, cut, "SHORT.EQP"));
        play([&](Player& p) {
            p.waitDialog("View Statistics");
            p.click(IDC_ALL);
            // Fills the boxes from record 1 first: entry 0 then has to replace them, and a cut
            // entry has to clear them.
            p.select(IDC_STAT_LIST, 1);
            p.select(IDC_STAT_LIST, entry);
            p.sync();
            // The record is looked up only when it is shown, so the cut entries need no override
            // in options_.
            PCOMPARE(p, Boxes(p), shown ? StatBoxes(record(entry)) : kEmpty);
            p.click(IDOK);
            p.waitClosed();
        });
    }

    // View (IDC_VIEW) needs the catalogue, not a saved game.
    void fromMainDialog_data()
    {
        QTest::addColumn<int>("eqp");
        QTest::newRow("catalogue") << 1;
        QTest::newRow("no catalogue") << 0;
    }
    void fromMainDialog()
    {
        QFETCH(int, eqp);
        // init has loaded the catalogue in both rows; only this flag differs.
        EQP = eqp;
        InitCoordLim();
        // Calls Player::play directly because the play helper opens View itself, while here the
        // main dialog has to open it.
        const QString err = Player::play([] { TvkEdit(nullptr); }, [&](Player& p) {
            p.waitDialog("Axis");
            p.click(IDC_VIEW);
            if (eqp) {
                p.waitDialog("View Statistics");
                PCOMPARE(p, p.item(IDC_STAT_LIST, 0), QString("Rifle Squad"));
                p.click(IDOK);
                p.waitDialog("Axis");
            } else {
                // Gives a wrongly opened dialog time to appear; the caption must still be the main
                // dialog's.
                p.sync();
                PCOMPARE(p, p.caption(), QString("Axis"));
            }
            fx::Exit(p);
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }
};

// Supplies main with the Qt application and runs the private slots, with init before each test and
// each data row. The include below is needed because the Q_OBJECT class is defined in a source
// file.
QTEST_MAIN(TestView)
#include "test_view.moc"
