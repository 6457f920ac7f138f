// The settings file: the exact bytes written, the chain of reads over
// damaged files, and where the file is written and read.
#include <QtTest>

#include "generator/generator.h"
#include "settings/settings.h"

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The length is passed explicitly, so a zero byte inside the file does not end the copy early.
// QByteArray copies the data, so the result stays valid once b is gone.
QByteArray Bytes(const std::string& path)
{
    const gen::Bytes b = gen::ReadFile(path);
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

// QVERIFY leaves only the function it stands in: when the write fails, the test is marked failed,
// but the calling test still runs on past Put.
void Put(const std::string& path, const QByteArray& text)
{
    QVERIFY(gen::WriteFile(path, gen::Bytes(text.begin(), text.end())));
}

// State that a read must overwrite or, for the flags, leave alone.
void Preset()
{
    std::strcpy(szEqpName, "old eqp");
    std::strcpy(szDirName, "old dir");
    // No row has a flag of 5 in its file, so a 5 in the result means the read did not touch that
    // flag.
    for (int k = 0; k < 6; ++k) {
        std::strcpy(MaxArr[k], "old");
        MaxTrue[k] = 5;
    }
}

// The separator makes empty entries visible: six empty texts give "|||||", and a value that
// slipped one place to the left shows up at once.
QByteArray Values()
{
    QByteArrayList values;
    for (const auto& v : MaxArr)
        values << QByteArray(v);
    return values.join('|');
}

QByteArray Flags()
{
    QByteArrayList flags;
    for (int16_t f : MaxTrue)
        flags << QByteArray::number(f);
    return flags.join(' ');
}

// Six limits, then six flags, each followed by one space, the last one too, with no line end after
// them. Tests put the two path lines in front.
const QByteArray kDefaults = "599 15 255 255 8 50 1 1 1 1 1 1 ";

} // namespace

// The settings live in globals, so tests would see each other's values without init. Slots ending
// in _data fill the rows for the slot of the same name, which then runs once per row.
class TestCoreSettings : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    std::string path(const char* name) const
    {
        return (dir_.path() + QLatin1Char('/') + QLatin1String(name)).toStdString();
    }

private slots:
    // Qt Test calls this before each test function and again before each data row. The directory
    // is shared by the whole run, so a settings file left by the previous row must go; a failing
    // unlink only means there was none.
    void init()
    {
        QVERIFY(dir_.isValid());
        ClearSettings();
        unlink(path("redar.ini").c_str());
    }

    void defaultsByteExact()
    {
        std::strcpy(szEqpName, "D:\\GAME\\ZEVOZIDI.EQP");
        std::strcpy(szDirName, "/home/player/saves");
        DefMax();
        // The argument is the path of the program, not of the settings file; the name redar.ini is
        // derived from it.
        SaveIniFor(path("REDAR.EXE").c_str());
        QCOMPARE(Bytes(path("redar.ini")),
                 "D:\\GAME\\ZEVOZIDI.EQP\r\n/home/player/saves\r\n" + kDefaults);
        // Emptied first, so that the values compared below can only have come from the file.
        ClearSettings();
        QCOMPARE(LoadIniFrom(path("redar.ini").c_str()), 1);
        QCOMPARE(QByteArray(szEqpName), QByteArray("D:\\GAME\\ZEVOZIDI.EQP"));
        QCOMPARE(QByteArray(szDirName), QByteArray("/home/player/saves"));
        QCOMPARE(Values(), QByteArray("599|15|255|255|8|50"));
        QCOMPARE(Flags(), QByteArray("1 1 1 1 1 1"));
    }

    void startState()
    {
        // Filled before clearing, since globals that are already empty would prove nothing.
        Preset();
        ClearSettings();
        QCOMPARE(Values(), QByteArray("|||||"));
        QCOMPARE(Flags(), QByteArray("0 0 0 0 0 0"));
        QCOMPARE(szEqpName[0], '\0');
        QCOMPARE(szDirName[0], '\0');
        std::strcpy(szEqpName, "keep");
        // DefMax sets limits and flags only; a path chosen earlier has to survive it.
        DefMax();
        QCOMPARE(QByteArray(szEqpName), QByteArray("keep"));
    }

    // What the chain of reads makes of a file; flags that find no number
    // keep what they held (5 here), failed text reads leave empty texts.
    void readChain_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("eqp");
        QTest::addColumn<QByteArray>("dir");
        QTest::addColumn<QByteArray>("values");
        QTest::addColumn<QByteArray>("flags");
        const QByteArray def = "599|15|255|255|8|50";
        // 79 characters is the longest path line that is kept whole; the overlong rows below go
        // past it.
        const QByteArray p79(79, 'p');
        QTest::newRow("defaults") << "a\r\nb\r\n" + kDefaults << "a"_ba << "b"_ba << def << "1 1 1 1 1 1"_ba;
        QTest::newRow("LF alone") << "a\nb\n" + kDefaults << "a"_ba << "b"_ba << def << "1 1 1 1 1 1"_ba;
        // A file that opens but holds nothing still counts as read: readChain expects 1 here too,
        // with the texts emptied.
        QTest::newRow("empty file") << QByteArray() << ""_ba << ""_ba << "|||||"_ba << "5 5 5 5 5 5"_ba;
        QTest::newRow("one line, no line end") << "only"_ba << "only"_ba << ""_ba << "|||||"_ba << "5 5 5 5 5 5"_ba;
        QTest::newRow("paths only") << "a\r\nb\r\n"_ba << "a"_ba << "b"_ba << "|||||"_ba << "5 5 5 5 5 5"_ba;
        QTest::newRow("values, no flags") << "a\r\nb\r\n599 15 255 255 8 50 "_ba << "a"_ba << "b"_ba << def
                                          << "5 5 5 5 5 5"_ba;
        // Two spaces are one gap, so the empty second limit vanishes. The limits become 599 255
        // 255 8 50 and the first flag's 1; five numbers are left for six flags, and the last keeps
        // 5.
        QTest::newRow("empty value moves the rest up")
            << "a\r\nb\r\n599  255 255 8 50 1 1 1 1 1 1 "_ba << "a"_ba << "b"_ba << "599|255|255|8|50|1"_ba
            << "1 1 1 1 1 5"_ba;
        // The second flag stops at x, and the four numbers behind it are not read either, so five
        // flags keep 5.
        QTest::newRow("word for a flag ends the chain")
            << "a\r\nb\r\n1 2 3 4 5 6 1 x 1 1 1 1 "_ba << "a"_ba << "b"_ba << "1|2|3|4|5|6"_ba << "1 5 5 5 5 5"_ba;
        QTest::newRow("signed flags, last at the end")
            << "a\r\nb\r\n1 2 3 4 5 6 -3 +4 0 12 -0 32767"_ba << "a"_ba << "b"_ba << "1|2|3|4|5|6"_ba
            << "-3 4 0 12 0 32767"_ba;
        // 99999 becomes 32767 and -99999 becomes -32768 instead of wrapping round, and the numbers
        // after them are still read.
        QTest::newRow("flags beyond 16 bits held at the ends")
            << "a\r\nb\r\n1 2 3 4 5 6 99999 -99999 1 1 1 1"_ba << "a"_ba << "b"_ba << "1|2|3|4|5|6"_ba
            << "32767 -32768 1 1 1 1"_ba;
        // The digits of 7x are taken, then the x left behind stops the next flag.
        QTest::newRow("flag with letters behind it")
            << "a\r\nb\r\n1 2 3 4 5 6 7x 1 1 1 1 1"_ba << "a"_ba << "b"_ba << "1|2|3|4|5|6"_ba << "7 5 5 5 5 5"_ba;
        // Limits are texts: nothing checks or converts them, so 007 keeps its zeros. Only the
        // flags are parsed as numbers.
        QTest::newRow("words are taken as they stand")
            << "a\r\nb\r\nabc -1 1e5 0x10 ++ 007 1 1 1 1 1 1 "_ba << "a"_ba << "b"_ba << "abc|-1|1e5|0x10|++|007"_ba
            << "1 1 1 1 1 1"_ba;
        QTest::newRow("blank lines and tabs between words")
            << "a\r\nb\r\n\r\n\t599\t15\n\n255 255\r\n8 50\n1 1 1\t1 1 1"_ba << "a"_ba << "b"_ba << def
            << "1 1 1 1 1 1"_ba;
        // An empty path line counts as a line, unlike blank lines among the words, which are
        // skipped as in the row above.
        QTest::newRow("empty first line") << "\r\nb\r\n" + kDefaults << ""_ba << "b"_ba << def << "1 1 1 1 1 1"_ba;
        QTest::newRow("path of 79 characters") << p79 + "\r\n" + p79 + "\r\n" + kDefaults << p79 << p79 << def
                                                << "1 1 1 1 1 1"_ba;
        // The 21 characters beyond the 79th are dropped; otherwise they would turn up as the
        // second path.
        QTest::newRow("overlong line is cut at 79")
            << QByteArray(100, 'q') + "\r\nb\r\n" + kDefaults << QByteArray(79, 'q') << "b"_ba << def
            << "1 1 1 1 1 1"_ba;
        // 012, the tail of the twelve digits, is dropped as well, so 15 is still the second limit.
        QTest::newRow("overlong word is cut at 9")
            << "a\r\nb\r\n123456789012 15 255 255 8 50 1 1 1 1 1 1 "_ba << "a"_ba << "b"_ba
            << "123456789|15|255|255|8|50"_ba << "1 1 1 1 1 1"_ba;
        // The 221 characters too many are consumed up to the end of the file, which leaves no word
        // for the limits.
        QTest::newRow("overlong last line reaches the end")
            << "a\r\n" + QByteArray(300, 'r') << "a"_ba << QByteArray(79, 'r') << "|||||"_ba << "5 5 5 5 5 5"_ba;
        QTest::newRow("CR never part of a line") << "a\r\r\nb\r"_ba << "a"_ba << "b"_ba << "|||||"_ba
                                                 << "5 5 5 5 5 5"_ba;
    }
    void readChain()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, eqp);
        QFETCH(QByteArray, dir);
        QFETCH(QByteArray, values);
        QFETCH(QByteArray, flags);
        Put(path("redar.ini"), file);
        // Old contents tell a text that was emptied from one that was left alone; after init alone
        // both would look the same.
        Preset();
        QCOMPARE(LoadIniFrom(path("redar.ini").c_str()), 1);
        QCOMPARE(QByteArray(szEqpName), eqp);
        QCOMPARE(QByteArray(szDirName), dir);
        QCOMPARE(Values(), values);
        QCOMPARE(Flags(), flags);
    }

    void unreadableChangesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("directory") << "directory";
    }
    void unreadableChangesNothing()
    {
        QFETCH(QString, kind);
        if (kind == QLatin1String("directory"))
            QCOMPARE(mkdir(path("redar.ini").c_str(), 0755), 0);
        Preset();
        QCOMPARE(LoadIniFrom(path("redar.ini").c_str()), 0);
        QCOMPARE(QByteArray(szEqpName), QByteArray("old eqp"));
        QCOMPARE(QByteArray(szDirName), QByteArray("old dir"));
        QCOMPARE(Values(), QByteArray("old|old|old|old|old|old"));
        QCOMPARE(Flags(), QByteArray("5 5 5 5 5 5"));
        // The unlink in init cannot remove a directory, so it is taken away here for the tests
        // that follow.
        rmdir(path("redar.ini").c_str());
    }

    // LoadIni reads "redar.ini" from the current directory only.
    void loadIniReadsCurrentDirectory()
    {
        char cwd[4096];
        QVERIFY(getcwd(cwd, sizeof cwd));
        Put(path("redar.ini"), "here\r\nthere\r\n" + kDefaults);
        QCOMPARE(mkdir(path("elsewhere").c_str(), 0755), 0);
        QCOMPARE(chdir(path("elsewhere").c_str()), 0);
        // Both results are kept and compared only after the return to the old directory. A failing
        // QCOMPARE leaves the function at once, and the current directory belongs to the whole
        // process.
        const int elsewhere = LoadIni();
        QCOMPARE(chdir(dir_.path().toLocal8Bit().constData()), 0);
        const int here = LoadIni();
        QCOMPARE(chdir(cwd), 0);
        rmdir(path("elsewhere").c_str());
        QCOMPARE(elsewhere, 0);
        QCOMPARE(here, 1);
        QCOMPARE(QByteArray(szEqpName), QByteArray("here"));
    }

    // The settings file lies where the program's path has its first
    // "REDAR.EXE", which is cut off there; nothing without one.
    void whereSaveIniWrites_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("written"); // empty: nothing written
        QTest::newRow("plain") << "REDAR.EXE" << "redar.ini";
        QTest::newRow("text behind it dropped") << "REDAR.EXE.old" << "redar.ini";
        // The cut is at the first match, index 1, so only X remains in front of redar.ini.
        QTest::newRow("first occurrence") << "XREDAR.EXEREDAR.EXE" << "Xredar.ini";
        QTest::newRow("lower case") << "redar.exe" << "";
        QTest::newRow("renamed") << "EDITOR.EXE" << "";
    }
    void whereSaveIniWrites()
    {
        QFETCH(QString, program);
        QFETCH(QString, written);
        // Emptied completely, because init removes only redar.ini and an Xredar.ini from an
        // earlier row would show in the listing.
        QDir(dir_.path()).removeRecursively();
        QVERIFY(QDir().mkpath(dir_.path()));
        DefMax();
        SaveIniFor((dir_.path() + QLatin1Char('/') + program).toLocal8Bit().constData());
        const QStringList files = QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(files, written.isEmpty() ? QStringList() : QStringList{written});
        if (!written.isEmpty())
            QCOMPARE(Bytes(path(written.toLatin1().constData())), "\r\n\r\n" + kDefaults);
    }

    void emptyValueRoundTrip()
    {
        DefMax();
        // The empty limit is written as nothing plus its space, giving the two spaces after 599.
        // Read back, everything moves up one place: the first flag's 1 becomes the sixth limit, -7
        // the second flag, and the sixth flag finds no number and keeps the 1 from DefMax.
        MaxArr[1][0] = 0;
        MaxTrue[2] = -7;
        SaveIniFor(path("REDAR.EXE").c_str());
        QCOMPARE(Bytes(path("redar.ini")), "\r\n\r\n599  255 255 8 50 1 1 -7 1 1 1 "_ba);
        QCOMPARE(LoadIniFrom(path("redar.ini").c_str()), 1);
        QCOMPARE(Values(), QByteArray("599|255|255|8|50|1"));
        QCOMPARE(Flags(), QByteArray("1 -7 1 1 1 1"));
    }

    // Replaced as a whole: the old file's permissions stay, no temporary
    // file is left behind, and a file that may not be written stays as it is.
    void replacesSafely()
    {
        const std::string ini = path("redar.ini");
        // Longer than the new text, so that any remainder of the old file would show in the
        // comparison.
        Put(ini, "old content that is longer than the new one, much longer\r\n");
        QCOMPARE(chmod(ini.c_str(), 0640), 0);
        DefMax();
        SaveIniFor(path("REDAR.EXE").c_str());
        QCOMPARE(Bytes(ini), "\r\n\r\n" + kDefaults);
        struct stat st;
        QCOMPARE(stat(ini.c_str(), &st), 0);
        // The mask drops the file type bits, leaving only the permissions.
        QCOMPARE(st.st_mode & 07777, mode_t(0640));
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"redar.ini"});

        QCOMPARE(chmod(ini.c_str(), 0444), 0);
        // Changed so that a write that did go through would alter the first line.
        std::strcpy(szEqpName, "changed");
        SaveIniFor(path("REDAR.EXE").c_str());
        QCOMPARE(Bytes(ini), "\r\n\r\n" + kDefaults);
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"redar.ini"});
        chmod(ini.c_str(), 0644);
    }

    // This test program's own name holds no "REDAR.EXE": nothing is written
    // beside it.
    void saveIniUsesProgramPath()
    {
        // readlink adds no terminating zero; the zeroed buffer and the size of one less supply it.
        char self[4096] = {};
        QVERIFY(readlink("/proc/self/exe", self, sizeof self - 1) > 0);
        const QString beside = QFileInfo(QString::fromLocal8Bit(self)).absolutePath() + QLatin1String("/redar.ini");
        // A file from an earlier run would make the check at the end fail without any fault of
        // SaveIni.
        QFile::remove(beside);
        DefMax();
        SaveIni();
        QVERIFY(!QFile::exists(beside));
    }
};

// No application object is created, as nothing here needs an event loop or widgets.
QTEST_APPLESS_MAIN(TestCoreSettings)
#include "test_core_settings.moc"
