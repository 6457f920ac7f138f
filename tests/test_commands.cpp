// Max, Max all, Delete, Replace and the class radios, played through the
// main dialog.
#include <QtTest>
#include <cstring>

#include "editfixture.h"
#include "editor/limits/limits.h"
#include "editor/state.h"
#include "editor/tvkedit.h"
#include "settings/settings.h"

using fx::AxisUnits;
using fx::Rec;

namespace {

// The unit fields of the six Max entries, and their values in the fixture game.
constexpr UnitByteField kMaxField[6] = {U_EXPLOW, U_STRENGTH, U_FUEL, U_AMMO, U_ENTRENCH, U_MOVES};
// Same order as kMaxField: experience, strength, fuel, ammo, entrenchment, moves. Index k means
// the same field here, in MaxTrue and MaxArr, and in the ids counted from IDC_EXPERIENCE.
const QStringList kStartBoxes = {"150", "10", "40", "6", "2", "3"};

// Reads entry k of a unit from the game image, not from the boxes. Experience is split over two
// bytes, hundreds and remainder: 5 and 99 make 599. The other five are single bytes, so the table
// is enough for them.
int Field(Player& p, int row, int k)
{
    if (k == 0)
        return fx::ImageByte(p, Rec(row) + U_EXPHIGH) * 100 + fx::ImageByte(p, Rec(row) + U_EXPLOW);
    return fx::ImageByte(p, Rec(row) + kMaxField[k]);
}
// The dead unit differs from the others only in its strength of 0; its remaining fields start at
// the common values.
int StartValue(int row, int k)
{
    if (k == 1 && row == fx::kDeadRow)
        return 0;
    return kStartBoxes[k].toInt();
}

// Walks the control ids from IDC_EXPERIENCE to IDC_MOVES, so those six ids have to stay
// consecutive and in field order.
QStringList MaxBoxes(Player& p)
{
    QStringList s;
    for (int id = IDC_EXPERIENCE; id <= IDC_MOVES; ++id)
        s << p.text(id);
    return s;
}

// Bit k switches entry k on: 16 is entrenchment alone, 2 | 32 is strength and moves, 63 is all
// six. Entries whose bit is clear are switched off, not left as they were.
void SetFlags(int mask)
{
    for (int k = 0; k < 6; ++k)
        MaxTrue[k] = (mask >> k) & 1;
}

} // namespace

// The tests work on the program's global state (EQP, MaxTrue, MaxArr, the catalogue arrays), which
// init() sets up afresh. Each test then changes what it needs and plays a script with run(),
// comparing the boxes with the game image to tell a pending edit from a stored one.
class TestCommands : public QObject {
    Q_OBJECT

    QString dir_;
    QString game_;

    // A failed QVERIFY2 returns from run() only, not from the test that called it; checks that
    // depend on the dialog therefore belong inside the script.
    void run(const std::function<void(Player&)>& script)
    {
        const QString err = Player::play([] { TvkEdit(nullptr); }, script);
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }

private slots:
    // Qt Test calls this before each test function and each of its data rows, so changes to the
    // globals do not leak into the next row. The reset comes first, since the lines after it fill
    // in what the tests rely on.
    void init()
    {
        testenv::resetProgram();
        dir_ = testenv::freshDir();
        const QString eqp = fx::WriteCatalogue(dir_);
        QVERIFY(LoadEQP(eqp.toLocal8Bit().constData()));
        std::snprintf(szEqpName, sizeof szEqpName, "%s", eqp.toLocal8Bit().constData());
        // The flag that says a catalogue is there; guards() clears it to see Replace and Change do
        // nothing.
        EQP = 1;
        // Gives the Max values the tests count on, such as 599 for experience and 8 for
        // entrenchment. A test that wants another value overwrites its MaxArr entry after this.
        DefMax();
        InitCoordLim();
        game_ = fx::WriteGame(dir_);
    }

    void guards()
    {
        run([&](Player& p) {
            p.waitDialog("Axis");
            // Before a game is loaded no editing command does anything.
            for (int id : {IDC_MAX, IDC_MAXALL, IDC_DELETE, IDC_REPLACE, IDC_INFO, IDC_CHANGE}) {
                p.click(id);
                p.sync();
                PCOMPARE(p, p.caption(), QString("Axis"));
            }
            // The boxes are still blank, so neither Max nor Max all filled them without a unit.
            PCOMPARE(p, MaxBoxes(p), QStringList({"", "", "", "", "", ""}));
            p.click(IDC_LOAD);
            p.choose(game_);
            p.waitDialog("Operation Test - Axis");
            // Without the catalogue, Replace and Change do nothing.
            p.onGui([] { EQP = 0; });
            // Taken after the flag is cleared, so any difference found later comes from the two
            // clicks.
            const auto before = testenv::image(p);
            p.click(IDC_REPLACE);
            p.click(IDC_CHANGE);
            p.sync();
            PCOMPARE(p, p.caption(), QString("Operation Test - Axis"));
            PCHECK(p, testenv::image(p) == before);
            PCOMPARE(p, p.item(IDC_UNITS, 0), QString("12 Old Name"));
            fx::Exit(p);
        });
    }

    void max_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("mask");
        QTest::addColumn<QStringList>("boxes");
        const QStringList all = {"599", "15", "255", "255", "8", "50"};
        // For units that keep their entrenchment, the box stays at its start value 2 although the
        // flag is set.
        const QStringList allButEnt = {"599", "15", "255", "255", "2", "50"};
        QTest::newRow("all flags clear") << 0 << 0 << kStartBoxes;
        QTest::newRow("all flags, class 0") << 0 << 63 << all;
        QTest::newRow("all flags, Fighter") << fx::kFighterRow << 63 << allButEnt;
        QTest::newRow("all flags, class 16") << 2 << 63 << all;
        // Equipment numbers at the edges, 0 here and 500 below, do get the entrenchment value; the
        // unit with equipment 300 is held back by its class, 9.
        QTest::newRow("all flags, equip 0") << 3 << 63 << all;
        QTest::newRow("all flags, equip 500") << 4 << 63 << all;
        QTest::newRow("all flags, equip 300 of class 9") << 5 << 63 << allButEnt;
        // With entrenchment as the only flag, Max has nothing to do for a Fighter, so all six
        // boxes keep their start values.
        QTest::newRow("Ent only, Fighter") << fx::kFighterRow << 16 << kStartBoxes;
        QTest::newRow("strength and moves") << 0 << (2 | 32)
                                            << QStringList({"150", "15", "40", "6", "2", "50"});
    }
    void max()
    {
        QFETCH(int, row);
        QFETCH(int, mask);
        QFETCH(QStringList, boxes);
        SetFlags(mask);
        run([&](Player& p) {
            fx::OpenGame(p, game_);
            // Row 0 is already current once a game is open, so only other rows need a selection.
            if (row != 0)
                p.select(IDC_UNITS, row);
            p.sync();
            const auto before = testenv::image(p);
            p.click(IDC_MAX);
            p.sync();
            PCOMPARE(p, MaxBoxes(p), boxes);
            // Max only fills the boxes.
            PCHECK(p, testenv::image(p) == before);
            fx::Exit(p);
        });
    }

    void maxThenSelectionWrites_data()
    {
        QTest::addColumn<QString>("moves");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("moves 50") << "50" << true;
        // Options accepts 255 for moves, the write-back's limit is 254.
        QTest::newRow("moves 255") << "255" << false;
    }
    void maxThenSelectionWrites()
    {
        QFETCH(QString, moves);
        QFETCH(bool, accepted);
        // init() has already filled MaxArr, so this replaces entry 5, moves, for the current row
        // only.
        std::snprintf(MaxArr[5], sizeof MaxArr[5], "%s", qPrintable(moves));
        run([&](Player& p) {
            fx::OpenGame(p, game_);
            const auto before = testenv::image(p);
            p.click(IDC_MAX);
            // Choosing another unit is what writes the boxes back into the record of the unit
            // being left, here unit 0.
            p.select(IDC_UNITS, 2);
            if (accepted) {
                p.sync();
                const int want[6] = {599, 15, 255, 255, 8, 50};
                for (int k = 0; k < 6; ++k)
                    PCOMPARE(p, Field(p, 0, k), want[k]);
                // The boxes now belong to unit 2, which still has its start values: the write-back
                // reached unit 0 alone.
                PCOMPARE(p, MaxBoxes(p), kStartBoxes);
            } else {
                // A refused value undoes the change of unit: the selection is back at 0, the focus
                // is in the moves box and the rejected 255 is still there to be corrected.
                p.expectMessage("Error", "Illegal Value!");
                p.sync();
                PCHECK(p, p.focusId() == IDC_MOVES);
                PCOMPARE(p, p.current(IDC_UNITS), 0);
                PCOMPARE(p, p.text(IDC_MOVES), QString("255"));
                // The other five boxes held valid new values, yet not one byte changed. The
                // write-back is all or nothing: a single bad box keeps the whole record as it was.
                PCHECK(p, testenv::image(p) == before);
            }
            fx::Exit(p);
        });
    }

    void maxAllEntrenchment_data()
    {
        QTest::addColumn<int>("selected");
        QTest::newRow("Fighter selected") << fx::kFighterRow;
        QTest::newRow("class 0 selected") << 0;
    }
    void maxAllEntrenchment()
    {
        QFETCH(int, selected);
        // 16 is bit 4, entrenchment alone.
        SetFlags(16);
        run([&](Player& p) {
            fx::OpenGame(p, game_);
            if (selected != 0)
                p.select(IDC_UNITS, selected);
            // A typed value still pending in the box when Max all is clicked, to see what becomes
            // of it for a unit with and without the entrenchment limit.
            p.type(IDC_ENTRENCHMENT, "5");
            p.click(IDC_MAXALL);
            p.sync();
            for (int row = 0; row < int(AxisUnits().size()); ++row) {
                // Max all decides unit by unit: those that keep entrenchment stay at 2, the rest
                // go to 8, whichever unit is selected. With the Fighter selected, the typed 5 is
                // not stored either.
                PCOMPARE(p, Field(p, row, 4), AxisUnits()[row].keepsEnt ? 2 : 8);
                for (int k : {0, 1, 2, 3, 5})
                    PCOMPARE(p, Field(p, row, k), StartValue(row, k));
            }
            // Max ran afterwards: the Fighter's box keeps what was typed.
            PCOMPARE(p, p.text(IDC_ENTRENCHMENT), QString(AxisUnits()[selected].keepsEnt ? "5" : "8"));
            fx::Exit(p);
        });
    }

    void maxAllStrengthAndExperience()
    {
        SetFlags(1 | 2);
        run([&](Player& p) {
            fx::OpenGame(p, game_);
            p.click(IDC_MAXALL);
            p.sync();
            for (int row = 0; row < int(AxisUnits().size()); ++row) {
                // The deleted unit (strength 0) comes back too.
                PCOMPARE(p, Field(p, row, 1), 15);
                // 599 has to arrive split, 99 in the low byte and 5 in the high one.
                PCOMPARE(p, fx::ImageByte(p, Rec(row) + U_EXPLOW), 99);
                PCOMPARE(p, fx::ImageByte(p, Rec(row) + U_EXPHIGH), 5);
                // Fuel stands for the entries whose flag is clear: neither the records nor, below,
                // the box may change.
                PCOMPARE(p, Field(p, row, 2), StartValue(row, 2));
            }
            PCOMPARE(p, p.text(IDC_EXPERIENCE), QString("599"));
            PCOMPARE(p, p.text(IDC_STRENGTH), QString("15"));
            PCOMPARE(p, p.text(IDC_FUEL), QString("40"));
            fx::Exit(p);
        });
    }

    void maxAllMoves255()
    {
        SetFlags(32);
        // 255 fits the byte but is one above the 254 the write-back accepts, so the two ways of
        // storing a value part here.
        std::snprintf(MaxArr[5], sizeof MaxArr[5], "255");
        run([&](Player& p) {
            fx::OpenGame(p, game_);
            p.click(IDC_MAXALL);
            p.sync();
            // Max all puts the value straight into every record, without the limit check the boxes
            // go through.
            for (int row = 0; row < int(AxisUnits().size()); ++row)
                PCOMPARE(p, Field(p, row, 5), 255);
            PCOMPARE(p, p.text(IDC_MOVES), QString("255"));
            // The same 255 in the box is refused by the write-back.
            p.select(IDC_UNITS, 1);
            p.expectMessage("Error", "Illegal Value!");
            p.sync();
            PCHECK(p, p.focusId() == IDC_MOVES);
            PCOMPARE(p, p.current(IDC_UNITS), 0);
            fx::Exit(p);
        });
    }

    // Only a hand-edited settings file holds such values: Max all stores a
    // field only when its Max value is a number the field can hold.
    void maxAllDamagedValue_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("stored"); // -1: every unit keeps its value
        // Entry 0 is limited to 599, so the next row's 600 is the first value to be turned down.
        QTest::newRow("experience 599") << 0 << "599" << 599;
        QTest::newRow("experience 600") << 0 << "600" << -1;
        QTest::newRow("experience letters") << 0 << "abc" << -1;
        // One more than a byte can hold; storing it cut down would leave 0, which is the strength
        // of a deleted unit.
        QTest::newRow("strength 256") << 1 << "256" << -1;
        QTest::newRow("strength empty") << 1 << "" << -1;
        QTest::newRow("strength letters") << 1 << "x" << -1;
        QTest::newRow("fuel -1") << 2 << "-1" << -1;
        // The whole text has to be a number: the leading 12 is not taken on its own.
        QTest::newRow("ammo digits then letters") << 3 << "12x" << -1;
        QTest::newRow("ammo 123456789") << 3 << "123456789" << -1;
        // A plus sign is accepted and the value is stored as 7.
        QTest::newRow("ent +7") << 4 << "+7" << 7;
        // Zero is a proper value and is stored, unlike an empty text.
        QTest::newRow("moves 0") << 5 << "0" << 0;
    }
    void maxAllDamagedValue()
    {
        QFETCH(int, entry);
        QFETCH(QString, value);
        QFETCH(int, stored);
        // Only the entry under test is switched on, so a damaged value cannot be confused with the
        // effect of another entry.
        SetFlags(1 << entry);
        std::snprintf(MaxArr[entry], sizeof MaxArr[entry], "%s", qPrintable(value));
        run([&](Player& p) {
            fx::OpenGame(p, game_);
            p.click(IDC_MAXALL);
            p.sync();
            for (int row = 0; row < int(AxisUnits().size()); ++row) {
                // Two reasons to keep the old value: the text is refused (stored is -1), or the
                // field is entrenchment and the unit's class holds it. For "+7" that means 2 for
                // such units and 7 for the others.
                const bool keeps = stored < 0 || (entry == 4 && AxisUnits()[row].keepsEnt);
                PCOMPARE(p, Field(p, row, entry), keeps ? StartValue(row, entry) : stored);
            }
            // Max still puts the text into the box as it stands.
            PCOMPARE(p, p.text(IDC_EXPERIENCE + entry), value);
            fx::Exit(p);
        });
    }

    void emptySide()
    {
        // An Axis side without units: the last unit, the only Allied one, goes, and all the others
        // are turned into Allied ones.
        gen::GameOptions g = fx::GameOptions();
        g.units.pop_back(); // the one Allied unit
        for (gen::Unit& u : g.units)
            u.axis = false;
        const QString path = fx::WriteGame(dir_, g, "allies.sv2");
        SetFlags(63);
        run([&](Player& p) {
            fx::OpenGame(p, path);
            PCOMPARE(p, p.count(IDC_UNITS), 0);
            const auto before = testenv::image(p);
            const QStringList boxes = MaxBoxes(p);
            // The same six commands as in guards(), this time with a game loaded but no unit to
            // act on.
            for (int id : {IDC_MAX, IDC_MAXALL, IDC_DELETE, IDC_REPLACE, IDC_INFO, IDC_CHANGE}) {
                p.click(id);
                p.sync();
                PCOMPARE(p, p.caption(), QString("Operation Test - Axis"));
            }
            // With no unit selected, Max must not put its values into the boxes, even with all six
            // flags set.
            PCOMPARE(p, MaxBoxes(p), boxes);
            PCHECK(p, testenv::image(p) == before);
            fx::Exit(p);
        });
    }

    void deleteCommand()
    {
        run([&](Player& p) {
            fx::OpenGame(p, game_);
            p.select(IDC_UNITS, 2);
            p.sync();
            const auto before = testenv::image(p);
            p.click(IDC_DELETE);
            p.sync();
            // Delete only puts 0 into the strength box. Like a typed value it is pending, and the
            // image stays as it was until another unit is selected.
            PCOMPARE(p, p.text(IDC_STRENGTH), QString("0"));
            PCHECK(p, testenv::image(p) == before);
            p.select(IDC_UNITS, 0);
            p.sync();
            PCOMPARE(p, fx::ImageByte(p, Rec(2) + U_STRENGTH), 0);
            // A deleted unit keeps its row and its name in the list; strength 0 is the only mark.
            PCOMPARE(p, p.count(IDC_UNITS), int(AxisUnits().size()));
            PCOMPARE(p, p.item(IDC_UNITS, 2), QString("5 Glider"));
            fx::Exit(p);
        });
    }

    void replace_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("radio");
        QTest::addColumn<QString>("pick");   // the last list item of that name
        QTest::addColumn<QString>("newName");
        QTest::addColumn<int>("equip");
        // Two entries share this name. The test picks the later one in the list, but the number
        // stored is that of the earlier. Equipment numbers are one above the catalogue index,
        // hence the + 1.
        QTest::newRow("duplicated name") << "12 Old Name" << int(IDC_TANK) << "Twin Tank" << "12 Twin Tank"
                                         << fx::kTwinA + 1;
        // What stands before the first blank is kept, blank included, and the rest is replaced: "1
        // 2 3" becomes "1 Rifle Squad", not "1 2 Rifle Squad".
        QTest::newRow("several blanks") << "1 2 3" << int(IDC_INFANTRY) << "Rifle Squad" << "1 Rifle Squad" << 1;
        // With the blank in front, the kept part is the blank alone.
        QTest::newRow("leading blank") << " Lead" << int(IDC_INFANTRY) << "Rifle Squad" << " Rifle Squad" << 1;
        // Without a blank there is no prefix to keep, and the new name replaces the old one
        // entirely.
        QTest::newRow("no blank") << "Panzer" << int(IDC_SHOW_ALL) << "Hawk Fighter" << "Hawk Fighter"
                                  << fx::kFighter + 1;
        QTest::newRow("no blank, 19 characters") << "Panzer" << int(IDC_RECON) << fx::kLongName << fx::kLongName
                                                 << fx::kLong + 1;
        // Names are cut at 19 characters, prefix included: "12 " takes three, which leaves sixteen
        // for the new name.
        QTest::newRow("longer than 19") << "12 Old" << int(IDC_RECON) << fx::kLongName << "12 Long Range Recon"
                                        << fx::kLong + 1;
        // The prefix with its blank already takes 18 characters, so a single letter of the new
        // name fits.
        QTest::newRow("blank near the end") << "12345678901234567 x" << int(IDC_INFANTRY) << "Rifle Squad"
                                            << "12345678901234567 R" << 1;
    }
    void replace()
    {
        QFETCH(QString, unit);
        QFETCH(int, radio);
        QFETCH(QString, pick);
        QFETCH(QString, newName);
        QFETCH(int, equip);
        gen::GameOptions g = fx::GameOptions();
        g.units.clear();
        const std::string names[3] = {"1 First", unit.toStdString(), "9 Last"};
        // Slots with gaps between them: list row 1 is slot 5 of the file, so code that mixed up
        // row and slot would change the wrong record.
        const int slotOf[3] = {0, 5, 9};
        for (int i = 0; i < 3; ++i) {
            gen::Unit u;
            u.slot = slotOf[i];
            u.name = names[i];
            u.equip = 3;
            g.units.push_back(u);
        }
        const QString path = fx::WriteGame(dir_, g, "replace.sv1");
        const uint32_t rec = gen::AxisRecord(fx::kGameSize, 5);
        run([&](Player& p) {
            fx::OpenGame(p, path);
            p.select(IDC_UNITS, 1);
            // Typed before Replace and not yet written, to find out whether Replace stores it,
            // drops it or leaves it pending.
            p.type(IDC_EXPERIENCE, "77");
            p.click(radio);
            p.sync();
            // The last match, which matters for names that appear twice in the list.
            const int row = p.items(IDC_REPLACEMENTS).lastIndexOf(pick);
            PCHECK(p, row >= 0);
            p.select(IDC_REPLACEMENTS, row);
            p.sync();
            const auto before = testenv::image(p);
            p.click(IDC_REPLACE);
            p.sync();
            const auto after = testenv::image(p);
            // The name field takes the new name and its zero; equip the
            // lower entry's index; nothing else of the image changes.
            const QByteArray want = newName.toLatin1();
            // Every byte of the image is checked. The name may change up to and including its
            // closing zero, so what lies behind that zero must stay as it was. Equipment is two
            // bytes, low one first: 300 would be 44 and 1. The high byte is covered by the
            // comparison at the low one, so the last branch leaves it out.
            for (uint32_t i = 0; i < after.size(); ++i) {
                if (i >= rec && i <= rec + uint32_t(want.size()))
                    PCOMPARE(p, int(after[i]), i - rec < uint32_t(want.size()) ? int(uint8_t(want[i - rec])) : 0);
                else if (i == rec + U_EQUIP)
                    PCOMPARE(p, after[i] | (after[i + 1] << 8), equip);
                else if (i != rec + U_EQUIP + 1 && after[i] != before[i])
                    p.fail(QString("byte %1 changed").arg(i));
            }
            PCOMPARE(p, p.count(IDC_UNITS), 3);
            PCOMPARE(p, p.item(IDC_UNITS, 1), newName);
            // The list entry was renamed in place: same row, same selection, and the focus back on
            // the unit list.
            PCOMPARE(p, p.current(IDC_UNITS), 1);
            PCHECK(p, p.focusId() == IDC_UNITS);
            PCOMPARE(p, p.current(IDC_REPLACEMENTS), row);
            // The typed value is still pending, for the same unit.
            PCOMPARE(p, p.text(IDC_EXPERIENCE), QString("77"));
            // Leaving the unit now stores the typed 77, as 77 in the low byte and 0 in the high
            // one.
            p.select(IDC_UNITS, 0);
            p.sync();
            PCOMPARE(p, fx::ImageByte(p, rec + U_EXPLOW), 77);
            PCOMPARE(p, fx::ImageByte(p, rec + U_EXPHIGH), 0);
            fx::Exit(p);
        });
    }

    void replaceClicks()
    {
        run([&](Player& p) {
            fx::OpenGame(p, game_);
            p.click(IDC_TANK);
            p.sync();
            // The fills of Load and of the class switch are shown.
            PCHECK(p, p.redraws(IDC_UNITS) && p.redraws(IDC_REPLACEMENTS));
            const int row = p.items(IDC_REPLACEMENTS).lastIndexOf("Twin Tank");
            const auto before = testenv::image(p);
            // A single click only selects in the Replace list; the double click further down is
            // what carries out the replacement.
            p.select(IDC_REPLACEMENTS, row);
            p.sync();
            PCHECK(p, testenv::image(p) == before);
            PCOMPARE(p, p.item(IDC_UNITS, 0), QString("12 Old Name"));
            p.doubleClick(IDC_REPLACEMENTS, row);
            p.sync();
            // The change has to show in three places: the equipment number, the list entry and the
            // name stored in the record.
            PCOMPARE(p, fx::ImageWord(p, Rec(0) + U_EQUIP), fx::kTwinA + 1);
            PCOMPARE(p, p.item(IDC_UNITS, 0), QString("12 Twin Tank"));
            PCOMPARE(p, fx::UnitName(p, 0), QString("12 Twin Tank"));
            fx::Exit(p);
        });
    }

    void replaceNothing_data()
    {
        QTest::addColumn<bool>("emptyList");
        QTest::newRow("empty Replace list") << true;
        QTest::newRow("name no longer in the catalogue") << false;
    }
    void replaceNothing()
    {
        QFETCH(bool, emptyList);
        gen::EqpOptions renamed = fx::CatalogueOptions();
        // The entry keeps its place in the catalogue and changes only its name, so a lookup by the
        // old name finds nothing.
        renamed.overrides[fx::kRifle].second.name = "Other Squad";
        const QString other = fx::WriteCatalogue(dir_, renamed, "OTHER.EQP");
        run([&](Player& p) {
            fx::OpenGame(p, game_);
            if (emptyList) {
                // The class radio ids run on from IDC_INFANTRY, so adding a class number gives its
                // button. This class has no entries, which empties the list.
                p.click(IDC_INFANTRY + fx::kNoClass);
                p.sync();
                PCOMPARE(p, p.count(IDC_REPLACEMENTS), 0);
            } else {
                PCOMPARE(p, p.item(IDC_REPLACEMENTS, 0), QString("Rifle Squad"));
                // The catalogue changes under a list that is already filled: it still shows "Rifle
                // Squad", which no entry bears any more.
                p.onGui([&] { LoadEQP(other.toLocal8Bit().constData()); });
            }
            const auto before = testenv::image(p);
            p.click(IDC_REPLACE);
            p.sync();
            PCHECK(p, testenv::image(p) == before);
            PCOMPARE(p, p.item(IDC_UNITS, 0), QString("12 Old Name"));
            fx::Exit(p);
        });
    }

    void classRadio_data()
    {
        QTest::addColumn<int>("id");
        for (int id = IDC_INFANTRY; id <= IDC_SHOW_ALL; ++id)
            QTest::newRow(qPrintable(QString::number(id))) << id;
    }
    void classRadio()
    {
        QFETCH(int, id);
        QStringList want;
        // The expected list is built from the catalogue arrays in index order, so the order of the
        // entries is tested as well as the choice.
        for (int e = 0; e < kEqpCount; ++e)
            if (id == IDC_SHOW_ALL || eqpClass[e] == id - IDC_INFANTRY)
                want << QString::fromLatin1(eqpStr[e]);
        run([&](Player& p) {
            // No game is opened: the class radios fill the Replace list from the catalogue alone.
            p.waitDialog("Axis");
            p.click(id);
            p.sync();
            PCOMPARE(p, p.items(IDC_REPLACEMENTS), want);
            // A filled list has its first entry selected; a class without entries leaves no
            // selection, which is -1.
            PCOMPARE(p, p.current(IDC_REPLACEMENTS), want.isEmpty() ? -1 : 0);
            fx::Exit(p);
        });
        if (id == IDC_SHOW_ALL)
            QCOMPARE(want.size(), kEqpCount);
    }

    void replacedClassCountsForMax()
    {
        SetFlags(63);
        run([&](Player& p) {
            fx::OpenGame(p, game_);
            // Unit 0 starts in a class whose entrenchment Max raises to 8. After it becomes a
            // Fighter, Max must go by the new class and leave the box at 2.
            p.click(IDC_FIGHTER);
            p.sync();
            p.select(IDC_REPLACEMENTS, p.items(IDC_REPLACEMENTS).indexOf("Hawk Fighter"));
            p.click(IDC_REPLACE);
            p.sync();
            p.click(IDC_MAX);
            p.sync();
            PCOMPARE(p, MaxBoxes(p), QStringList({"599", "15", "255", "255", "2", "50"}));
            fx::Exit(p);
        });
    }
};

// Creates the QApplication the dialogs need and runs the private slots; the functions ending in
// _data only supply rows to the tests they are named after.
QTEST_MAIN(TestCommands)
#include "test_commands.moc"
