// The Information dialog: name, country and kills shown, the three flags
// stored on OK.
#include <QtTest>

#include "editfixture.h"
#include "editor/info.h"
#include "editor/limits/limits.h"
#include "editor/state.h"
#include "editor/tvkedit.h"
#include "settings/settings.h"

namespace {

// The members stand in the same order as kFlagBytes, and ok() pairs the two by position, so a
// change of order here has to be made there, in the want array and in the rows of ok_data() too.
struct Flags {
    uint8_t mounted, visibleAlt, visible, moved, movedAlt;
};
// Offsets inside a unit's record; added to rec_ they give the places of the flags in DStr.
constexpr int kFlagBytes[5] = {U_MOUNTED, U_VISIBLEALT, U_VISIBLE, U_MOVED, U_MOVEDALT};

// Codes left out of this table are expected to read "Unidentified".
const std::vector<std::pair<int, const char*>> kCountryTable = {
    {2, "Belgium"},  {3, "Bulgaria"},       {7, "France"},   {8, "Germany"},  {9, "Greece"},
    {10, "United States"}, {11, "Hungary"}, {13, "Italy"},   {15, "Norway"},  {16, "Poland"},
    {18, "Romania"}, {20, "Russia"},        {23, "England"}, {24, "Yugoslavia"},
    {32, "Netherlands"},
};

} // namespace

// Lets Flags travel through addColumn and QFETCH. It has to stand at global scope, after the full
// definition of the type.
Q_DECLARE_METATYPE(Flags)

class TestInfo : public QObject {
    Q_OBJECT

    QString dir_;
    // Offset in DStr of the record for Axis slot 4; it holds only as long as loadUnit() puts the
    // unit in that same slot.
    uint32_t rec_ = gen::AxisRecord(fx::kGameSize, 4);

    // A game whose one Axis unit (slot 4) is u; loaded as the image.
    void loadUnit(gen::Unit u)
    {
        gen::GameOptions g = fx::GameOptions();
        g.units.clear();
        // Whatever slot the caller set is overwritten, so that the unit lands where rec_ points.
        u.slot = 4;
        g.units.push_back(u);
        const QString path = fx::WriteGame(dir_, g);
        QVERIFY(LoadPath(path.toLocal8Bit().constData()));
    }

private slots:
    void init()
    {
        // Qt Test runs init() before each test function and each data row, so no row sees the
        // image or the files of the row before.
        testenv::resetProgram();
        dir_ = testenv::freshDir();
    }

    void countryTable()
    {
        // Goes through every value a byte can hold, so the gaps between the known codes are tested
        // as well.
        for (int code = 0; code < 256; ++code) {
            const char* want = "Unidentified";
            for (const auto& [c, text] : kCountryTable)
                if (c == code)
                    want = text;
            // The longest name, "United States", has 13 characters and fills these 14 bytes
            // exactly with its terminator.
            char buf[14];
            // With x in place of zeros, a terminator found in buf must have been written by
            // GetCountry.
            std::memset(buf, 'x', sizeof buf);
            GetCountry(buf, code);
            QCOMPARE(QString::fromLatin1(buf), QString::fromLatin1(want));
        }
    }

    void shows_data()
    {
        QTest::addColumn<int>("country");
        QTest::addColumn<QString>("countryText");
        QTest::addColumn<int>("kills");
        // 200 does not fit a signed byte, where it would read as -56; the dialog must show it as
        // 200. The 255 below tests the top of the range.
        QTest::newRow("Germany, 200 kills") << 8 << "Germany" << 200;
        QTest::newRow("United States") << 10 << "United States" << 0;
        QTest::newRow("Netherlands") << 32 << "Netherlands" << 255;
        QTest::newRow("code 0") << 0 << "Unidentified" << 7;
        // 12 lies in a gap between two known codes, 11 and 13, while 0 and 255 are the ends of the
        // range.
        QTest::newRow("code 12") << 12 << "Unidentified" << 7;
        QTest::newRow("code 255") << 255 << "Unidentified" << 7;
    }
    void shows()
    {
        QFETCH(int, country);
        QFETCH(QString, countryText);
        QFETCH(int, kills);
        gen::Unit u;
        u.name = "7 Grenadiers";
        u.country = uint8_t(country);
        u.kills = uint8_t(kills);
        loadUnit(u);
        // The first function opens the dialog and the second plays the user; an empty err means
        // that the play went through.
        const QString err = Player::play([&] { InfoDlg(nullptr, long(rec_)); }, [&](Player& p) {
            p.waitDialog("Information");
            PCOMPARE(p, p.text(IDC_INFO_NAME), QString("7 Grenadiers"));
            PCOMPARE(p, p.text(IDC_INFO_COUNTRY), countryText);
            PCOMPARE(p, p.text(IDC_INFO_KILLS), QString::number(kills));
            p.click(IDCANCEL);
            p.waitClosed();
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }

    void ok_data()
    {
        QTest::addColumn<Flags>("start");
        QTest::addColumn<int>("transport");
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<Flags>("stored");
        // Visible 7 leaves its box checked, so OK stores 1 both in visible and in visibleAlt,
        // which started at 0.
        QTest::newRow("non-zero flags become 1") << Flags{5, 0, 7, 3, 0} << 12 << QList<int>{}
                                                 << Flags{1, 1, 1, 1, 1};
        // The 9 and the 4 sit only in the copies; visible and moved are 0, so OK writes 0 over
        // both.
        QTest::newRow("copies follow the flags") << Flags{0, 9, 0, 0, 4} << 12 << QList<int>{}
                                                 << Flags{0, 0, 0, 0, 0};
        QTest::newRow("all three toggled") << Flags{1, 1, 1, 1, 1} << 12
                                           << QList<int>{IDC_INFO_MOUNTED, IDC_INFO_VISIBLE, IDC_INFO_MOVED}
                                           << Flags{0, 0, 0, 0, 0};
        // Without a transport the Mounted box is disabled yet still checked, and OK turns the 2
        // into 1 rather than clearing it.
        QTest::newRow("no transport, mounted kept") << Flags{2, 1, 1, 0, 0} << 0 << QList<int>{}
                                                    << Flags{1, 1, 1, 0, 0};
        // 256 has a low byte of 0, so this row fails if only that byte of the transport is looked
        // at.
        QTest::newRow("transport 256 enables Mounted") << Flags{0, 0, 0, 0, 0} << 256 << QList<int>{IDC_INFO_MOUNTED}
                                                       << Flags{1, 0, 0, 0, 0};
    }
    void ok()
    {
        QFETCH(Flags, start);
        QFETCH(int, transport);
        QFETCH(QList<int>, clicks);
        QFETCH(Flags, stored);
        gen::Unit u;
        u.mounted = start.mounted;
        u.visibleAlt = start.visibleAlt;
        u.visible = start.visible;
        u.moved = start.moved;
        u.movedAlt = start.movedAlt;
        u.transport = uint16_t(transport);
        loadUnit(u);
        // Taken after loading and before the dialog opens, so any difference found later comes
        // from the dialog.
        const std::vector<uint8_t> before(DStr, DStr + Size);
        // Neither of the dialog's expected results, 1 for OK and 0 for Cancel, so a value left
        // unset cannot pass.
        int result = -1;
        const QString err = Player::play([&] { result = InfoDlg(nullptr, long(rec_)); }, [&](Player& p) {
            p.waitDialog("Information");
            PCOMPARE(p, p.enabled(IDC_INFO_MOUNTED), transport != 0);
            PCOMPARE(p, p.checked(IDC_INFO_MOUNTED), start.mounted != 0);
            PCOMPARE(p, p.checked(IDC_INFO_VISIBLE), start.visible != 0);
            PCOMPARE(p, p.checked(IDC_INFO_MOVED), start.moved != 0);
            for (int id : clicks)
                p.click(id);
            p.click(IDOK);
            p.waitClosed();
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QCOMPARE(result, 1);
        const uint8_t want[5] = {stored.mounted, stored.visibleAlt, stored.visible, stored.moved,
                                 stored.movedAlt};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(int(DStr[rec_ + kFlagBytes[i]]), int(want[i]));
        // Outside the five flag bytes the whole image must be as it was, which catches a store at
        // a wrong offset.
        for (uint32_t i = 0; i < Size; ++i) {
            bool flag = false;
            for (int f : kFlagBytes)
                flag = flag || i == rec_ + uint32_t(f);
            if (!flag)
                QVERIFY2(DStr[i] == before[i], qPrintable(QString("byte %1 changed").arg(i)));
        }
    }

    void cancel_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Esc") << true;
    }
    void cancel()
    {
        QFETCH(bool, escape);
        gen::Unit u;
        // A transport other than 0 enables Mounted, so that the click on it below can take effect.
        u.transport = 5;
        // With all three boxes toggled, a store would turn 3, 1 and 2 into 0, so a cancel that
        // wrote anyway would show.
        u.mounted = 3;
        u.visible = 1;
        u.visibleAlt = 0;
        u.moved = 2;
        u.movedAlt = 0;
        loadUnit(u);
        const std::vector<uint8_t> before(DStr, DStr + Size);
        int result = -1;
        const QString err = Player::play([&] { result = InfoDlg(nullptr, long(rec_)); }, [&](Player& p) {
            p.waitDialog("Information");
            p.click(IDC_INFO_MOUNTED);
            p.click(IDC_INFO_VISIBLE);
            p.click(IDC_INFO_MOVED);
            if (escape)
                p.key(Qt::Key_Escape);
            else
                p.click(IDCANCEL);
            p.waitClosed();
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QCOMPARE(result, 0);
        QVERIFY(std::vector<uint8_t>(DStr, DStr + Size) == before);
    }

    // The Info button opens the dialog for the selected unit.
    void fromMainDialog()
    {
        const QString eqp = fx::WriteCatalogue(dir_);
        QVERIFY(LoadEQP(eqp.toLocal8Bit().constData()));
        EQP = 1;
        InitCoordLim();
        gen::GameOptions g = fx::GameOptions();
        // Starts at 4 with a copy of 0, so the two 1s checked at the end can only come from OK
        // storing into this unit.
        g.units[1].visible = 4;
        g.units[1].visibleAlt = 0;
        g.units[1].country = 23;
        const QString game = fx::WriteGame(dir_, g);
        const QString err = Player::play([] { TvkEdit(nullptr); }, [&](Player& p) {
            fx::OpenGame(p, game);
            p.select(IDC_UNITS, 1);
            p.click(IDC_INFO);
            p.waitDialog("Information");
            PCOMPARE(p, p.text(IDC_INFO_NAME), QString("3 Hawk"));
            PCOMPARE(p, p.text(IDC_INFO_COUNTRY), QString("England"));
            p.click(IDOK);
            // The image is read only once the main dialog is back, when the Information dialog has
            // finished its work.
            p.waitDialog("Operation Test - Axis");
            PCOMPARE(p, fx::ImageByte(p, fx::Rec(1) + U_VISIBLE), 1);
            PCOMPARE(p, fx::ImageByte(p, fx::Rec(1) + U_VISIBLEALT), 1);
            fx::Exit(p);
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }
};

QTEST_MAIN(TestInfo)
#include "test_info.moc"
