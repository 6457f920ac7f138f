// The Options dialog: the six Max entries, all tested before any is
// stored, and the equipment file's path.
#include <QDir>
#include <QtTest>
#include <cstring>

#include "editfixture.h"
#include "editor/limits/limits.h"
#include "editor/tvkedit.h"
#include "settings/settings.h"
#include "shell/chooser.h"
#include "shell/options.h"

namespace {

// A byte copy of the globals that OK may change: the six texts, their six flags and the equipment
// path. The remembered directory szDirName is left out, so a test that moves it checks it
// separately.
struct Saved {
    char values[6][10];
    int16_t flags[6];
    char eqp[80];
};
Saved Settings()
{
    Saved s;
    std::memcpy(s.values, MaxArr, sizeof s.values);
    std::memcpy(s.flags, MaxTrue, sizeof s.flags);
    std::memcpy(s.eqp, szEqpName, sizeof s.eqp);
    return s;
}
// Comparing raw bytes works because the members leave no padding: 60 bytes of text, 12 of flags,
// 80 of path. It is stricter than comparing strings, as a changed byte after a terminating zero
// counts as a difference too.
bool operator==(const Saved& a, const Saved& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
QStringList Values()
{
    QStringList v;
    for (int k = 0; k < 6; ++k)
        v << QString::fromLatin1(MaxArr[k]);
    return v;
}

} // namespace

// The tests work on the program's globals: init sets them to known values, a script drives the
// dialog as a player would, and the globals are read back once it has closed.
class TestOptions : public QObject {
    Q_OBJECT

    QString dir_;
    // What Option returned: 1 after OK, 0 after Cancel. The -1 means it has not returned yet.
    int result_ = -1;

    // Runs Option with script as its player and keeps the result. QVERIFY2 returns only from this
    // helper, so after a failed script the caller's remaining checks still run.
    void play(const std::function<void(Player&)>& script)
    {
        const QString err = Player::play([&] { result_ = Option(nullptr); }, script);
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }

private slots:
    // QtTest calls this before each test and each data row, so neither the stored settings nor
    // result_ can carry over from the row before.
    void init()
    {
        testenv::resetProgram();
        dir_ = testenv::freshDir();
        DefMax();
        std::snprintf(szEqpName, sizeof szEqpName, "/cd/dat/ZEVOZIDI.EQP");
        result_ = -1;
    }

    void opening()
    {
        // As a hand-edited settings file may leave them.
        std::snprintf(MaxArr[1], sizeof MaxArr[1], "abc");
        std::snprintf(MaxArr[3], sizeof MaxArr[3], "12x");
        // Any nonzero flag must show as a checked box, so 5 and -1 stand beside the plain 1.
        const int16_t flags[6] = {1, 0, 5, 0, -1, 0};
        std::memcpy(MaxTrue, flags, sizeof flags);
        play([&](Player& p) {
            p.waitDialog("Options");
            PCOMPARE(p, p.text(IDC_OPT_PATH), QString("/cd/dat/ZEVOZIDI.EQP"));
            const QStringList shown = {"599", "abc", "255", "12x", "8", "50"};
            for (int k = 0; k < 6; ++k) {
                PCOMPARE(p, p.text(IDC_OPT_EXPERIENCE + k), shown[k]);
                PCOMPARE(p, p.checked(IDC_OPT_MAX_EXPERIENCE + k), flags[k] != 0);
            }
            // Each click toggles a box: strength goes from 0 to 1, fuel from 5 (shown checked) to
            // 0. Entry 4 is not touched, yet its -1 must come back as 1.
            p.click(IDC_OPT_MAX_STRENGTH);
            p.click(IDC_OPT_MAX_FUEL);
            p.click(IDOK);
            p.waitClosed();
        });
        QCOMPARE(result_, 1);
        // Damaged values become numbers, flags 0 or 1.
        QCOMPARE(Values(), QStringList({"599", "0", "255", "12", "8", "50"}));
        const int16_t stored[6] = {1, 1, 0, 0, 1, 0};
        for (int k = 0; k < 6; ++k)
            QCOMPARE(MaxTrue[k], stored[k]);
        QCOMPARE(QString(szEqpName), QString("/cd/dat/ZEVOZIDI.EQP"));
    }

    // Rows at a limit come in pairs, the highest value accepted and the next one refused: 599 and
    // 600, 255 and 256. Text without a leading number counts as 0 and is accepted.
    void value_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::newRow("experience 599") << 0 << "599" << "599";
        QTest::newRow("experience 600") << 0 << "600" << "";
        QTest::newRow("strength 255") << 1 << "255" << "255";
        QTest::newRow("strength 256") << 1 << "256" << "";
        QTest::newRow("moves 255") << 5 << "255" << "255";
        QTest::newRow("moves 256") << 5 << "256" << "";
        QTest::newRow("fuel -1") << 2 << "-1" << "";
        QTest::newRow("ammo empty") << 3 << "" << "0";
        QTest::newRow("ent letters") << 4 << "abc" << "0";
        QTest::newRow("blank and plus") << 0 << " +7" << "7";
        // Only the first seven characters count: "0000000123" is read as "0000000", giving 0, and
        // "00000256" below as "0000025", giving 25, where the whole text would be 256 and refused.
        QTest::newRow("ten digits, seven zeros") << 1 << "0000000123" << "0";
        QTest::newRow("eight digits") << 5 << "00000256" << "25";
        QTest::newRow("digits then letters") << 2 << "12abc" << "12";
        QTest::newRow("leading zero") << 0 << "0599" << "599";
        QTest::newRow("minus zero") << 0 << "-0" << "0";
    }
    void value()
    {
        QFETCH(int, entry);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        const Saved before = Settings();
        play([&](Player& p) {
            p.waitDialog("Options");
            // The entry number is added to the first id, so the ids of the six boxes must be
            // consecutive and in the order of MaxArr.
            p.type(IDC_OPT_EXPERIENCE + entry, typed);
            // The box must get the focus from OK, not keep it from typing.
            p.focus(IDOK);
            p.click(IDOK);
            // A refused value leaves the dialog open with the focus on the faulty box and the
            // typed text still in it, so the script has to cancel to end the run.
            if (stored.isEmpty()) {
                p.expectMessage("Error", "Illegal Value!");
                p.waitDialog("Options");
                PCHECK(p, p.focusId() == IDC_OPT_EXPERIENCE + entry);
                PCOMPARE(p, p.text(IDC_OPT_EXPERIENCE + entry), typed);
                p.click(IDCANCEL);
            }
            p.waitClosed();
        });
        if (stored.isEmpty()) {
            QCOMPARE(result_, 0);
            QVERIFY(Settings() == before);
        } else {
            QCOMPARE(result_, 1);
            // The defaults from DefMax with the one entry replaced: OK must leave the other five
            // values as they were.
            QStringList want = {"599", "15", "255", "255", "8", "50"};
            want[entry] = stored;
            QCOMPARE(Values(), want);
        }
    }

    // An error in the last field: nothing at all is stored, though the
    // chooser has moved the remembered directory already.
    void laterFieldError()
    {
        QDir().mkpath(dir_ + "/other");
        const QString other = testenv::writeFile(dir_ + "/other", "NEW.EQP", {1, 2, 3});
        const Saved before = Settings();
        play([&](Player& p) {
            p.waitDialog("Options");
            // The first five entries get valid new values and toggled boxes, so storing any of
            // them before the sixth is tested would show in the comparison with before.
            for (int k = 0; k < 5; ++k) {
                p.type(IDC_OPT_EXPERIENCE + k, "1");
                p.click(IDC_OPT_MAX_EXPERIENCE + k);
            }
            p.click(IDC_OPT_BROWSE);
            p.choose(other);
            p.waitDialog("Options");
            PCOMPARE(p, p.text(IDC_OPT_PATH), other);
            p.type(IDC_OPT_MOVES, "300");
            p.focus(IDOK);
            p.click(IDOK);
            p.expectMessage("Error", "Illegal Value!");
            p.waitDialog("Options");
            PCHECK(p, p.focusId() == IDC_OPT_MOVES);
            p.click(IDCANCEL);
            p.waitClosed();
        });
        QCOMPARE(result_, 0);
        QVERIFY(Settings() == before);
        // Comparing as QDir rather than as text lets two spellings of the same directory match,
        // such as one with a trailing slash.
        QCOMPARE(QDir(QString::fromLocal8Bit(szDirName)), QDir(dir_ + "/other"));
    }

    // Cancelling the chooser keeps the path shown; choosing a file changes the shown path, and OK
    // then stores it in szEqpName.
    void browse()
    {
        const QString chosen = testenv::writeFile(dir_, "CHOSEN.EQP", {1});
        play([&](Player& p) {
            p.waitDialog("Options");
            p.click(IDC_OPT_BROWSE);
            p.cancelChooser();
            p.waitDialog("Options");
            PCOMPARE(p, p.text(IDC_OPT_PATH), QString("/cd/dat/ZEVOZIDI.EQP"));
            p.click(IDC_OPT_BROWSE);
            p.choose(chosen);
            p.waitDialog("Options");
            PCOMPARE(p, p.text(IDC_OPT_PATH), chosen);
            p.click(IDOK);
            p.waitClosed();
        });
        QCOMPARE(result_, 1);
        QCOMPARE(QString::fromLocal8Bit(szEqpName), chosen);
    }

    // Both a text and a check box are changed first, so Cancel has something of each kind to drop.
    void cancel()
    {
        const Saved before = Settings();
        play([&](Player& p) {
            p.waitDialog("Options");
            p.type(IDC_OPT_EXPERIENCE, "5");
            p.click(IDC_OPT_MAX_EXPERIENCE);
            p.click(IDCANCEL);
            p.waitClosed();
        });
        QCOMPARE(result_, 0);
        QVERIFY(Settings() == before);
    }

    // Options (IDC_OPTIONS) opens at any time, before any game is loaded.
    void fromMainDialog()
    {
        InitCoordLim();
        // Calls Player::play directly, as the helper play would run Option without the main
        // dialog; result_ plays no part here.
        const QString err = Player::play([] { TvkEdit(nullptr); }, [&](Player& p) {
            p.waitDialog("Axis");
            p.click(IDC_OPTIONS);
            p.waitDialog("Options");
            p.type(IDC_OPT_ENTRENCHMENT, "9");
            p.click(IDOK);
            p.waitDialog("Axis");
            fx::Exit(p);
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QCOMPARE(QString(MaxArr[4]), QString("9"));
    }
};

QTEST_MAIN(TestOptions)
#include "test_options.moc"
