// The Transport dialog: "<None>" or any catalogue entry as a unit's transport.
#include <QApplication>
#include <QLabel>
#include <QtTest>

#include "editfixture.h"
#include "editor/limits/limits.h"
#include "editor/state.h"
#include "editor/transport.h"
#include "editor/tvkedit.h"

namespace {

// Builds the list the dialog should show: "<None>" at row 0, then the matching catalogue entries
// in catalogue order. Class 17 matches every entry, so there row e + 1 holds entry e; for another
// class the rows are packed and a row number says nothing about the entry number.
QStringList NamesOfClass(int cls)
{
    QStringList names{"<None>"};
    for (int e = 0; e < kEqpCount; ++e)
        if (cls == 17 || eqpClass[e] == cls)
            names << QString::fromLatin1(eqpStr[e]);
    return names;
}

} // namespace

// Each test starts from the image that init() loads into DStr, with a transport already set on the
// first unit. The tests drive the dialog through Player::play, whose first callable opens it and
// whose second works its controls, then compare the result and the bytes in DStr. An empty string
// from play means that the scripted checks passed.
class TestTransport : public QObject {
    Q_OBJECT

    QString dir_;
    QString game_;
    // Byte offset of the first unit's record within DStr; U_TRANSPORT is added to it to reach the
    // transport word.
    uint32_t rec_ = fx::Rec(0);

private slots:
    void init()
    {
        testenv::resetProgram();
        dir_ = testenv::freshDir();
        const QString eqp = fx::WriteCatalogue(dir_);
        // The catalogue has to be loaded before a test runs, since the expected lists and names
        // are read from eqpStr and eqpClass.
        QVERIFY(LoadEQP(eqp.toLocal8Bit().constData()));
        EQP = 1;
        InitCoordLim();
        gen::GameOptions g = fx::GameOptions();
        g.units[0].transport = 0x0107; // both bytes set, to see both cleared
        game_ = fx::WriteGame(dir_, g);
        QVERIFY(LoadPath(game_.toLocal8Bit().constData()));
    }

    void opening()
    {
        const QString err = Player::play([&] { ChTrans(nullptr, long(rec_)); }, [&](Player& p) {
            p.waitDialog("Transport");
            PCHECK(p, p.checked(IDC_INFANTRY));
            PCOMPARE(p, p.items(IDC_TRANS_LIST), NamesOfClass(0));
            // The unit already has transport 0x0107, yet "<None>" is selected: the dialog does not
            // preselect the current transport.
            PCOMPARE(p, p.current(IDC_TRANS_LIST), 0);
            // The static text carries an acute accent (0xB4 in the game's code page).
            bool found = false;
            p.onGui([&] {
                for (QLabel* l : QApplication::activeModalWidget()->findChildren<QLabel*>())
                    found = found || l->text() == QString::fromUtf8("It\u00b4s possible to choose any unit as a transport");
            });
            PCHECK(p, found);
            // Every refill lists "<None>" first and selects it.
            for (int id : {IDC_ALL, IDC_AIRTRANSPORT, IDC_FORTIFICATION}) {
                // Moves off row 0 first; otherwise the check below would pass even if the refill
                // left the selection alone.
                p.select(IDC_TRANS_LIST, 1);
                p.click(id);
                p.sync();
                // The radio ids run in class order from IDC_INFANTRY, so the difference is the
                // class number; IDC_ALL gives 17, the whole catalogue.
                PCOMPARE(p, p.items(IDC_TRANS_LIST), NamesOfClass(id - IDC_INFANTRY));
                PCOMPARE(p, p.current(IDC_TRANS_LIST), 0);
            }
            p.click(IDCANCEL);
            p.waitClosed();
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }

    void ok_data()
    {
        QTest::addColumn<int>("radio");
        QTest::addColumn<QString>("pick");   // last item of this text; empty: leave the selection
        QTest::addColumn<bool>("radioAfter"); // click the radio again after picking
        QTest::addColumn<int>("stored");
        QTest::newRow("<None>") << int(IDC_INFANTRY) << "<None>" << false << 0;
        // OK without a pick still writes: the 0x0107 set in init() must become 0.
        QTest::newRow("nothing chosen") << int(IDC_TANK) << "" << false << 0;
        QTest::newRow("an Infantry name") << int(IDC_INFANTRY) << "Rifle Squad" << false << fx::kRifle + 1;
        // The pick is the last row with this text, while the expected number is that of kTwinA.
        QTest::newRow("duplicated name") << int(IDC_TANK) << "Twin Tank" << false << fx::kTwinA + 1;
        QTest::newRow("last entry") << int(IDC_ALL) << "Last Entry" << false << fx::kLast + 1;
        QTest::newRow("radio change after a pick") << int(IDC_TANK) << "Twin Tank" << true << 0;
    }
    void ok()
    {
        QFETCH(int, radio);
        QFETCH(QString, pick);
        QFETCH(bool, radioAfter);
        QFETCH(int, stored);
        const std::vector<uint8_t> before(DStr, DStr + Size);
        // Neither 0 (cancelled) nor 1 (accepted), so a result that was never assigned fails the
        // comparison.
        int result = -1;
        const QString err = Player::play([&] { result = ChTrans(nullptr, long(rec_)); }, [&](Player& p) {
            p.waitDialog("Transport");
            p.click(radio);
            if (!pick.isEmpty()) {
                const int row = p.items(IDC_TRANS_LIST).lastIndexOf(pick);
                PCHECK(p, row >= 0);
                p.select(IDC_TRANS_LIST, row);
            }
            // This clicks Infantry whatever the row's own radio is. The refill drops the pick and
            // selects "<None>", hence the expected 0 for Twin Tank.
            if (radioAfter)
                p.click(IDC_INFANTRY);
            p.click(IDOK);
            p.waitClosed();
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QCOMPARE(result, 1);
        // The word is stored low byte first and holds the catalogue index plus one, with 0 for no
        // transport. Bytes 07 01 read as 0x0107, which is index 262.
        QCOMPARE(DStr[rec_ + U_TRANSPORT] | (DStr[rec_ + U_TRANSPORT + 1] << 8), stored);
        for (uint32_t i = 0; i < Size; ++i)
            if (i != rec_ + U_TRANSPORT && i != rec_ + U_TRANSPORT + 1)
                QVERIFY2(DStr[i] == before[i], qPrintable(QString("byte %1 changed").arg(i)));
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
        const std::vector<uint8_t> before(DStr, DStr + Size);
        int result = -1;
        const QString err = Player::play([&] { result = ChTrans(nullptr, long(rec_)); }, [&](Player& p) {
            p.waitDialog("Transport");
            p.click(IDC_ALL);
            // Leaves a real choice pending, so that cancelling has something to discard.
            p.select(IDC_TRANS_LIST, 5);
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

    // Change (IDC_CHANGE): the Transport box follows an OK and stays after Cancel.
    void fromMainDialog()
    {
        const QString err = Player::play([] { TvkEdit(nullptr); }, [&](Player& p) {
            fx::OpenGame(p, game_);
            // Stored numbers start at 1 and eqpStr at 0, hence the subtraction.
            const QString shown = QString::fromLatin1(eqpStr[0x0107 - 1]);
            PCOMPARE(p, p.text(IDC_TRANSPORT), shown);
            p.click(IDC_CHANGE);
            p.waitDialog("Transport");
            p.click(IDCANCEL);
            p.waitDialog("Operation Test - Axis");
            PCOMPARE(p, p.text(IDC_TRANSPORT), shown);
            PCOMPARE(p, fx::ImageWord(p, rec_ + U_TRANSPORT), 0x0107);

            p.click(IDC_CHANGE);
            p.waitDialog("Transport");
            p.click(IDC_ALL);
            // With "<None>" at row 0, row kEqpCount is the last one and holds entry kEqpCount - 1.
            p.select(IDC_TRANS_LIST, kEqpCount);
            p.click(IDOK);
            p.waitDialog("Operation Test - Axis");
            PCOMPARE(p, p.text(IDC_TRANSPORT), QString("Last Entry"));
            PCOMPARE(p, fx::ImageWord(p, rec_ + U_TRANSPORT), fx::kLast + 1);

            p.click(IDC_CHANGE);
            p.waitDialog("Transport");
            // No row is selected here: the reopened dialog starts on "<None>" although Last Entry
            // is stored, so a plain OK clears the transport and empties the box.
            p.click(IDOK); // "<None>"
            p.waitDialog("Operation Test - Axis");
            PCOMPARE(p, p.text(IDC_TRANSPORT), QString(""));
            PCOMPARE(p, fx::ImageWord(p, rec_ + U_TRANSPORT), 0);
            fx::Exit(p);
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }
};

QTEST_MAIN(TestTransport)
#include "test_transport.moc"
