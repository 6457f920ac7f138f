// The main editor dialog played through its widgets: loading, showing,
// selecting with the limit test, the guards, and leaving with or without
// unsaved changes.
#include <QtTest>
#include <sys/stat.h>

#include "mainfixture.h"

using mf::Axis;
using mf::Allies;

// Each test hands a script to mf::RunEditor, which plays it against the dialog and returns an
// error text, empty on success. The checks within the script are the P macros; the QVERIFY2 after
// it turns the text into a test failure.
class TestEditor : public QObject {
    Q_OBJECT

private slots:
    void opensEmpty()
    {
        mf::Fresh();
        const QString err = mf::RunEditor([](Player& p) {
            p.waitDialog("Axis");
            // The button names the side it leads to, not the one shown; the caption carries the
            // current side.
            PCOMPARE(p, p.text(IDC_SIDE), QString("Allies >>"));
            PCOMPARE(p, p.count(IDC_UNITS), 0);
            PCOMPARE(p, p.focusId(), IDC_PRESTIGE);
            PCHECK(p, p.checked(IDC_INFANTRY));
            // The Replace list holds the catalogue's class 0 (Infantry) names.
            PCOMPARE(p, p.item(IDC_REPLACEMENTS, 0), mf::CatalogueName(FirstOfClass(0)));
            // Nothing was loaded or changed, so Exit closes without a question; an unexpected
            // message would keep waitClosed waiting.
            p.click(IDOK);
            p.waitClosed();
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }

    // Before any Load these commands have nothing to work on: no message,
    // no dialog, no change.
    void guardsBeforeLoad_data()
    {
        QTest::addColumn<int>("id");
        // The row is named after the control number, so a failure tells which command misbehaved.
        for (int id : {IDC_SAVE, IDC_SIDE, IDC_MAX, IDC_MAXALL, IDC_DELETE, IDC_INFO, IDC_CHANGE, IDC_REPLACE})
            QTest::newRow(qPrintable(QString::number(id))) << id;
    }
    void guardsBeforeLoad()
    {
        QFETCH(int, id);
        mf::Fresh();
        const QString err = mf::RunEditor([id](Player& p) {
            p.waitDialog("Axis");
            // A typed text makes an unwanted refresh visible: a command that filled or cleared the
            // boxes would lose the 42.
            p.type(IDC_EXPERIENCE, "42");
            p.click(id);
            p.sync();
            PCOMPARE(p, p.caption(), QString("Axis"));
            PCOMPARE(p, p.count(IDC_UNITS), 0);
            PCOMPARE(p, p.text(IDC_EXPERIENCE), QString("42"));
            PCOMPARE(p, p.text(IDC_STRENGTH), QString(""));
            PCOMPARE(p, p.text(IDC_SIDE), QString("Allies >>"));
            // DStr is the pointer to the loaded game image; null shows that the command did not
            // create one.
            PCHECK(p, mf::OnGui(p, [] { return DStr; }) == nullptr);
            // The typed 42 does not count as unsaved while no game is loaded, so Exit goes through
            // without asking.
            p.click(IDOK);
            p.waitClosed();
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }

    // The walk-through: 200 typed into Experience reaches the record as the
    // two bytes 0 and 2 when another unit is selected, and Save changes only those.
    void typicalEdit()
    {
        const mf::World w = mf::Fresh();
        const std::vector<uint8_t> before = testenv::readFile(w.game);
        // Offset of the first Axis unit's record, used below as an index both into the image in
        // memory and into the file.
        const uint32_t rec0 = mf::Rec(Axis(0));
        const QString err = mf::RunEditor([&](Player& p) {
            p.waitDialog("Axis");
            mf::Load(p, w.game);
            PCOMPARE(p, p.items(IDC_UNITS), QStringList({"1 Grenadiers", "2 Panzer", "3 Scouts"}));
            PCOMPARE(p, p.current(IDC_UNITS), 0);
            PCOMPARE(p, mf::Shown(p), mf::Boxes(Axis(0)));
            PCOMPARE(p, p.text(IDC_PRESTIGE), QString("1200"));
            PCOMPARE(p, p.text(IDC_TRANSPORT), QString(""));
            PCOMPARE(p, p.text(IDC_SIDE), QString("Allies >>"));

            p.type(IDC_EXPERIENCE, "200");
            // Changing the selection is what stores the boxes: the old unit's texts go into its
            // record before the new unit is shown.
            p.select(IDC_UNITS, 1);
            PCOMPARE(p, mf::Shown(p), mf::Boxes(Axis(1)));
            PCOMPARE(p, p.text(IDC_TRANSPORT), mf::CatalogueName(mf::kTransportEntry));
            const std::vector<uint8_t> image = testenv::image(p);
            // A plain binary split would give 200 and 0. The pair 0 and 2 fits a high byte that
            // counts hundreds: 2 * 100 + 0.
            PCOMPARE(p, int(image[rec0 + U_EXPLOW]), 0);
            PCOMPARE(p, int(image[rec0 + U_EXPHIGH]), 2);
            // Both offsets are expected to differ, so the fixture's unit must not already hold 0
            // in the low or 2 in the high byte. Any other offset would mean that storing the boxes
            // disturbed bytes the user did not edit.
            PCOMPARE(p, mf::Hex(mf::Differences(before, image)),
                     mf::Hex({rec0 + U_EXPLOW, rec0 + U_EXPHIGH}));

            p.click(IDC_SAVE);
            p.sync();
            PCOMPARE(p, p.caption(), QString("Operation Test - Axis"));
            // Save has written the change, so Exit asks nothing.
            p.click(IDOK);
            p.waitClosed();
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        const std::vector<uint8_t> after = testenv::readFile(w.game);
        QCOMPARE(after.size(), before.size());
        QCOMPARE(mf::Hex(mf::Differences(before, after)), mf::Hex({rec0 + U_EXPLOW, rec0 + U_EXPHIGH}));
    }

    // A box outside its limit stops the selection change: the message, the
    // focus on that box, the old unit selected again, the text kept and
    // nothing stored. Scenario 1 gives X at most 18 and Y at most 16.
    void selectionTestsBoxes_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("passes");
        // The rows come in pairs at the edge where it matters: 254 passes and 255 does not, 599
        // and 600, and for X 18 and 19.
        QTest::newRow("move 255") << int(IDC_MOVES) << "255" << false;
        QTest::newRow("move 254") << int(IDC_MOVES) << "254" << true;
        QTest::newRow("experience 600") << int(IDC_EXPERIENCE) << "600" << false;
        QTest::newRow("experience 599") << int(IDC_EXPERIENCE) << "599" << true;
        QTest::newRow("strength negative") << int(IDC_STRENGTH) << "-1" << false;
        QTest::newRow("fuel 256") << int(IDC_FUEL) << "256" << false;
        // Coordinates start at 1, so 0 is refused although it is not negative. Letters are refused
        // as well, not stored as some number.
        QTest::newRow("x 0") << int(IDC_XCOORD) << "0" << false;
        QTest::newRow("x letters") << int(IDC_XCOORD) << "abc" << false;
        QTest::newRow("x map edge") << int(IDC_XCOORD) << "18" << true;
        QTest::newRow("x off map") << int(IDC_XCOORD) << "19" << false;
        QTest::newRow("y off map") << int(IDC_YCOORD) << "17" << false;
    }
    void selectionTestsBoxes()
    {
        QFETCH(int, box);
        QFETCH(QString, text);
        QFETCH(bool, passes);
        const mf::World w = mf::Fresh();
        const std::vector<uint8_t> before = testenv::readFile(w.game);
        const QString err = mf::RunEditor([&](Player& p) {
            p.waitDialog("Axis");
            mf::Load(p, w.game);
            p.type(box, text);
            // The test of the boxes runs on this selection change, not while typing.
            p.select(IDC_UNITS, 2);
            if (passes) {
                PCOMPARE(p, p.current(IDC_UNITS), 2);
                PCOMPARE(p, mf::Shown(p), mf::Boxes(Axis(2)));
                // Leaving the unit has stored the value, so the image now differs from the file as
                // it was read.
                PCHECK(p, testenv::image(p) != before);
                // Going back reads the box from the record again, so the text compared next has
                // made the whole trip through the image.
                p.select(IDC_UNITS, 0);
                PCOMPARE(p, p.text(box), text);
            } else {
                const Player::Message m = p.waitMessage();
                PCOMPARE(p, m.caption, QString("Error"));
                PCOMPARE(p, m.text, QString("Illegal Value!"));
                PCHECK(p, m.exclamation);
                PCOMPARE(p, m.buttons, QStringList({"OK"}));
                p.answer("OK");
                // The focus goes to the offending box so the user can correct it, and the list
                // must return to the old unit; otherwise the boxes would show one unit while the
                // list marks another.
                PCOMPARE(p, p.focusId(), box);
                PCOMPARE(p, p.current(IDC_UNITS), 0);
                PCOMPARE(p, p.text(box), text);
                PCHECK(p, testenv::image(p) == before);
            }
            if (passes) {
                // The stored value is an unsaved change.
                p.click(IDOK);
                p.waitMessage();
                // Yes drops the stored value, which is why the file is expected unchanged at the
                // end in this case too.
                p.answer("Yes");
            } else {
                // Typing the original text back leaves nothing unsaved, so Exit closes without a
                // question. The index relies on the box identifiers being consecutive from
                // IDC_EXPERIENCE, in the same order as mf::Boxes lists the texts.
                p.type(box, mf::Boxes(Axis(0))[box - IDC_EXPERIENCE]);
                p.click(IDOK);
            }
            p.waitClosed();
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QVERIFY(testenv::readFile(w.game) == before);
    }

    // Load keeps the side that is shown: with Allies up, the new game's
    // Allies are listed.
    void loadKeepsSide()
    {
        const mf::World w = mf::Fresh();
        gen::GameOptions other = mf::Game(9);
        other.title = "Second Front";
        other.alliesPrestige = 4321;
        // The prefix makes the two games' lists differ, so a list left over from the first game
        // cannot pass for the second one's.
        for (gen::Unit& u : other.units)
            u.name = (u.axis ? "Ax " : "Al ") + u.name;
        const QString second = testenv::writeFile(w.dir, "second.sv2", gen::MakeGame(other));
        const QString err = mf::RunEditor([&](Player& p) {
            p.waitDialog("Axis");
            mf::Load(p, w.game);
            p.click(IDC_SIDE);
            p.waitDialog("Operation Test - Allies");
            PCOMPARE(p, p.text(IDC_SIDE), QString("Axis >>"));
            // Moved off the first row, so that the row 0 expected after the second Load shows a
            // real reset.
            p.select(IDC_UNITS, 1);
            mf::Load(p, second, "Second Front - Allies");
            PCOMPARE(p, p.items(IDC_UNITS), QStringList({"Al 1 Rifles", "Al 2 Guns"}));
            PCOMPARE(p, p.current(IDC_UNITS), 0);
            PCOMPARE(p, mf::Shown(p), mf::Boxes(Allies(0)));
            PCOMPARE(p, p.text(IDC_PRESTIGE), QString("4321"));
            PCOMPARE(p, p.text(IDC_SIDE), QString("Axis >>"));
            p.click(IDOK);
            p.waitClosed();
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }

    // Box IDC_TRANSPORT names the transport; a word of 0, or above the 424
    // entries, shows nothing; without the catalogue the box is never written.
    void transportBox_data()
    {
        QTest::addColumn<bool>("axis");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("catalogue");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << true << 0 << true << "";
        QTest::newRow("entry 2") << true << 1 << true << mf::CatalogueName(2);
        QTest::newRow("above 424") << true << 2 << true << "";
        // Entries count from 0, so the last of the 424 is 423.
        QTest::newRow("last entry") << false << 0 << true << mf::CatalogueName(423);
        QTest::newRow("no catalogue") << true << 1 << false << "";
    }
    void transportBox()
    {
        QFETCH(bool, axis);
        QFETCH(int, row);
        QFETCH(bool, catalogue);
        QFETCH(QString, shown);
        const mf::World w = mf::Fresh();
        // EQP says whether the catalogue is there. It is set before the dialog runs, since the box
        // is filled while units are being shown.
        EQP = catalogue ? 1 : 0;
        const QString err = mf::RunEditor([&](Player& p) {
            p.waitDialog("Axis");
            mf::Load(p, w.game);
            // The dialog starts with the Axis, so an Allied row can be selected only after the
            // switch.
            if (!axis) {
                p.click(IDC_SIDE);
                p.waitDialog("Operation Test - Allies");
            }
            p.select(IDC_UNITS, row);
            PCOMPARE(p, p.text(IDC_TRANSPORT), shown);
            // The other boxes have to be right whether or not a transport name can be shown.
            PCOMPARE(p, mf::Shown(p), mf::Boxes(axis ? Axis(row) : Allies(row)));
            p.click(IDOK);
            p.waitClosed();
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }

    // Enter outside a button is Exit: with nothing unsaved it ends the
    // dialog at once and releases the image.
    void enterEnds_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<int>("box");
        QTest::newRow("before load") << false << int(IDC_PRESTIGE);
        QTest::newRow("experience") << true << int(IDC_EXPERIENCE);
        QTest::newRow("prestige") << true << int(IDC_PRESTIGE);
    }
    void enterEnds()
    {
        QFETCH(bool, loaded);
        QFETCH(int, box);
        const mf::World w = mf::Fresh();
        const QString err = mf::RunEditor([&](Player& p) {
            p.waitDialog("Axis");
            if (loaded)
                mf::Load(p, w.game);
            // The focus has to be on a text box: on a button, Enter would press that button
            // instead of leaving.
            p.focus(box);
            p.key(Qt::Key_Return);
            p.waitClosed();
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        // Checked after the dialog has ended. In the row without a Load the pointer was never set,
        // so the loaded rows are the ones that prove the release.
        QVERIFY(DStr == nullptr);
    }

    // Exit (button or Enter) and Load ask before dropping changes no Save
    // wrote; No keeps everything, Yes goes on. Nothing unsaved: no question.
    void unsavedChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("asks");
        const QStringList changes = {"none", "typed", "prestige", "stored", "saved"};
        // Three commands times five kinds of change give 15 rows; nine of them ask.
        for (const QString command : {"exit", "enter", "load"}) {
            for (const QString& change : changes) {
                const bool asks = change != "none" && change != "saved";
                QTest::newRow(qPrintable(command + " " + change)) << change << command << asks;
            }
        }
    }
    void unsavedChanges()
    {
        QFETCH(QString, change);
        QFETCH(QString, command);
        QFETCH(bool, asks);
        const mf::World w = mf::Fresh();
        gen::GameOptions other = mf::Game(3);
        other.title = "Other";
        const QString second = testenv::writeFile(w.dir, "other.sv1", gen::MakeGame(other));
        const std::vector<uint8_t> before = testenv::readFile(w.game);
        const QString err = mf::RunEditor([&](Player& p) {
            p.waitDialog("Axis");
            mf::Load(p, w.game);
            // For "typed" the 99 stays in the box only and has not reached the image; that must
            // already count as unsaved.
            if (change == "typed" || change == "stored" || change == "saved")
                p.type(IDC_STRENGTH, "99");
            if (change == "prestige")
                p.type(IDC_PRESTIGE, "5");
            // Selecting another unit and coming back moves the 99 into the record. The boxes then
            // agree with the image again, and only the image still differs from the file.
            if (change == "stored") {
                p.select(IDC_UNITS, 1);
                p.select(IDC_UNITS, 0);
                PCOMPARE(p, p.text(IDC_STRENGTH), QString("99"));
            }
            // Save is clicked while the 99 is only in the box. The file is expected to change at
            // the end, so Save has to take the boxes along.
            if (change == "saved")
                p.click(IDC_SAVE);
            // Taken after the change, as this is the state that answering No has to bring back.
            const QStringList shown = mf::Shown(p);
            const QString prestige = p.text(IDC_PRESTIGE);
            // Run twice when a question comes: answered No first, then Yes.
            auto runCommand = [&] {
                if (command == "exit") {
                    p.click(IDOK);
                } else if (command == "enter") {
                    p.focus(IDC_FUEL);
                    p.key(Qt::Key_Return);
                } else {
                    p.click(IDC_LOAD);
                }
            };
            if (asks) {
                runCommand();
                const Player::Message m = p.waitMessage();
                PCOMPARE(p, m.caption, QString("Note"));
                PCHECK(p, m.text.contains(w.game));
                PCHECK(p, m.exclamation);
                PCOMPARE(p, m.buttons.size(), 2);
                PCHECK(p, m.buttons.contains("Yes") && m.buttons.contains("No"));
                // With No as the default, a hasty Enter keeps the work.
                PCOMPARE(p, m.defaultButton, QString("No"));
                p.answer("No");
                // Back to editing: no chooser, nothing dropped.
                PCOMPARE(p, p.caption(), QString("Operation Test - Axis"));
                PCOMPARE(p, mf::Shown(p), shown);
                PCOMPARE(p, p.text(IDC_PRESTIGE), prestige);
                PCHECK(p, mf::OnGui(p, [] { return DStr; }) != nullptr);
                // The question has to come again: No must not clear the mark that something is
                // unsaved.
                runCommand();
                p.waitMessage();
                p.answer("Yes");
            } else {
                runCommand();
            }
            // The file chooser opens only once the question, if there was one, is answered with
            // Yes.
            if (command == "load") {
                p.choose(second);
                p.waitDialog("Other - Axis");
                // 1200 and the fixture's strength show that neither the typed 5 nor the 99 was
                // carried over into the new game.
                PCOMPARE(p, p.text(IDC_PRESTIGE), QString("1200"));
                PCOMPARE(p, p.text(IDC_STRENGTH), QString::number(Axis(0).strength));
                // A game just loaded has no changes, so this Exit closes without asking, even
                // though the previous game had some.
                p.click(IDOK);
            }
            p.waitClosed();
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        // Only Save writes the file.
        QCOMPARE(testenv::readFile(w.game) == before, change != "saved");
    }

    // A refused Load names the file and the reason; the game, side,
    // selection and boxes stay. A cancelled chooser shows nothing.
    void refusedLoad_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("error");
        QTest::newRow("read-only") << "readonly" << int(FileError::ReadOnly);
        QTest::newRow("too short") << "short" << int(FileError::TooShort);
        QTest::newRow("too long") << "long" << int(FileError::TooLong);
        // The error is not looked at in this row, because a cancelled chooser brings no message.
        QTest::newRow("cancelled") << "cancel" << int(FileError::None);
    }
    void refusedLoad()
    {
        QFETCH(QString, kind);
        QFETCH(int, error);
        const mf::World w = mf::Fresh();
        gen::GameOptions bad = mf::Game(5);
        bad.title = "Bad";
        // One size below and one above what is accepted; the read-only and cancelled rows use the
        // regular size, so size cannot be the reason there.
        bad.size = kind == "short" ? 24004 : kind == "long" ? 65536 : mf::kSize;
        const QString badPath = testenv::writeFile(w.dir, "bad.sv3", gen::MakeGame(bad));
        if (kind == "readonly")
            ::chmod(qPrintable(badPath), 0444);
        const QString err = mf::RunEditor([&](Player& p) {
            p.waitDialog("Axis");
            mf::Load(p, w.game);
            // Side, row and fuel are all moved off what a fresh Load shows, so a reset of any of
            // them would be noticed.
            p.click(IDC_SIDE);
            p.waitDialog("Operation Test - Allies");
            p.select(IDC_UNITS, 1);
            p.type(IDC_FUEL, "77");
            p.click(IDC_LOAD);
            p.waitMessage();
            // Yes only lets the chooser open. The typed 77 must survive it, since the old game may
            // be dropped only when the new one has been accepted.
            p.answer("Yes");
            if (kind == "cancel") {
                p.cancelChooser();
            } else {
                p.choose(badPath);
                const Player::Message m = p.waitMessage();
                PCOMPARE(p, m.caption, QString("Error"));
                PCHECK(p, m.text.contains(badPath));
                PCHECK(p, m.text.contains(FileErrorText(FileError(error))));
                PCHECK(p, m.exclamation);
                p.answer("OK");
            }
            p.sync();
            PCOMPARE(p, p.caption(), QString("Operation Test - Allies"));
            PCOMPARE(p, p.items(IDC_UNITS), QStringList({"1 Rifles", "2 Guns"}));
            PCOMPARE(p, p.current(IDC_UNITS), 1);
            QStringList expected = mf::Boxes(Allies(1));
            // Index 2 is the fuel box in the order of mf::Boxes; the typed text stands there in
            // place of the record's value.
            expected[2] = "77";
            PCOMPARE(p, mf::Shown(p), expected);
            // The name must still be the first game's; otherwise a later Save would write the old
            // image to the refused file's path.
            PCOMPARE(p, mf::OnGui(p, [] { return QString(szFileName); }), w.game);
            p.click(IDOK);
            // The change still counts as unsaved after the refused Load, although its question was
            // answered with Yes.
            p.waitMessage();
            p.answer("Yes");
            p.waitClosed();
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }

private:
    // Index of the first named record of the class, in the catalogue made with default options;
    // records with an empty name are passed over. The result is -1 if the class has none, so a
    // caller has to pick a class that occurs.
    static int FirstOfClass(int cls)
    {
        const std::vector<gen::EqpRecord> recs = gen::MakeEqpRecords(gen::EqpOptions{});
        for (size_t i = 0; i < recs.size(); ++i) {
            if (recs[i].classCode == cls && !recs[i].name.empty())
                return static_cast<int>(i);
        }
        return -1;
    }
};

// Creates the application object that widgets need, unlike the settings test, which does without
// one.
QTEST_MAIN(TestEditor)
#include "test_editor.moc"
