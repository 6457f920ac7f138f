// Save and the side switch played through the main dialog: the box test,
// the position check of every listed unit, the prestige, failed saves and a
// file that another program changed after Load.
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "mainfixture.h"

using mf::Allies;
using mf::Axis;

namespace {

// Another program writes the file: same length, other bytes.
void Overwrite(const QString& path, uint32_t offset, uint8_t value)
{
    std::vector<uint8_t> bytes = testenv::readFile(path);
    bytes[offset] = value;
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

// Opens the disk-change question and checks it.
void ExpectChangedQuestion(Player& p, const QString& path)
{
    const Player::Message m = p.waitMessage();
    PCOMPARE(p, m.caption, QString("Note"));
    PCHECK(p, m.text.contains(path));
    PCHECK(p, m.text.contains("changed on disk"));
    PCHECK(p, m.exclamation);
    PCOMPARE(p, m.defaultButton, QString("No"));
    PCHECK(p, m.buttons.contains("Yes") && m.buttons.contains("No"));
}

} // namespace

class TestSave : public QObject {
    Q_OBJECT

private slots:
    // A box outside its limit stops Save before anything is stored.
    void saveTestsBoxes_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("text");
        QTest::newRow("experience 600") << int(IDC_EXPERIENCE) << "600";
        QTest::newRow("prestige 65536") << int(IDC_PRESTIGE) << "65536";
        QTest::newRow("y 0") << int(IDC_YCOORD) << "0";
    }
    void saveTestsBoxes()
    {
        QFETCH(int, box);
        QFETCH(QString, text);
        const mf::World w = mf::Fresh();
        const std::vector<uint8_t> before = testenv::readFile(w.game);
        const QString err = mf::RunEditor([&](Player& p) {
            p.waitDialog("Axis");
            mf::Load(p, w.game);
            p.type(IDC_STRENGTH, "11");
            p.type(box, text);
            p.click(IDC_SAVE);
            p.expectMessage("Error", "Illegal Value!");
            PCOMPARE(p, p.focusId(), box);
            PCOMPARE(p, p.text(box), text);
            PCHECK(p, testenv::image(p) == before);
            p.click(IDOK);
            p.waitMessage();
            p.answer("Yes");
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QVERIFY(testenv::readFile(w.game) == before);
    }

    // Every listed unit of strength above 0 must stand on the map (18 by 16
    // here), also those never selected: the last failing one in the list is
    // reported and becomes the selected unit.
    void positionCheck_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("x1");
        QTest::addColumn<int>("y2");
        QTest::addColumn<int>("strength2");
        QTest::addColumn<int>("failRow");
        QTest::addColumn<int>("failBox");
        // x of 130 is negative as a signed byte: it fails whatever the map.
        QTest::newRow("save: two off, later reported") << int(IDC_SAVE) << 130 << 20 << 8 << 2 << int(IDC_YCOORD);
        QTest::newRow("switch: two off, later reported") << int(IDC_SIDE) << 130 << 20 << 8 << 2 << int(IDC_YCOORD);
        QTest::newRow("save: x 130") << int(IDC_SAVE) << 130 << 12 << 8 << 1 << int(IDC_XCOORD);
        QTest::newRow("switch: x 130") << int(IDC_SIDE) << 130 << 12 << 8 << 1 << int(IDC_XCOORD);
        QTest::newRow("save: strength 0 skipped") << int(IDC_SAVE) << 7 << 200 << 0 << -1 << 0;
        QTest::newRow("save: x 0 passes") << int(IDC_SAVE) << 0 << 12 << 8 << -1 << 0;
        QTest::newRow("switch: y at edge") << int(IDC_SIDE) << 7 << 16 << 8 << -1 << 0;
    }
    void positionCheck()
    {
        QFETCH(int, command);
        QFETCH(int, x1);
        QFETCH(int, y2);
        QFETCH(int, strength2);
        QFETCH(int, failRow);
        QFETCH(int, failBox);
        gen::GameOptions g = mf::Game();
        g.units[1].x = static_cast<uint8_t>(x1);
        g.units[2].y = static_cast<uint8_t>(y2);
        g.units[2].strength = static_cast<uint8_t>(strength2);
        const mf::World w = mf::Fresh(g);
        const std::vector<uint8_t> before = testenv::readFile(w.game);
        const uint32_t fuel = mf::Rec(Axis(0)) + U_FUEL;
        const bool written = failRow < 0 && command == IDC_SAVE;
        const QString err = mf::RunEditor([&](Player& p) {
            p.waitDialog("Axis");
            mf::Load(p, w.game);
            p.type(IDC_FUEL, "33");
            p.click(command);
            if (failRow < 0) {
                p.waitDialog(command == IDC_SIDE ? "Operation Test - Allies" : "Operation Test - Axis");
            } else {
                p.expectMessage("Error", "Illegal Value!\n");
                PCOMPARE(p, p.caption(), QString("Operation Test - Axis"));
                PCOMPARE(p, p.focusId(), failBox);
                PCOMPARE(p, p.current(IDC_UNITS), failRow);
                QStringList shown = mf::Boxes(Axis(failRow));
                if (failRow == 1)
                    shown[6] = QString::number(x1);
                else
                    shown[7] = QString::number(y2);
                PCOMPARE(p, mf::Shown(p), shown);
                // The write-back before the check stays in the image.
                PCOMPARE(p, int(testenv::image(p)[fuel]), 33);
                // A failing selection change now goes back to the reported
                // unit, not to the one selected before.
                p.type(IDC_MOVES, "255");
                p.select(IDC_UNITS, 0);
                p.expectMessage("Error", "Illegal Value!");
                PCOMPARE(p, p.current(IDC_UNITS), failRow);
                // Mended there, the values go into the reported unit's record.
                p.type(IDC_MOVES, QString::number(Axis(failRow).moves));
                p.type(failBox, "3");
                p.select(IDC_UNITS, 0);
                PCOMPARE(p, p.current(IDC_UNITS), 0);
                const std::vector<uint8_t> image = testenv::image(p);
                const uint32_t rec = mf::Rec(Axis(failRow));
                PCOMPARE(p, int(image[rec + (failBox == IDC_XCOORD ? U_X : U_Y)]), 3);
                PCOMPARE(p, int(image[mf::Rec(Axis(0)) + U_X]), Axis(0).x);
                PCOMPARE(p, int(image[mf::Rec(Axis(0)) + U_Y]), Axis(0).y);
                PCOMPARE(p, int(image[mf::Rec(Axis(0)) + U_MOVES]), Axis(0).moves);
            }
            p.click(IDOK);
            if (!written) {
                p.waitMessage();
                p.answer("Yes");
            }
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        const std::vector<uint8_t> after = testenv::readFile(w.game);
        QCOMPARE(mf::Hex(mf::Differences(before, after)), written ? mf::Hex({fuel}) : QString());
    }

    // The switch stores the prestige typed for the side being left and
    // shows the other side's units, prestige, button text and caption.
    void switchStoresPrestige()
    {
        const mf::World w = mf::Fresh();
        const QString err = mf::RunEditor([&](Player& p) {
            p.waitDialog("Axis");
            mf::Load(p, w.game);
            p.type(IDC_PRESTIGE, "1500");
            p.select(IDC_UNITS, 1);
            PCOMPARE(p, p.text(IDC_PRESTIGE), QString("1500"));
            p.click(IDC_SIDE);
            p.waitDialog("Operation Test - Allies");
            const std::vector<uint8_t> image = testenv::image(p);
            PCOMPARE(p, image[mf::AxisPrestigeAt()] | (image[mf::AxisPrestigeAt() + 1] << 8), 1500);
            PCOMPARE(p, image[mf::AlliesPrestigeAt()] | (image[mf::AlliesPrestigeAt() + 1] << 8), 800);
            PCOMPARE(p, p.items(IDC_UNITS), QStringList({"1 Rifles", "2 Guns"}));
            PCOMPARE(p, mf::Shown(p), mf::Boxes(Allies(0)));
            PCOMPARE(p, p.text(IDC_PRESTIGE), QString("800"));
            PCOMPARE(p, p.text(IDC_SIDE), QString("Axis >>"));
            p.click(IDC_SIDE);
            p.waitDialog("Operation Test - Axis");
            PCOMPARE(p, p.text(IDC_PRESTIGE), QString("1500"));
            PCOMPARE(p, p.text(IDC_SIDE), QString("Allies >>"));
            PCOMPARE(p, p.current(IDC_UNITS), 0);
            p.click(IDOK);
            p.waitMessage();
            p.answer("Yes");
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }

    // 40000 is shown as it is and written back unchanged: low byte 0x40, high 0x9C.
    void prestigeRoundTrip()
    {
        gen::GameOptions g = mf::Game();
        g.axisPrestige = 40000;
        const mf::World w = mf::Fresh(g);
        const std::vector<uint8_t> before = testenv::readFile(w.game);
        QCOMPARE(int(before[mf::AxisPrestigeAt()]), 0x40);
        QCOMPARE(int(before[mf::AxisPrestigeAt() + 1]), 0x9C);
        const QString err = mf::RunEditor([&](Player& p) {
            p.waitDialog("Axis");
            mf::Load(p, w.game);
            PCOMPARE(p, p.text(IDC_PRESTIGE), QString("40000"));
            p.type(IDC_STRENGTH, "11");
            p.click(IDC_SAVE);
            p.sync();
            p.click(IDOK);
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        const std::vector<uint8_t> after = testenv::readFile(w.game);
        QCOMPARE(mf::Hex(mf::Differences(before, after)), mf::Hex({mf::Rec(Axis(0)) + U_STRENGTH}));
    }

    // A side without units: its boxes stay empty and closed, no record is
    // read or written, and Save still stores and writes its prestige.
    void sideWithoutUnits()
    {
        gen::GameOptions g = mf::Game();
        g.units.resize(3);  // Axis only
        const mf::World w = mf::Fresh(g);
        const std::vector<uint8_t> before = testenv::readFile(w.game);
        const QString err = mf::RunEditor([&](Player& p) {
            p.waitDialog("Axis");
            mf::Load(p, w.game);
            p.click(IDC_SIDE);
            p.waitDialog("Operation Test - Allies");
            PCOMPARE(p, p.count(IDC_UNITS), 0);
            PCOMPARE(p, mf::Shown(p), QStringList(8, QString()));
            PCOMPARE(p, p.text(IDC_TRANSPORT), QString());
            for (int id = IDC_EXPERIENCE; id <= IDC_YCOORD; ++id)
                PCHECK(p, !p.enabled(id));
            PCOMPARE(p, p.text(IDC_PRESTIGE), QString("800"));
            p.type(IDC_PRESTIGE, "900");
            p.click(IDC_SAVE);
            p.sync();
            PCOMPARE(p, p.caption(), QString("Operation Test - Allies"));
            p.click(IDC_SIDE);
            p.waitDialog("Operation Test - Axis");
            PCHECK(p, p.enabled(IDC_EXPERIENCE));
            PCOMPARE(p, mf::Shown(p), mf::Boxes(Axis(0)));
            p.click(IDOK);
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        const std::vector<uint8_t> after = testenv::readFile(w.game);
        QCOMPARE(mf::Hex(mf::Differences(before, after)), mf::Hex({mf::AlliesPrestigeAt()}));
        QCOMPARE(after[mf::AlliesPrestigeAt()] | (after[mf::AlliesPrestigeAt() + 1] << 8), 900);
    }

    // A Save that cannot write names the file and the reason, keeps the
    // edited image, and a later Save writes it.
    void failedSave_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("error");
        QTest::newRow("read-only") << "readonly" << int(FileError::ReadOnly);
        QTest::newRow("vanished") << "vanished" << int(FileError::Vanished);
    }
    void failedSave()
    {
        QFETCH(QString, kind);
        QFETCH(int, error);
        const mf::World w = mf::Fresh();
        const std::vector<uint8_t> before = testenv::readFile(w.game);
        const QByteArray path = w.game.toLocal8Bit();
        const QString err = mf::RunEditor([&](Player& p) {
            p.waitDialog("Axis");
            mf::Load(p, w.game);
            p.type(IDC_FUEL, "33");
            if (kind == "readonly")
                ::chmod(path.constData(), 0444);
            else
                ::unlink(path.constData());
            p.click(IDC_SAVE);
            const Player::Message m = p.waitMessage();
            PCOMPARE(p, m.caption, QString("Error"));
            PCHECK(p, m.text.contains(w.game));
            PCHECK(p, m.text.contains(FileErrorText(FileError(error))));
            PCHECK(p, m.exclamation);
            p.answer("OK");
            PCOMPARE(p, p.text(IDC_FUEL), QString("33"));
            PCOMPARE(p, int(testenv::image(p)[mf::Rec(Axis(0)) + U_FUEL]), 33);

            if (kind == "readonly")
                ::chmod(path.constData(), 0644);
            else
                testenv::writeFile(w.dir, "game.sv1", before);
            p.click(IDC_SAVE);
            p.sync();
            PCOMPARE(p, p.caption(), QString("Operation Test - Axis"));
            p.click(IDOK);
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        const std::vector<uint8_t> after = testenv::readFile(w.game);
        QCOMPARE(mf::Hex(mf::Differences(before, after)), mf::Hex({mf::Rec(Axis(0)) + U_FUEL}));
    }

    // Save asks before writing over a file whose content changed on disk
    // since Load; a file merely touched, or unchanged, is written unasked.
    void changedOnDisk_data()
    {
        QTest::addColumn<QString>("outside");
        QTest::newRow("nothing") << "nothing";
        QTest::newRow("touched") << "touched";
        QTest::newRow("rewritten") << "rewritten";
    }
    void changedOnDisk()
    {
        QFETCH(QString, outside);
        const mf::World w = mf::Fresh();
        const std::vector<uint8_t> before = testenv::readFile(w.game);
        const uint32_t fuel = mf::Rec(Axis(0)) + U_FUEL;
        const uint32_t other = mf::Rec(Axis(1)) + U_AMMO;  // what "the game" changed
        const QByteArray path = w.game.toLocal8Bit();
        const QString err = mf::RunEditor([&](Player& p) {
            p.waitDialog("Axis");
            mf::Load(p, w.game);
            p.type(IDC_FUEL, "33");
            if (outside == "touched") {
                const struct timespec times[2] = {{0, UTIME_NOW}, {1000000000, 0}};
                ::utimensat(AT_FDCWD, path.constData(), times, 0);
            } else if (outside == "rewritten") {
                Overwrite(w.game, other, 77);
            }
            p.click(IDC_SAVE);
            if (outside == "rewritten") {
                ExpectChangedQuestion(p, w.game);
                p.answer("No");
                PCOMPARE(p, int(testenv::readFile(w.game)[other]), 77);
                PCOMPARE(p, int(testenv::readFile(w.game)[fuel]), Axis(0).fuel);
                PCOMPARE(p, p.text(IDC_FUEL), QString("33"));
                PCOMPARE(p, int(testenv::image(p)[fuel]), 33);
                p.click(IDC_SAVE);
                ExpectChangedQuestion(p, w.game);
                p.answer("Yes");
            }
            p.sync();
            PCOMPARE(p, p.caption(), QString("Operation Test - Axis"));
            PCOMPARE(p, int(testenv::readFile(w.game)[fuel]), 33);
            // Saved now: a second Save, with a further edit, asks nothing.
            p.type(IDC_AMMO, "44");
            p.click(IDC_SAVE);
            p.sync();
            PCOMPARE(p, p.caption(), QString("Operation Test - Axis"));
            p.click(IDOK);
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        // Yes wrote the edited game over the other program's change.
        const std::vector<uint8_t> after = testenv::readFile(w.game);
        QCOMPARE(mf::Hex(mf::Differences(before, after)),
                 mf::Hex({fuel, mf::Rec(Axis(0)) + U_AMMO}));
    }

    // A path that has come to name a folder or a FIFO since Load can never
    // take the game: Save says at once that it cannot save there, in the
    // form of its other errors, with no question about a newer game first.
    // The edit stays, and with the file back a Save writes it. A regular
    // file another program rewrote still brings the question.
    void notAFileAtSave_data()
    {
        QTest::addColumn<QString>("becomes");
        QTest::newRow("folder") << "folder";
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("rewritten regular file") << "rewritten";
    }
    void notAFileAtSave()
    {
        QFETCH(QString, becomes);
        const mf::World w = mf::Fresh();
        const std::vector<uint8_t> before = testenv::readFile(w.game);
        const uint32_t fuel = mf::Rec(Axis(0)) + U_FUEL;
        const uint32_t other = mf::Rec(Axis(1)) + U_AMMO;
        const QByteArray path = w.game.toLocal8Bit();
        auto kindOnDisk = [&] {
            struct stat st;
            if (::stat(path.constData(), &st) != 0)
                return QString("nothing");
            return QString(S_ISDIR(st.st_mode) ? "folder" : S_ISFIFO(st.st_mode) ? "fifo" : S_ISREG(st.st_mode) ? "file" : "other");
        };
        const QString err = mf::RunEditor([&](Player& p) {
            p.waitDialog("Axis");
            mf::Load(p, w.game);
            p.type(IDC_FUEL, "33");
            if (becomes == "rewritten") {
                Overwrite(w.game, other, 77);
            } else {
                PCOMPARE(p, ::unlink(path.constData()), 0);
                PCOMPARE(p, becomes == "folder" ? ::mkdir(path.constData(), 0755) : ::mkfifo(path.constData(), 0644), 0);
            }
            PCOMPARE(p, kindOnDisk(), becomes == "rewritten" ? QString("file") : becomes);
            p.click(IDC_SAVE);
            if (becomes == "rewritten") {
                ExpectChangedQuestion(p, w.game);
                p.answer("No");
                PCOMPARE(p, int(testenv::readFile(w.game)[other]), 77);
                PCOMPARE(p, int(testenv::readFile(w.game)[fuel]), Axis(0).fuel);
                p.sync();
                PCOMPARE(p, p.caption(), QString("Operation Test - Axis"));
                p.click(IDOK);
                p.waitMessage();
                p.answer("Yes");
                return;
            }
            const Player::Message m = p.waitMessage();
            PCOMPARE(p, m.caption, QString("Error"));
            PCOMPARE(p, m.text, QString("Cannot save %1:\n%2").arg(w.game, FileErrorText(FileError::CannotOpen)));
            PCOMPARE(p, m.buttons, QStringList{"OK"});
            PCHECK(p, m.exclamation);
            p.answer("OK");
            p.sync();
            PCOMPARE(p, p.caption(), QString("Operation Test - Axis"));
            PCOMPARE(p, kindOnDisk(), becomes);
            PCOMPARE(p, p.text(IDC_FUEL), QString("33"));
            PCOMPARE(p, int(testenv::image(p)[fuel]), 33);

            // The file back as it was loaded: Save writes, unasked.
            PCOMPARE(p, becomes == "folder" ? ::rmdir(path.constData()) : ::unlink(path.constData()), 0);
            testenv::writeFile(w.dir, "game.sv1", before);
            p.click(IDC_SAVE);
            p.sync();
            PCOMPARE(p, p.caption(), QString("Operation Test - Axis"));
            p.click(IDOK);
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        std::vector<uint8_t> want = before;
        if (becomes == "rewritten")
            want[other] = 77;
        else
            want[fuel] = 33;
        QCOMPARE(mf::Hex(mf::Differences(want, testenv::readFile(w.game))), QString());
        QCOMPARE(kindOnDisk(), QString("file"));
    }

    // Save writes in place: the file keeps its inode, its links and its
    // permission bits.
    void keepsTheFile()
    {
        const mf::World w = mf::Fresh();
        const QByteArray path = w.game.toLocal8Bit();
        const QByteArray link = (w.dir + "/link.sv1").toLocal8Bit();
        QCOMPARE(::link(path.constData(), link.constData()), 0);
        QCOMPARE(::chmod(path.constData(), 0640), 0);
        struct stat st0;
        QCOMPARE(::stat(path.constData(), &st0), 0);
        const QString err = mf::RunEditor([&](Player& p) {
            p.waitDialog("Axis");
            mf::Load(p, w.game);
            p.type(IDC_FUEL, "33");
            p.click(IDC_SAVE);
            p.sync();
            p.click(IDOK);
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        struct stat st1;
        QCOMPARE(::stat(path.constData(), &st1), 0);
        QCOMPARE(st1.st_ino, st0.st_ino);
        QCOMPARE(st1.st_nlink, st0.st_nlink);
        QCOMPARE(st1.st_mode & 07777, st0.st_mode & 07777);
        QCOMPARE(int(testenv::readFile(QString::fromLocal8Bit(link))[mf::Rec(Axis(0)) + U_FUEL]), 33);
    }
};

QTEST_MAIN(TestSave)
#include "test_save.moc"
