// The copy of the game from before the first Save, played through the main
// dialog: made beside the game, kept through later Saves, made again from
// a newer game the player overwrites; when it cannot be made the player
// decides, and a Save that then damages the file says no copy was kept.
#include <QtTest>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "faultwrite.h"
#include "mainfixture.h"

using mf::Axis;

namespace {

// Another program writes the file: same length, one byte other.
void Overwrite(const QString& dir, const QString& path, uint32_t offset, uint8_t value)
{
    std::vector<uint8_t> bytes = testenv::readFile(path);
    bytes[offset] = value;
    testenv::writeFile(dir, QStringLiteral("game.sv1"), bytes);
}

// A write plan that fails with ENOSPC once 20000 bytes have gone out: between
// the first unit's fuel and the prestige.
size_t g_written = 0;
ssize_t FailAfter20000(FileHandle fd, const void* buf, size_t count)
{
    if (g_written >= 20000) {
        errno = ENOSPC;
        return -1;
    }
    const ssize_t n = ::write(fd, buf, std::min(count, size_t(20000) - g_written));
    if (n > 0)
        g_written += static_cast<size_t>(n);
    return n;
}

} // namespace

class TestBackup : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { faults::SetWritePlan(nullptr); }

    void copyBeforeFirstSave()
    {
        const mf::World w = mf::Fresh();
        const QString copy = w.game + ".bak";
        const std::vector<uint8_t> before = testenv::readFile(w.game);
        testenv::writeFile(w.dir, "game.sv1.bak", std::vector<uint8_t>(64, 0xAB)); // from an earlier editing
        const uint32_t fuel = mf::Rec(Axis(0)) + U_FUEL;
        const uint32_t ammo = mf::Rec(Axis(0)) + U_AMMO;
        const uint32_t other = mf::Rec(Axis(1)) + U_AMMO;
        std::vector<uint8_t> newer;
        const QString err = mf::RunEditor([&](Player& p) {
            p.waitDialog("Axis");
            mf::Load(p, w.game);
            p.type(IDC_FUEL, "33");
            p.click(IDC_SAVE);
            p.sync();
            PCOMPARE(p, p.caption(), QString("Operation Test - Axis"));
            PCHECK(p, testenv::readFile(copy) == before);
            PCOMPARE(p, int(testenv::readFile(w.game)[fuel]), 33);

            // A later Save of the same game leaves the copy as it is.
            p.type(IDC_AMMO, "4");
            p.click(IDC_SAVE);
            p.sync();
            PCOMPARE(p, int(testenv::readFile(w.game)[ammo]), 4);
            PCHECK(p, testenv::readFile(copy) == before);

            // The game writes the file meanwhile; overwriting it, the player
            // keeps the newer game in the copy.
            Overwrite(w.dir, w.game, other, 77);
            newer = testenv::readFile(w.game);
            p.type(IDC_AMMO, "5");
            p.click(IDC_SAVE);
            const Player::Message m = p.waitMessage();
            PCHECK(p, m.text.contains("changed on disk"));
            p.answer("Yes");
            p.sync();
            PCOMPARE(p, p.caption(), QString("Operation Test - Axis"));
            PCHECK(p, testenv::readFile(copy) == newer);
            p.click(IDOK);
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        std::vector<uint8_t> want = before;
        want[fuel] = 33;
        want[ammo] = 5;
        QCOMPARE(mf::Hex(mf::Differences(want, testenv::readFile(w.game))), QString());
        QVERIFY(testenv::readFile(copy) == newer);
        // Nothing else is left beside them.
        QStringList files = QDir(w.dir).entryList(QDir::Files | QDir::Hidden);
        files.sort();
        QCOMPARE(files, (QStringList{"ZEVOZIDI.EQP", "game.sv1", "game.sv1.bak"}));
    }

    // The copy cannot be made: Save says where and why and asks; No (the
    // default) writes nothing and keeps the edit; Yes saves without a copy,
    // and later Saves of this game do not ask again. A Save that then
    // damages the file says that no copy was kept.
    void copyCannotBeMade_data()
    {
        QTest::addColumn<QString>("inPlace");
        QTest::addColumn<int>("why");
        QTest::newRow("a folder") << "folder" << int(WriteFailure::NotAFile);
        QTest::newRow("a read-only older copy") << "read-only copy" << int(WriteFailure::ReadOnly);
    }
    void copyCannotBeMade()
    {
        QFETCH(QString, inPlace);
        QFETCH(int, why);
        const mf::World w = mf::Fresh();
        const QString copy = w.game + ".bak";
        const QByteArray copyPath = copy.toLocal8Bit();
        const std::vector<uint8_t> before = testenv::readFile(w.game);
        const std::vector<uint8_t> older(64, 0xAB);
        if (inPlace == "folder") {
            QCOMPARE(::mkdir(copyPath.constData(), 0755), 0);
        } else {
            testenv::writeFile(w.dir, "game.sv1.bak", older);
            QCOMPARE(::chmod(copyPath.constData(), 0444), 0);
        }
        const uint32_t fuel = mf::Rec(Axis(0)) + U_FUEL;
        const QString question = QString("Cannot keep a copy of the saved game as\n%1:\n%2\n\nSave over %3 without a copy?")
                                     .arg(copy, WriteFailureText(WriteFailure(why)), w.game);
        const QString err = mf::RunEditor([&](Player& p) {
            p.waitDialog("Axis");
            mf::Load(p, w.game);
            p.type(IDC_FUEL, "33");
            p.click(IDC_SAVE);
            Player::Message m = p.waitMessage();
            PCOMPARE(p, m.caption, QString("Note"));
            PCOMPARE(p, m.text, question);
            PCOMPARE(p, m.defaultButton, QString("No"));
            PCHECK(p, m.exclamation);
            p.answer("No");
            p.sync();
            PCOMPARE(p, p.caption(), QString("Operation Test - Axis"));
            PCHECK(p, testenv::readFile(w.game) == before);
            PCOMPARE(p, p.text(IDC_FUEL), QString("33"));

            p.click(IDC_SAVE);
            m = p.waitMessage();
            PCOMPARE(p, m.text, question);
            p.answer("Yes");
            p.sync();
            PCOMPARE(p, p.caption(), QString("Operation Test - Axis"));
            PCOMPARE(p, int(testenv::readFile(w.game)[fuel]), 33);

            // Asked once for this game: the next Save writes unasked, and
            // when it fails between two edits no copy can be named.
            p.type(IDC_FUEL, "34");
            p.type(IDC_PRESTIGE, "1201");
            p.onGui([&] {
                g_written = 0;
                faults::SetWritePlan(FailAfter20000, copyPath.left(copyPath.size() - 4).constData());
            });
            p.click(IDC_SAVE);
            m = p.waitMessage();
            PCOMPARE(p, m.caption, QString("Error"));
            PCOMPARE(p, m.text, QString("Cannot save %1:\n%2\n\nThe saved game on disk may be damaged. "
                                        "No copy of it was kept.\n\n"
                                        "The edits are kept: Save again once the cause is put right.")
                                    .arg(w.game, FileErrorText(FileError::WriteFailed)));
            p.answer("OK");
            p.onGui([] { faults::SetWritePlan(nullptr); });
            p.click(IDC_SAVE);
            p.sync();
            PCOMPARE(p, p.caption(), QString("Operation Test - Axis"));
            p.click(IDOK);
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        std::vector<uint8_t> want = before;
        want[fuel] = 34;
        want[mf::AxisPrestigeAt()] = uint8_t(want[mf::AxisPrestigeAt()] + 1);
        QCOMPARE(mf::Hex(mf::Differences(want, testenv::readFile(w.game))), QString());
        struct stat st;
        QCOMPARE(::stat(copyPath.constData(), &st), 0);
        if (inPlace == "folder") {
            QVERIFY(S_ISDIR(st.st_mode));
            QVERIFY(QDir(copy).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        } else {
            QVERIFY(testenv::readFile(copy) == older);
        }
        QCOMPARE(QDir(w.dir).entryList(QDir::Files | QDir::Hidden).size(), inPlace == "folder" ? 2 : 3);
    }
};

QTEST_MAIN(TestBackup)
#include "test_backup.moc"
