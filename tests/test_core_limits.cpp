// Field limits: how a box's text is read and tested, and the map size a
// loaded scenario sets for the coordinates.
#include <QtTest>

#include "editor/limits.h"

using namespace Qt::Literals::StringLiterals;

// Runs against the global table Lim, whose entries 0 to 8 hold a minimum and maximum for one box
// each. TestBox reads a text as Atol7 does and checks the number against its entry; ApplyMapSize
// rewrites the maxima of entries 6 and 7 alone. Because the table is shared, init() resets it
// before each row, so no scenario's map size reaches the next test.
class TestCoreLimits : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        InitLim();
        InitCoordLim();
    }

    void testBox_data()
    {
        // The rows sit on both sides of a limit where they can: entry 0 ends at 599, entry 5 at
        // 254 and entry 8 at 65535. Entries 6 and 7 start at 1, so a text that reads as 0 passes
        // elsewhere but fails there.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("entry");
        QTest::addColumn<long>("value");
        QTest::addColumn<bool>("pass");
        QTest::newRow("experience 599") << "599"_ba << 0 << 599L << true;
        QTest::newRow("experience 600") << "600"_ba << 0 << 600L << false;
        QTest::newRow("strength 255") << "255"_ba << 1 << 255L << true;
        QTest::newRow("ent 256") << "256"_ba << 4 << 256L << false;
        QTest::newRow("move 254") << "254"_ba << 5 << 254L << true;
        QTest::newRow("move 255") << "255"_ba << 5 << 255L << false;
        QTest::newRow("x 0") << "0"_ba << 6 << 0L << false;
        QTest::newRow("x 1") << "1"_ba << 6 << 1L << true;
        QTest::newRow("y 254 before a load") << "254"_ba << 7 << 254L << true;
        QTest::newRow("y 255") << "255"_ba << 7 << 255L << false;
        QTest::newRow("prestige 65535") << "65535"_ba << 8 << 65535L << true;
        QTest::newRow("prestige 65536") << "65536"_ba << 8 << 65536L << false;
        QTest::newRow("-1 experience") << "-1"_ba << 0 << -1L << false;
        QTest::newRow("-1 prestige") << "-1"_ba << 8 << -1L << false;
        QTest::newRow("-0 is 0") << "-0"_ba << 0 << 0L << true;
        QTest::newRow("plus sign") << "+42"_ba << 1 << 42L << true;
        QTest::newRow("letters are 0") << "abc"_ba << 2 << 0L << true;
        QTest::newRow("letters fail x") << "abc"_ba << 6 << 0L << false;
        QTest::newRow("empty is 0") << ""_ba << 3 << 0L << true;
        QTest::newRow("empty fails y") << ""_ba << 7 << 0L << false;
        QTest::newRow("blanks before 42") << "   42"_ba << 1 << 42L << true;
        QTest::newRow("tab before 42") << "\t42"_ba << 1 << 42L << true;
        QTest::newRow("letters behind 42") << "42abc"_ba << 1 << 42L << true;
        QTest::newRow("blank inside") << "4 2"_ba << 1 << 4L << true;
        // Only the first seven characters are read, so 12345678 becomes 1234567, which is still
        // above 65535.
        QTest::newRow("eight digits lose the last") << "12345678"_ba << 8 << 1234567L << false;
        // The seven characters read are 0000059, giving 59; the last 9 is lost.
        QTest::newRow("eight digits, small") << "00000599"_ba << 0 << 59L << true;
        // Leading blanks count towards the seven characters, so the digit behind seven blanks is
        // never reached and the value is 0.
        QTest::newRow("digit as 8th character") << "       8"_ba << 0 << 0L << true;
        QTest::newRow("sign as 7th character") << "      -5"_ba << 0 << 0L << true;
        QTest::newRow("blanks then negative") << "  -12"_ba << 5 << -12L << false;
        QTest::newRow("no digit after sign") << "-x"_ba << 0 << 0L << true;
    }
    void testBox()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, entry);
        QFETCH(long, value);
        QFETCH(bool, pass);
        // No row expects -99, so the comparison below also proves that TestBox stores the value
        // when the test fails.
        long got = -99;
        QCOMPARE(TestBox(text.constData(), entry, &got), pass ? 1 : 0);
        QCOMPARE(got, value);
        QCOMPARE(Atol7(text.constData()), value);
    }

    void outsideTheTable()
    {
        long v = 0;
        // The valid entries are 0 to 8; an index on either side is refused.
        QCOMPARE(TestBox("5", 9, &v), 0);
        QCOMPARE(TestBox("5", -1, &v), 0);
        // A null text reads as 0, which entry 0 accepts.
        QCOMPARE(TestBox(nullptr, 0, &v), 1);
        QCOMPARE(v, 0L);
        // The caller may pass null when it needs only the verdict.
        QCOMPARE(TestBox("5", 0, nullptr), 1);
    }

    void mapSize_data()
    {
        QTest::addColumn<int>("before"); // scenario loaded first, 0 for none
        // Passed on as int8_t, so scenario byte 200 appears as 200 - 256 = -56.
        QTest::addColumn<int>("scenario");
        QTest::addColumn<int>("xMax");
        QTest::addColumn<int>("yMax");
        QTest::newRow("1") << 0 << 1 << 18 << 16;
        QTest::newRow("13") << 0 << 13 << 53 << 38;
        QTest::newRow("26") << 0 << 26 << 26 << 26;
        QTest::newRow("30") << 0 << 30 << 27 << 42;
        QTest::newRow("38") << 0 << 38 << 47 << 45;
        // 1 and 38 set a size, while 0, 39, -56 and -1 change nothing: the maxima stay at 254
        // after opening, or at the size of the scenario loaded before.
        QTest::newRow("0 after opening") << 0 << 0 << 254 << 254;
        QTest::newRow("39 after opening") << 0 << 39 << 254 << 254;
        QTest::newRow("200 after opening") << 0 << -56 << 254 << 254;
        QTest::newRow("-1 after opening") << 0 << -1 << 254 << 254;
        QTest::newRow("0 after scenario 5") << 5 << 0 << 49 << 48;
        QTest::newRow("39 after scenario 1") << 1 << 39 << 18 << 16;
        QTest::newRow("200 after scenario 38") << 38 << -56 << 47 << 45;
        QTest::newRow("2 after scenario 3") << 3 << 2 << 21 << 18;
    }
    void mapSize()
    {
        QFETCH(int, before);
        QFETCH(int, scenario);
        QFETCH(int, xMax);
        QFETCH(int, yMax);
        if (before)
            ApplyMapSize(int8_t(before));
        ApplyMapSize(int8_t(scenario));
        QCOMPARE(int(Lim[6].max), xMax);
        QCOMPARE(int(Lim[7].max), yMax);
        QCOMPARE(int(Lim[6].min), 1);
        QCOMPARE(int(Lim[7].min), 1);
        // The boxes test against the new maxima.
        long v;
        // The maximum itself passes and one more fails: for scenario 1, x accepts 18 and refuses
        // 19.
        QCOMPARE(TestBox(QByteArray::number(xMax).constData(), 6, &v), 1);
        QCOMPARE(TestBox(QByteArray::number(xMax + 1).constData(), 6, &v), 0);
        QCOMPARE(TestBox(QByteArray::number(yMax).constData(), 7, &v), 1);
        QCOMPARE(TestBox(QByteArray::number(yMax + 1).constData(), 7, &v), 0);
        // Nothing but the coordinates changes.
        QCOMPARE(int(Lim[5].max), 254);
        QCOMPARE(int(Lim[8].max), 65535);
    }

    // InitLim alone must undo a scenario's map size, here 18 by 16.
    void openingResetsCoordinates()
    {
        ApplyMapSize(1);
        InitLim();
        QCOMPARE(int(Lim[6].max), 254);
        QCOMPARE(int(Lim[7].max), 254);
    }
};

QTEST_APPLESS_MAIN(TestCoreLimits)
#include "test_core_limits.moc"
