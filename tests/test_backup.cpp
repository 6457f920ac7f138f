// The copy of the game from before the first Save, played through the main
// dialog: made beside the game once, from the game as first loaded, and
// kept through later Saves, Saves that fail part way and Loads of the same
// game; a newer game the player overwrites is kept under a second name;
// the copy is read by whom the game is read; when it cannot be made the
// player decides, and a Save that then damages the file says no copy was
// kept.
#include <QtTest>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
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

// Opens of one file, counted in front of the system's open: the path is
// set before the editor runs and only read while it does.
std::string g_counted;
std::atomic<int> g_opens{0};

void CountOpen(const char* path)
{
    if (path && !g_counted.empty() && g_counted == path)
        ++g_opens;
}

// A write that goes out in part and is then lost with the device: 20000
// bytes reach the file, the rest is taken as written, and the file is no
// longer there to be read back (it comes back later, as a USB stick does).
std::string g_pulled;
ssize_t PulledAfter20000(FileHandle fd, const void* buf, size_t count)
{
    const size_t part = std::min(count, size_t(20000));
    if (::write(fd, buf, part) != ssize_t(part))
        return -1;
    ::rename(g_pulled.c_str(), (g_pulled + ".away").c_str());
    return ssize_t(count);
}

} // namespace

extern "C" int open(const char* path, int flags, ...)
{
    using Open = int (*)(const char*, int, ...);
    static const Open real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "open"));
    va_list args;
    va_start(args, flags);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? mode_t(va_arg(args, int)) : 0;
    va_end(args);
    CountOpen(path);
    return real(path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...)
{
    using Open = int (*)(const char*, int, ...);
    static const Open real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "open64"));
    va_list args;
    va_start(args, flags);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? mode_t(va_arg(args, int)) : 0;
    va_end(args);
    CountOpen(path);
    return real(path, flags, mode);
}

Q_DECLARE_METATYPE(std::string)

class TestBackup : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        faults::SetWritePlan(nullptr);
        g_counted.clear();
    }

    // Whatever comes between, the copy holds the game as first loaded: a
    // Save that fails part way, then the same game loaded again (a game
    // handed over or dropped on the dialog goes through the same load); a
    // Save whose write cannot be read back, then a Save answered Yes (the
    // question names the failed Save, not a change on disk); the same game
    // loaded again after a Save.
    void copyAsFirstLoaded_data()
    {
        QTest::addColumn<std::string>("fault");
        QTest::newRow("damaged, reload") << std::string("damaged");
        QTest::newRow("read-back, Yes") << std::string("read-back");
        QTest::newRow("loaded again") << std::string("none");
        QTest::newRow("damaged, handed over again") << std::string("damaged, handed");
    }
    void copyAsFirstLoaded()
    {
        QFETCH(std::string, fault);
        const mf::World w = mf::Fresh();
        const QString copy = w.game + ".bak";
        const std::vector<uint8_t> before = testenv::readFile(w.game);
        const QByteArray path = w.game.toLocal8Bit();
        g_pulled = path.toStdString();
        const uint32_t fuel = mf::Rec(Axis(0)) + U_FUEL;
        const QString err = mf::RunEditor([&](Player& p) {
            p.waitDialog("Axis");
            mf::Load(p, w.game);
            p.type(IDC_FUEL, "33");
            p.type(IDC_PRESTIGE, "1201");
            if (fault.starts_with("damaged"))
                p.onGui([&] {
                    g_written = 0;
                    faults::SetWritePlan(FailAfter20000, path.constData());
                });
            if (fault == "read-back")
                p.onGui([&] { faults::SetWritePlan(PulledAfter20000, path.constData()); });
            p.click(IDC_SAVE);
            if (fault != "none") {
                const Player::Message m = p.waitMessage();
                PCOMPARE(p, m.caption, QString("Error"));
                PCHECK(p, m.text.contains("may be damaged"));
                p.answer("OK");
                p.onGui([] { faults::SetWritePlan(nullptr); });
            }
            p.sync();
            PCHECK(p, testenv::readFile(copy) == before);
            if (fault == "read-back")
                PCOMPARE(p, ::rename((g_pulled + ".away").c_str(), path.constData()), 0);
            PCHECK(p, testenv::readFile(w.game) != before);

            if (fault == "read-back") {
                p.click(IDC_SAVE);
                const Player::Message m = p.waitMessage();
                PCOMPARE(p, m.caption, QString("Note"));
                PCOMPARE(p, m.text, QString("The last Save of\n%1\nfailed part way: the saved game on disk may be "
                                            "damaged.\n\nOverwrite it with the edited game?")
                                        .arg(w.game));
                PCOMPARE(p, m.defaultButton, QString("No"));
                p.answer("Yes");
            } else {
                // The same game opened again: by Load, or handed over by a
                // second start (a drop comes the same way).
                if (fault == "damaged, handed")
                    PCOMPARE(p, mf::HandOver(p, w.game), LRESULT(TRUE));
                else
                    p.click(IDC_LOAD);
                if (fault.starts_with("damaged")) {
                    const Player::Message m = p.waitMessage();
                    PCHECK(p, m.text.contains("not saved"));
                    p.answer("Yes");
                }
                if (fault != "damaged, handed")
                    p.choose(w.game);
                p.waitDialog("Operation Test - Axis");
                p.type(IDC_AMMO, "4");
                p.click(IDC_SAVE);
            }
            p.sync();
            PCOMPARE(p, p.caption(), QString("Operation Test - Axis"));
            PCHECK(p, testenv::readFile(w.game) == testenv::image(p));
            p.click(IDOK);
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QVERIFY(testenv::readFile(copy) == before);
        // The game loaded again after the damaged Save holds what it left:
        // the note stays, and later runs keep the copy.
        QStringList files = QDir(w.dir).entryList(QDir::Files | QDir::Hidden);
        files.sort();
        QStringList want{"ZEVOZIDI.EQP", "game.sv1", "game.sv1.bak"};
        if (fault.starts_with("damaged"))
            want.append("game.sv1.bak.keep");
        QCOMPARE(files, want);
        QCOMPARE(int(testenv::readFile(w.game)[fuel]), 33);
    }

    // A Save reads the game once: the bytes it compares are the bytes it
    // keeps as the copy. Then one open writes it and one reads it back.
    void oneReadPerSave()
    {
        const mf::World w = mf::Fresh();
        g_counted = w.game.toLocal8Bit().toStdString();
        std::vector<int> opens;
        const QString err = mf::RunEditor([&](Player& p) {
            p.waitDialog("Axis");
            mf::Load(p, w.game);
            for (const char* fuel : {"33", "34"}) {
                p.type(IDC_FUEL, fuel);
                g_opens = 0;
                p.click(IDC_SAVE);
                p.sync();
                opens.push_back(g_opens);
            }
            Overwrite(w.dir, w.game, mf::Rec(Axis(1)) + U_AMMO, 77);
            p.type(IDC_FUEL, "35");
            g_opens = 0;
            p.click(IDC_SAVE);
            p.waitMessage();
            p.answer("Yes");
            p.sync();
            opens.push_back(g_opens);
            p.click(IDOK);
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QCOMPARE(opens, (std::vector<int>{3, 3, 3}));
    }

    // The copy is read by whom the game is read: its bits and its group,
    // also where an older copy was readable by more.
    void copyHasTheGamesMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("otherGroup");
        QTest::addColumn<bool>("olderCopy");
        QTest::newRow("0600") << 0600 << false << false;
        QTest::newRow("0600 over an older copy of 0644") << 0600 << false << true;
        QTest::newRow("0640 of another group") << 0640 << true << false;
        QTest::newRow("0664") << 0664 << false << false;
    }
    void copyHasTheGamesMode()
    {
        QFETCH(int, mode);
        QFETCH(bool, otherGroup);
        QFETCH(bool, olderCopy);
        const mf::World w = mf::Fresh();
        const QByteArray game = w.game.toLocal8Bit();
        const QByteArray copy = game + ".bak";
        if (olderCopy) {
            testenv::writeFile(w.dir, "game.sv1.bak", std::vector<uint8_t>(64, 0xAB));
            QCOMPARE(::chmod(copy.constData(), 0644), 0);
        }
        QCOMPARE(::chmod(game.constData(), mode_t(mode)), 0);
        struct stat st;
        QCOMPARE(::stat(game.constData(), &st), 0);
        // A group the game may be given: another than its own where the
        // tests may give one (as the superuser), else its own.
        const gid_t group = otherGroup && ::geteuid() == 0 ? st.st_gid + 1 : st.st_gid;
        QCOMPARE(::chown(game.constData(), uid_t(-1), group), 0);
        const QString err = mf::RunEditor([&](Player& p) {
            p.waitDialog("Axis");
            mf::Load(p, w.game);
            p.type(IDC_FUEL, "33");
            p.click(IDC_SAVE);
            p.sync();
            PCOMPARE(p, p.caption(), QString("Operation Test - Axis"));
            p.click(IDOK);
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QCOMPARE(::stat(copy.constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), mode);
        QCOMPARE(st.st_gid, group);
        QCOMPARE(::stat(game.constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), mode);
    }

    // A copy cut short (the disk full part way) is told as the copy that
    // cannot be kept; No leaves the game and the older copy as they were,
    // with nothing else beside them; once there is room, Save keeps it.
    void copyPartWritten()
    {
        const mf::World w = mf::Fresh();
        const QString copy = w.game + ".bak";
        const std::vector<uint8_t> before = testenv::readFile(w.game);
        const std::vector<uint8_t> older(64, 0xAB);
        testenv::writeFile(w.dir, "game.sv1.bak", older);
        const QString err = mf::RunEditor([&](Player& p) {
            p.waitDialog("Axis");
            mf::Load(p, w.game);
            p.type(IDC_FUEL, "33");
            p.onGui([] {
                g_written = 15000; // 5000 bytes of the copy go out
                faults::SetWritePlan(FailAfter20000);
            });
            p.click(IDC_SAVE);
            const Player::Message m = p.waitMessage();
            PCOMPARE(p, m.caption, QString("Note"));
            PCOMPARE(p, m.text, QString("Cannot keep a copy of the saved game as\n%1:\n%2\n\nSave over %3 without a copy?")
                                    .arg(copy, WriteFailureText(WriteFailure::DiskFull), w.game));
            p.answer("No");
            p.sync();
            p.onGui([] { faults::SetWritePlan(nullptr); });
            PCOMPARE(p, int(g_written), 20000);
            PCHECK(p, testenv::readFile(w.game) == before);
            PCHECK(p, testenv::readFile(copy) == older);
            PCOMPARE(p, QDir(w.dir).entryList(QDir::Files | QDir::Hidden).size(), 3);
            PCOMPARE(p, p.text(IDC_FUEL), QString("33"));
            p.click(IDC_SAVE);
            p.sync();
            PCOMPARE(p, p.caption(), QString("Operation Test - Axis"));
            p.click(IDOK);
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QVERIFY(testenv::readFile(copy) == before);
        QCOMPARE(int(testenv::readFile(w.game)[mf::Rec(Axis(0)) + U_FUEL]), 33);
    }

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
            // keeps the newer game under the second name, and the copy from
            // before stays the game as loaded.
            Overwrite(w.dir, w.game, other, 77);
            newer = testenv::readFile(w.game);
            p.type(IDC_AMMO, "5");
            p.click(IDC_SAVE);
            const Player::Message m = p.waitMessage();
            PCHECK(p, m.text.contains("changed on disk"));
            p.answer("Yes");
            p.sync();
            PCOMPARE(p, p.caption(), QString("Operation Test - Axis"));
            PCHECK(p, testenv::readFile(copy + "2") == newer);
            PCHECK(p, testenv::readFile(copy) == before);
            p.click(IDOK);
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        std::vector<uint8_t> want = before;
        want[fuel] = 33;
        want[ammo] = 5;
        QCOMPARE(mf::Hex(mf::Differences(want, testenv::readFile(w.game))), QString());
        QVERIFY(testenv::readFile(copy) == before);
        QVERIFY(testenv::readFile(copy + "2") == newer);
        // Nothing else is left beside them.
        QStringList files = QDir(w.dir).entryList(QDir::Files | QDir::Hidden);
        files.sort();
        QCOMPARE(files, (QStringList{"ZEVOZIDI.EQP", "game.sv1", "game.sv1.bak", "game.sv1.bak2"}));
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
