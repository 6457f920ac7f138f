// Faults injected under Save, played through the main dialog: the file made
// read-only, removed or replaced by a folder after Load, and writes that fail
// part way or deliver little at a time. A failed Save names the file and the
// reason, keeps the edited image, and once the file is back a later Save
// writes exactly the edited game.
#include <QtTest>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "faultwrite.h"
#include "mainfixture.h"

using mf::Axis;

namespace {

// How the write plan behaves: it passes on at most chunk bytes a call, and
// once limit bytes have gone out it fails with errno (never when limit < 0).
struct WritePlan {
    size_t chunk = SIZE_MAX;
    long limit = -1;
    int error = EIO;
    size_t written = 0;
    int calls = 0;
};
WritePlan g_plan;

ssize_t PlannedWrite(int fd, const void* buf, size_t count)
{
    ++g_plan.calls;
    if (g_plan.limit >= 0 && g_plan.written >= static_cast<size_t>(g_plan.limit)) {
        errno = g_plan.error;
        return g_plan.error ? -1 : 0;
    }
    size_t n = std::min(count, g_plan.chunk);
    if (g_plan.limit >= 0)
        n = std::min(n, static_cast<size_t>(g_plan.limit) - g_plan.written);
    ssize_t done = ::write(fd, buf, n);
    if (done > 0)
        g_plan.written += static_cast<size_t>(done);
    return done;
}

enum Fault { ReadOnly, Removed, Folder, WriteFails, NoProgress, ShortWrites };

} // namespace

Q_DECLARE_METATYPE(Fault)

class TestFaults : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { faults::SetWritePlan(nullptr); }

    void faultOnSave_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<long>("limit");    // bytes the plan lets through before failing
        QTest::addColumn<int>("error");     // FileError the message names; None: Save works
        QTest::addColumn<bool>("damaged");  // the file is left neither the old game nor the new
        QTest::newRow("read-only after Load") << ReadOnly << -1L << int(FileError::ReadOnly) << false;
        QTest::newRow("removed after Load") << Removed << -1L << int(FileError::Vanished) << false;
        QTest::newRow("folder in its place") << Folder << -1L << int(FileError::CannotOpen) << false;
        QTest::newRow("first write fails") << WriteFails << 0L << int(FileError::WriteFailed) << false;
        // Both edits lie beyond the first 4 KiB: what went out was the old game.
        QTest::newRow("write fails after 4 KiB") << WriteFails << 4096L << int(FileError::WriteFailed) << false;
        // Between the fuel and the prestige: the file is neither game.
        QTest::newRow("write fails between the edits") << WriteFails << 20000L << int(FileError::WriteFailed) << true;
        // Only the last byte, the same in both, did not go out: the file is the new game.
        QTest::newRow("write fails one byte short") << WriteFails << long(mf::kSize - 1) << int(FileError::WriteFailed) << false;
        QTest::newRow("write makes no progress") << NoProgress << 1000L << int(FileError::WriteFailed) << false;
        QTest::newRow("short writes of 1000 bytes") << ShortWrites << -1L << int(FileError::None) << false;
    }
    void faultOnSave()
    {
        QFETCH(Fault, fault);
        QFETCH(long, limit);
        QFETCH(int, error);
        QFETCH(bool, damaged);
        const mf::World w = mf::Fresh();
        const QString copy = w.game + ".bak";
        const std::vector<uint8_t> before = testenv::readFile(w.game);
        std::vector<uint8_t> edited = before;
        const uint32_t fuel = mf::Rec(Axis(0)) + U_FUEL;
        edited[fuel] = 33;
        // The prestige (1200 to 1201: its low byte) lies far behind the fuel,
        // so a write can fail between the two edits.
        const uint32_t prestige = mf::AxisPrestigeAt();
        edited[prestige] = uint8_t(edited[prestige] + 1);
        const QByteArray path = w.game.toLocal8Bit();
        std::vector<uint8_t> leftOnDisk;

        const QString err = mf::RunEditor([&](Player& p) {
            p.waitDialog("Axis");
            mf::Load(p, w.game);
            p.type(IDC_FUEL, "33");
            p.type(IDC_PRESTIGE, "1201");

            g_plan = WritePlan{};
            g_plan.limit = limit;
            g_plan.chunk = fault == ShortWrites ? 1000 : SIZE_MAX;
            g_plan.error = fault == NoProgress ? 0 : ENOSPC;
            switch (fault) {
            case ReadOnly:
                PCOMPARE(p, ::chmod(path.constData(), 0444), 0);
                break;
            case Removed:
                PCOMPARE(p, ::unlink(path.constData()), 0);
                break;
            case Folder:
                PCOMPARE(p, ::unlink(path.constData()), 0);
                PCOMPARE(p, ::mkdir(path.constData(), 0755), 0);
                break;
            default:
                // The game's own writes: the copy beside it is made as usual.
                p.onGui([&] { faults::SetWritePlan(PlannedWrite, path.constData()); });
            }
            p.click(IDC_SAVE);
            if (error == int(FileError::None)) {
                p.sync();
                PCOMPARE(p, p.caption(), QString("Operation Test - Axis"));
                PCHECK(p, g_plan.calls >= int(mf::kSize / 1000));
                PCHECK(p, testenv::readFile(w.game) == edited);
                p.click(IDOK);
                return;
            }
            // A folder where the file was can never take the game: its
            // error comes at once, like the others, with no question first.
            const Player::Message m = p.waitMessage();
            PCOMPARE(p, m.caption, QString("Error"));
            PCHECK(p, m.text.contains(w.game));
            PCHECK(p, m.text.contains(QString::fromLatin1(FileErrorText(FileError(error)))));
            // A file left part new, part old is called damaged, and the
            // copy from before is named; otherwise neither is said.
            if (damaged)
                PCOMPARE(p, m.text, QString("Cannot save %1:\n%2\n\nThe saved game on disk may be damaged. "
                                            "The copy from before,\n%3,\nholds the game as it was.\n\n"
                                            "The edits are kept: Save again once the cause is put right.")
                                        .arg(w.game, FileErrorText(FileError(error)), copy));
            else
                PCOMPARE(p, m.text, QString("Cannot save %1:\n%2").arg(w.game, FileErrorText(FileError(error))));
            PCHECK(p, m.exclamation);
            PCOMPARE(p, m.buttons, QStringList{"OK"});
            p.answer("OK");
            PCOMPARE(p, p.caption(), QString("Operation Test - Axis"));
            PCOMPARE(p, p.text(IDC_FUEL), QString("33"));
            PCHECK(p, testenv::image(p) == edited);
            if (fault == WriteFails || fault == NoProgress || fault == ReadOnly)
                leftOnDisk = testenv::readFile(w.game);

            // The file put right (a failed write needs nothing put back: what
            // it left is the editor's own, so no question comes); the next
            // Save writes the edited game.
            p.onGui([] { faults::SetWritePlan(nullptr); });
            if (fault == Folder)
                PCOMPARE(p, ::rmdir(path.constData()), 0);
            if (fault != WriteFails && fault != NoProgress)
                testenv::writeFile(w.dir, "game.sv1", before);
            PCOMPARE(p, ::chmod(path.constData(), 0644), 0);
            p.click(IDC_SAVE);
            p.sync();
            PCOMPARE(p, p.caption(), QString("Operation Test - Axis"));
            p.click(IDOK);
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QCOMPARE(mf::Hex(mf::Differences(before, testenv::readFile(w.game))), mf::Hex({fuel, prestige}));
        QVERIFY(testenv::readFile(w.game) == edited);
        // The copy made before the first Save that found the file holds
        // the game as loaded.
        QVERIFY(testenv::readFile(copy) == before);

        if (fault == ReadOnly)
            QVERIFY(leftOnDisk == before);
        if (fault == WriteFails || fault == NoProgress) {
            // A failed write is never mistaken for done, and it does not cut
            // the file: what did not go out is still the old content.
            QCOMPARE(leftOnDisk.size(), before.size());
            const size_t out = static_cast<size_t>(limit);
            QVERIFY(std::equal(leftOnDisk.begin(), leftOnDisk.begin() + long(out), edited.begin()));
            QVERIFY(std::equal(leftOnDisk.begin() + long(out), leftOnDisk.end(), before.begin() + long(out)));
        }
    }
};

QTEST_MAIN(TestFaults)
#include "test_faults.moc"
