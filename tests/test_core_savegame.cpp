// The saved-game image: load and save byte for byte, field access, the two
// sides' unit tables, and every refusal that must leave the previous game.
#include <QtTest>

#include "files/savegame.h"
#include "generator/generator.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

// Lets FileError be stored in a QVariant, which the test data columns and QFETCH rely on.
Q_DECLARE_METATYPE(FileError)

namespace {

std::string Path(const QTemporaryDir& dir, const char* name)
{
    return (dir.path() + QLatin1Char('/') + QLatin1String(name)).toStdString();
}

// Returns a copy, so it can be compared after the image has been edited, replaced or freed.
// Without a loaded game it is empty.
gen::Bytes Image()
{
    return DStr ? gen::Bytes(DStr, DStr + Size) : gen::Bytes();
}

// A write that puts down at most g_limit bytes in all, in pieces of at
// most 4096, then fails.
size_t g_written = 0;
// Both counters are global because the hook is a plain function pointer without a context
// argument. A test must set them before it installs FailingWrite.
size_t g_limit = 0;
// Has the signature of write(), so it can stand in for it in SaveWriteHook. The short counts make
// Save continue from where the last piece ended, and the bytes really reach the file, which leaves
// it half written when the error comes.
ssize_t FailingWrite(int fd, const void* buf, size_t count)
{
    if (g_written >= g_limit) {
        errno = EIO;
        return -1;
    }
    // The smallest of what was asked for, what is left of the limit and 4096. With 5000 bytes
    // left, a large request writes 4096, the next one 904, and the one after that fails.
    size_t n = std::min({count, g_limit - g_written, size_t(4096)});
    ssize_t r = ::write(fd, buf, n);
    if (r > 0)
        g_written += static_cast<size_t>(r);
    return r;
}

} // namespace

// Exercises the single global game: DStr and Size hold the image, szFileName its path and
// LastFileError the last outcome. init() puts a typical game on disk and loads it, so a test
// starts with image and file equal. Most tests then edit the image or disturb the file, call Save
// or LoadPath, and compare bytes read back from disk with the image. The temporary directory is
// shared by all tests, so whatever blocks a file name must be removed again.
class TestCoreSavegame : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::string game_;        // a typical game, loaded by init()
    gen::GameOptions options_;

    // Like the equipment tests' writer, it aborts with qFatal, since a test macro cannot return
    // from a function with a string result.
    std::string writeGame(const char* name, const gen::GameOptions& g)
    {
        std::string path = Path(dir_, name);
        if (!gen::WriteFile(path, gen::MakeGame(g)))
            qFatal("cannot write %s", path.c_str());
        return path;
    }

private slots:
    // A failed check returns from a test at once and skips its clean-up, so the write hook and the
    // chooser are reset here before each row. The image is freed first so that the load starts
    // from nothing.
    void init()
    {
        FreeImage();
        SaveWriteHook = ::write;
        ChooseGameFile = nullptr;
        QVERIFY(dir_.isValid());
        options_ = gen::TypicalGame(7);
        game_ = writeGame("typical.sv1", options_);
        QCOMPARE(LoadPath(game_.c_str()), 1);
    }

    void loadAndSaveUnchanged()
    {
        const gen::Bytes file = gen::ReadFile(game_);
        QCOMPARE(Size, uint16_t(file.size()));
        QCOMPARE(QByteArray(szFileName), QByteArray(game_.c_str()));
        QVERIFY(Image() == file);
        QCOMPARE(ImageModified(), 0);
        QCOMPARE(Save(), 1);
        QCOMPARE(LastFileError, FileError::None);
        QVERIFY(gen::ReadFile(game_) == file);
        // Save also refreshes what DiskChanged compares with, so the editor's own write is not
        // reported as a change.
        QCOMPARE(DiskChanged(), 0);
    }

    void sizeBounds_data()
    {
        // 24005 is the distance from the first Axis record to the end of the image, so at that
        // size the record starts at offset 0. 65535 is the largest length that the 16-bit Size can
        // hold.
        QTest::addColumn<uint32_t>("size");
        QTest::addColumn<int>("result");
        QTest::addColumn<FileError>("error");
        QTest::newRow("24004") << 24004u << 0 << FileError::TooShort;
        QTest::newRow("24005") << 24005u << 1 << FileError::None;
        QTest::newRow("65535") << 65535u << 1 << FileError::None;
        QTest::newRow("65536") << 65536u << 0 << FileError::TooLong;
        QTest::newRow("empty") << 0u << 0 << FileError::TooShort;
    }
    void sizeBounds()
    {
        QFETCH(uint32_t, size);
        QFETCH(int, result);
        QFETCH(FileError, error);
        gen::GameOptions g = gen::TypicalGame(3);
        g.size = size;
        const std::string path = writeGame("bounds.sv2", g);
        // Holds the typical game from init(), which must still be there after a refusal.
        const gen::Bytes before = Image();
        QCOMPARE(LoadPath(path.c_str()), result);
        QCOMPARE(LastFileError, error);
        if (result) {
            QCOMPARE(uint32_t(Size), size);
            QVERIFY(Image() == gen::ReadFile(path));
        } else {
            QCOMPARE(QByteArray(szFileName), QByteArray(game_.c_str()));
            QVERIFY(Image() == before);
        }
    }

    // Every refusal leaves the game loaded before: image, length and path.
    void loadRefusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<FileError>("error");
        QTest::newRow("missing") << "missing" << FileError::CannotOpen;
        QTest::newRow("directory") << "directory" << FileError::CannotOpen;
        // A plain read-only open of a fifo without a writer would wait, so the load has to refuse
        // it without blocking.
        QTest::newRow("fifo") << "fifo" << FileError::CannotOpen;
        QTest::newRow("read-only 0444") << "readonly" << FileError::ReadOnly;
        // The file is complete and readable; the length of the path alone causes the refusal.
        QTest::newRow("path of 80 characters") << "longpath" << FileError::CannotOpen;
    }
    void loadRefusals()
    {
        QFETCH(QString, kind);
        QFETCH(FileError, error);
        std::string path = Path(dir_, "other.sv3");
        gen::GameOptions g = gen::TypicalGame(9);
        if (kind == QLatin1String("directory"))
            QCOMPARE(mkdir(path.c_str(), 0755), 0);
        if (kind == QLatin1String("fifo"))
            QCOMPARE(mkfifo(path.c_str(), 0644), 0);
        if (kind == QLatin1String("readonly")) {
            writeGame("other.sv3", g);
            QCOMPARE(chmod(path.c_str(), 0444), 0);
        }
        if (kind == QLatin1String("longpath")) {
            path = Path(dir_, "");
            // Pads the name to exactly 80 characters: a directory part of 21 gets 55 times x and
            // the 4 of the extension. The subtraction is unsigned, so the directory part must not
            // be longer than 76.
            path += std::string(80 - path.size() - 4, 'x') + ".sv1";
            QCOMPARE(path.size(), size_t(80));
            QVERIFY(gen::WriteFile(path, gen::MakeGame(g)));
        }
        // Comparing the address as well as the content shows that the old buffer is kept and not
        // rebuilt.
        const uint8_t* image = DStr;
        const gen::Bytes before = Image();
        QCOMPARE(LoadPath(path.c_str()), 0);
        QCOMPARE(LastFileError, error);
        QCOMPARE(DStr, image);
        QVERIFY(Image() == before);
        QCOMPARE(QByteArray(szFileName), QByteArray(game_.c_str()));
        // The game loaded before can still be saved over its own file.
        SetUnitByte(gen::AxisRecord(Size, 0), U_FUEL, 77);
        QCOMPARE(Save(), 1);
        // Read back from disk, to show that the refused path did not become the target of Save.
        QCOMPARE(gen::ReadFile(game_)[gen::AxisRecord(Size, 0) + U_FUEL], uint8_t(77));
        // Clears whichever kind of file the row made, because the next row uses the same name. The
        // calls that do not apply simply fail, so their results are ignored.
        chmod(path.c_str(), 0644);
        rmdir(path.c_str());
        unlink(path.c_str());
    }

    void loadAsksTheChooser()
    {
        // Static, because a lambda converts to a function pointer only when it captures nothing,
        // and statics can be used without a capture.
        static std::string chosen;
        static std::string filter;
        chosen = writeGame("chosen.sv4", gen::TypicalGame(11));
        // With no chooser installed, Load behaves as if the user had cancelled.
        QCOMPARE(Load(), 0);
        QCOMPARE(LastFileError, FileError::Cancelled);
        ChooseGameFile = [](char*, const char* f) { filter = f; return 0; };
        QCOMPARE(Load(), 0);
        QCOMPARE(LastFileError, FileError::Cancelled);
        QCOMPARE(QByteArray(szFileName), QByteArray(game_.c_str()));
        QCOMPARE(QByteArray(filter.c_str()), QByteArray("Saved Games (*.sv*)|*.sv*|"));
        // The chooser's contract: copy the path into the result buffer and return 1, or return 0
        // to cancel.
        ChooseGameFile = [](char* result, const char*) {
            std::strcpy(result, chosen.c_str());
            return 1;
        };
        QCOMPARE(Load(), 1);
        QCOMPARE(QByteArray(szFileName), QByteArray(chosen.c_str()));
        QVERIFY(Image() == gen::ReadFile(chosen));
    }

    // Each edit through field access changes only its own bytes of the file.
    void editsChangeOnlyTheirBytes_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<uint>("value");
        QTest::addColumn<int>("at");     // offset in the record, or negative from the end
        QTest::addColumn<QByteArray>("bytes");
        // Experience is stored as two decimal parts, the remainder by 100 first and then the
        // hundreds: 599 gives 99 (0x63) and 5.
        QTest::newRow("experience 599") << "exp" << 599u << 39 << QByteArray("\x63\x05", 2);
        QTest::newRow("experience 100") << "exp" << 100u << 39 << QByteArray("\x00\x01", 2);
        QTest::newRow("experience 0") << "exp" << 0u << 39 << QByteArray("\x00\x00", 2);
        // Prestige is a 16-bit word, low byte first: 40000 is 0x9C40, stored as 40 9C. The Axis
        // word lies 3751 bytes before the end and the Allies word directly behind it.
        QTest::newRow("axis prestige 40000") << "axis" << 40000u << -3751 << QByteArray("\x40\x9C", 2);
        QTest::newRow("allies prestige 65535") << "allies" << 65535u << -3749 << QByteArray("\xFF\xFF", 2);
        QTest::newRow("x") << "x" << 7u << 27 << QByteArray("\x07", 1);
        QTest::newRow("strength 0") << "strength" << 0u << 31 << QByteArray("\x00", 1);
        QTest::newRow("kills 255") << "kills" << 255u << 46 << QByteArray("\xFF", 1);
        QTest::newRow("transport") << "transport" << 0x1234u << 23 << QByteArray("\x34\x12", 2);
        QTest::newRow("equip 424") << "equip" << 424u << 21 << QByteArray("\xA8\x01", 2);
        // The 13 characters are followed by 7 zeros, so the whole 20-byte field is rewritten and
        // nothing of a longer old name remains.
        QTest::newRow("name") << "name" << 0u << 0 << QByteArray("Mk III Hauler\0\0\0\0\0\0\0", 20);
    }
    void editsChangeOnlyTheirBytes()
    {
        QFETCH(QString, field);
        QFETCH(uint, value);
        QFETCH(int, at);
        QFETCH(QByteArray, bytes);
        const uint16_t rec = uint16_t(gen::AlliesRecord(Size, 50));
        // The expected file is the original with only the row's bytes patched in, so a stray write
        // anywhere else fails the comparison after Save.
        gen::Bytes want = gen::ReadFile(game_);
        // A negative offset counts from the end of the image, where the prestige words are placed;
        // the others count from the start of the record.
        const uint32_t where = at < 0 ? Size + at : rec + at;
        std::memcpy(want.data() + where, bytes.constData(), size_t(bytes.size()));

        if (field == QLatin1String("exp")) {
            SetExp(rec, value);
            QCOMPARE(GetExp(rec), value);
        } else if (field == QLatin1String("axis") || field == QLatin1String("allies")) {
            const int axis = field == QLatin1String("axis");
            SetPrestige(axis, uint16_t(value));
            QCOMPARE(uint(GetPrestige(axis)), value);
        } else if (field == QLatin1String("transport") || field == QLatin1String("equip")) {
            const UnitWordField f = field == QLatin1String("equip") ? U_EQUIP : U_TRANSPORT;
            SetUnitWord(rec, f, uint16_t(value));
            QCOMPARE(uint(GetUnitWord(rec, f)), value);
        } else if (field == QLatin1String("name")) {
            SetUnitName(rec, "Mk III Hauler");
            char name[21];
            GetUnitName(rec, name);
            QCOMPARE(QByteArray(name), QByteArray("Mk III Hauler"));
        } else {
            const UnitByteField f = field == QLatin1String("x") ? U_X : field == QLatin1String("kills") ? U_KILLS : U_STRENGTH;
            SetUnitByte(rec, f, uint8_t(value));
            QCOMPARE(uint(GetUnitByte(rec, f)), value);
        }
        // ImageModified goes by content: setting a field to the value it already has leaves the
        // image unmodified, so the expected result is worked out from the bytes.
        QCOMPARE(ImageModified(), Image() != gen::ReadFile(game_) ? 1 : 0);
        QCOMPARE(Save(), 1);
        QVERIFY(gen::ReadFile(game_) == want);
        QCOMPARE(ImageModified(), 0);
        QCOMPARE(DiskChanged(), 0);
    }

    void nameIsCutTo19()
    {
        const uint16_t rec = uint16_t(gen::AxisRecord(Size, 3));
        SetUnitName(rec, "Twenty-two characters!");
        // Looks at the raw 20 bytes, because GetUnitName would not show whether the last one is
        // the zero.
        QCOMPARE(QByteArray(reinterpret_cast<char*>(UnitNameField(rec)), 20),
                 QByteArray("Twenty-two characte\0", 20));
        // A name field with no zero in it reads as its 20 bytes.
        std::memset(UnitNameField(rec), 'Q', 20);
        // The caller needs 21 bytes: a field without a zero gives 20 characters, and the
        // terminator comes on top.
        char name[21];
        GetUnitName(rec, name);
        QCOMPARE(QByteArray(name), QByteArray(20, 'Q'));
    }

    // Used slots in slot order with their offsets; empty slots skipped.
    void enumerateSides_data()
    {
        // Record offsets are counted from the end of the image, so the same slots are tried at the
        // smallest, a middle and the largest size.
        QTest::addColumn<uint32_t>("size");
        QTest::newRow("24005") << 24005u;
        QTest::newRow("30000") << 30000u;
        QTest::newRow("65535") << 65535u;
    }
    void enumerateSides()
    {
        QFETCH(uint32_t, size);
        gen::GameOptions g;
        g.size = size;
        const std::vector<int> axisSlots = {0, 1, 40, 171};
        const std::vector<int> alliesSlots = {0, 99, 170};
        // The units are added out of order on purpose; EnumSide must return them by slot.
        for (int s : {171, 40, 1, 0})
            g.units.push_back({.axis = true, .slot = s, .name = "A" + std::to_string(s)});
        for (int s : {99, 170, 0})
            g.units.push_back({.axis = false, .slot = s, .name = "Z" + std::to_string(s)});
        QCOMPARE(LoadPath(writeGame("sides.sv5", g).c_str()), 1);
        // EnumSide can fill one entry for each slot, so the caller's array needs room for kSlots.
        UnitSlot found[kSlots];
        for (int axis : {1, 0}) {
            const std::vector<int>& want = axis ? axisSlots : alliesSlots;
            QCOMPARE(EnumSide(axis, found), int(want.size()));
            for (size_t i = 0; i < want.size(); ++i) {
                const uint32_t rec = axis ? gen::AxisRecord(size, want[i]) : gen::AlliesRecord(size, want[i]);
                QCOMPARE(uint32_t(found[i].offset), rec);
                QCOMPARE(QByteArray(found[i].name), QByteArray(((axis ? "A" : "Z") + std::to_string(want[i])).c_str()));
            }
        }
    }

    void allSlotsUsedAndNone()
    {
        gen::GameOptions g;
        g.size = 65535;
        for (int s = 0; s < kSlots; ++s)
            for (bool axis : {true, false})
                g.units.push_back({.axis = axis, .slot = s, .name = std::string(19, char('a' + s % 26))});
        QCOMPARE(LoadPath(writeGame("full.sv6", g).c_str()), 1);
        UnitSlot found[kSlots];
        QCOMPARE(EnumSide(1, found), kSlots);
        // Axis slots lie 98 bytes apart from Size - 24005, so slot 171 is at 41530 + 16758 =
        // 58288. The Allies table has the same step and starts 49 bytes later, so the two sides'
        // records alternate.
        QCOMPARE(uint32_t(found[kSlots - 1].offset), 65535u - 24005u + 98u * 171u);
        QCOMPARE(EnumSide(0, found), kSlots);
        QCOMPARE(uint32_t(found[kSlots - 1].offset), 65535u - 23956u + 98u * 171u);
        // Slot 25 is named with 'a' + 25, which is z. All 19 characters must survive, the longest
        // name that still leaves room for the zero.
        QCOMPARE(QByteArray(found[25].name), QByteArray(19, 'z'));

        g.units.clear();
        QCOMPARE(LoadPath(writeGame("none.sv6", g).c_str()), 1);
        QCOMPARE(EnumSide(1, found), 0);
        QCOMPARE(EnumSide(0, found), 0);
        // Without an image EnumSide finds nothing and does not touch the tables.
        FreeImage();
        QCOMPARE(EnumSide(1, found), 0);
    }

    void titleAndScenario()
    {
        char title[80];
        GetTitle(title, sizeof title);
        QCOMPARE(QByteArray(title), QByteArray("Operation Test"));
        // The size includes the terminator, so 6 leaves room for 5 characters.
        GetTitle(title, 6);
        QCOMPARE(QByteArray(title), QByteArray("Opera"));

        gen::GameOptions g = gen::TypicalGame(4);
        g.scenario = -56;
        QCOMPARE(LoadPath(writeGame("s200.sv1", g).c_str()), 1);
        QCOMPARE(int(GetScenario()), -56);
        // The scenario number is the signed byte at offset 196: -56 and 200 are the same bits.
        QCOMPARE(int(uint8_t(DStr[196])), 200);
        // A title without a zero runs to the end of the image and no further.
        std::memset(DStr + 1, 'T', Size - 1);
        // Larger than the largest image, so it is the end of the image and not the buffer that
        // stops the title. The title starts at offset 1, which leaves Size - 1 characters.
        std::vector<char> all(70000);
        GetTitle(all.data(), all.size());
        QCOMPARE(std::strlen(all.data()), size_t(Size - 1));
    }

    // Fields that would lie outside the image read 0 and write nothing.
    void accessorsStayInside()
    {
        const gen::Bytes before = Image();
        const uint16_t last = uint16_t(Size - 1);
        // The field would fall on offset Size, one byte behind the image.
        SetUnitByte(uint16_t(Size - U_KILLS), U_KILLS, 9);
        SetUnitWord(last, U_EQUIP, 0xFFFF);
        // The low part would still be the last byte of the image and only the high part lies
        // outside. Nothing may be written, or the experience would be half changed.
        SetExp(uint16_t(Size - U_EXPLOW - 1), 599);
        SetUnitName(uint16_t(Size - 19), "Spill");
        // 65535 + 46 does not fit in 16 bits. A sum cut to 16 bits would be 45 and would change a
        // byte inside the image.
        SetUnitByte(65535, U_KILLS, 9);
        QVERIFY(Image() == before);
        QCOMPARE(GetUnitByte(uint16_t(Size - U_KILLS), U_KILLS), uint8_t(0));
        QCOMPARE(GetUnitWord(65535, U_TRANSPORT), uint16_t(0));
        QVERIFY(UnitNameField(uint16_t(Size - 19)) == nullptr);
        // A name field of 20 bytes that ends exactly at the end of the image is still valid.
        QVERIFY(UnitNameField(uint16_t(Size - 20)) != nullptr);
        SetUnitByte(uint16_t(Size - U_KILLS - 1), U_KILLS, 9);
        QCOMPARE(DStr[Size - 1], uint8_t(9));

        FreeImage();
        // Starts non-empty, so the check shows that GetUnitName writes an empty string instead of
        // leaving the buffer alone.
        char text[21] = "x";
        GetUnitName(0, text);
        QCOMPARE(text[0], '\0');
        GetTitle(text, sizeof text);
        QCOMPARE(text[0], '\0');
        QCOMPARE(GetPrestige(1), uint16_t(0));
        // Must do nothing, since there is no image to write to.
        SetPrestige(1, 5);
        QCOMPARE(int(GetScenario()), 0);
        QCOMPARE(GetExp(100), 0u);
        QCOMPARE(DiskChanged(), 0);
        QCOMPARE(ImageModified(), 0);
        QCOMPARE(Save(), 0);
    }

    void saveFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<FileError>("error");
        QTest::addColumn<int>("diskChanged");
        QTest::newRow("file removed") << "removed" << FileError::Vanished << 1;
        QTest::newRow("made a directory") << "directory" << FileError::CannotOpen << 1;
        // Only the permission changed, not the content, so the disk state still counts as
        // unchanged.
        QTest::newRow("made read-only") << "readonly" << FileError::ReadOnly << 0;
        // The editor's own half-written bytes are no other program's change.
        QTest::newRow("write fails part way") << "partial" << FileError::WriteFailed << 0;
        QTest::newRow("write puts down nothing") << "nothing" << FileError::WriteFailed << 0;
    }
    void saveFailures()
    {
        QFETCH(QString, kind);
        QFETCH(FileError, error);
        QFETCH(int, diskChanged);
        const uint16_t rec = uint16_t(gen::AxisRecord(Size, 0));
        SetExp(rec, 599);
        SetPrestige(0, 40000);
        // Flipping all bits makes sure that the last byte differs from the one on disk, which the
        // half-written check below needs.
        DStr[Size - 1] ^= 0xFF; // beyond what the failing write puts down
        const gen::Bytes image = Image();
        // For the directory row the file has to go first, because mkdir needs the name to be free.
        if (kind == QLatin1String("removed") || kind == QLatin1String("directory"))
            QCOMPARE(unlink(game_.c_str()), 0);
        if (kind == QLatin1String("directory"))
            QCOMPARE(mkdir(game_.c_str(), 0755), 0);
        if (kind == QLatin1String("readonly"))
            QCOMPARE(chmod(game_.c_str(), 0444), 0);
        if (kind == QLatin1String("partial")) {
            g_written = 0;
            // Stops 1000 bytes before the end, which is behind the experience of the first Axis
            // record but before the last byte.
            g_limit = Size - 1000u;
            SaveWriteHook = FailingWrite;
        }
        // A result of 0 is not an error from write(), yet Save has to give up on it; repeating the
        // call would never end.
        if (kind == QLatin1String("nothing"))
            SaveWriteHook = [](int, const void*, size_t) -> ssize_t { return 0; };
        QCOMPARE(Save(), 0);
        QCOMPARE(LastFileError, error);
        QVERIFY(Image() == image);
        // After a failed Save the edits still count as unsaved, so they can be saved again.
        QCOMPARE(ImageModified(), 1);
        QCOMPARE(DiskChanged(), diskChanged);
        if (kind == QLatin1String("partial")) {
            QCOMPARE(g_written, size_t(Size - 1000u));
            const gen::Bytes half = gen::ReadFile(game_);
            // The front of the file already has the new experience, 599 / 100 = 5, while its last
            // byte is not yet the edited one.
            QCOMPARE(half[rec + U_EXPHIGH], uint8_t(5));
            QVERIFY(half.back() != image.back());
        }

        // Put right, the same image saves.
        SaveWriteHook = ::write;
        if (kind == QLatin1String("directory"))
            QCOMPARE(rmdir(game_.c_str()), 0);
        if (kind == QLatin1String("readonly"))
            QCOMPARE(chmod(game_.c_str(), 0644), 0);
        if (kind == QLatin1String("removed") || kind == QLatin1String("directory")) {
            // Save never creates the file; it must be there again.
            QCOMPARE(Save(), 0);
            // Zeros of the right length are enough: Save overwrites the whole file and does not
            // ask for the old content to be there.
            QVERIFY(gen::WriteFile(game_, gen::Bytes(Size, 0)));
        }
        QCOMPARE(Save(), 1);
        QVERIFY(gen::ReadFile(game_) == image);
        QCOMPARE(ImageModified(), 0);
        QCOMPARE(DiskChanged(), 0);
    }

    void saveKeepsTheFile()
    {
        const std::string link = Path(dir_, "link.sv1");
        // The second hard link shows whether Save writes into the existing file. Writing a new
        // file and renaming it over the old one would change the inode, drop the link count to 1
        // and leave the link with the old content.
        QCOMPARE(::link(game_.c_str(), link.c_str()), 0);
        // An unusual mode, so that a file created anew with default permissions would be noticed.
        QCOMPARE(chmod(game_.c_str(), 0640), 0);
        struct stat before;
        QCOMPARE(stat(game_.c_str(), &before), 0);
        SetUnitByte(uint16_t(gen::AxisRecord(Size, 3)), U_FUEL, 1);
        QCOMPARE(Save(), 1);
        struct stat after;
        QCOMPARE(stat(game_.c_str(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_nlink, nlink_t(2));
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_size, off_t(Size));
        QVERIFY(gen::ReadFile(link) == Image());
        unlink(link.c_str());
    }

    // A file that grew behind our back is cut back to the image at Save.
    void saveOverLongerFile()
    {
        gen::Bytes longer = Image();
        longer.resize(Size + 500, 0xEE);
        QVERIFY(gen::WriteFile(game_, longer));
        // The image's bytes are all still at the front; the extra length alone counts as a change.
        QCOMPARE(DiskChanged(), 1);
        QCOMPARE(Save(), 1);
        QVERIFY(gen::ReadFile(game_) == Image());
    }

    void diskChanged_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("changed");
        QTest::newRow("untouched") << "none" << 0;
        // DiskChanged compares content and not time stamps, so a touched file is not reported.
        QTest::newRow("same content, new time") << "touch" << 0;
        QTest::newRow("other bytes, same length") << "bytes" << 1;
        QTest::newRow("shorter") << "shorter" << 1;
        QTest::newRow("removed") << "removed" << 1;
        QTest::newRow("unreadable: a directory") << "directory" << 1;
    }
    void diskChanged()
    {
        QFETCH(QString, kind);
        QFETCH(int, changed);
        gen::Bytes file = gen::ReadFile(game_);
        if (kind == QLatin1String("touch")) {
            // Sets the access and modification times to a value that differs from the one at
            // loading.
            struct timeval later[2] = {{2000000000, 0}, {2000000000, 0}};
            QCOMPARE(utimes(game_.c_str(), later), 0);
        }
        if (kind == QLatin1String("bytes")) {
            file[Size / 2] ^= 0x5A;
            QVERIFY(gen::WriteFile(game_, file));
        }
        if (kind == QLatin1String("shorter")) {
            file.pop_back();
            QVERIFY(gen::WriteFile(game_, file));
        }
        if (kind == QLatin1String("removed") || kind == QLatin1String("directory"))
            QCOMPARE(unlink(game_.c_str()), 0);
        if (kind == QLatin1String("directory"))
            QCOMPARE(mkdir(game_.c_str(), 0755), 0);
        QCOMPARE(DiskChanged(), changed);
        // A change on disk does not mark the image as modified; the two questions are answered
        // separately.
        QCOMPARE(ImageModified(), 0);
        if (kind == QLatin1String("directory"))
            QCOMPARE(rmdir(game_.c_str()), 0);
        // Save does not create a file, so one must exist again before the call below.
        if (kind == QLatin1String("removed") || kind == QLatin1String("directory"))
            QVERIFY(gen::WriteFile(game_, file));
        // Save puts the image down and makes it the state on disk.
        QCOMPARE(Save(), 1);
        QCOMPARE(DiskChanged(), 0);
    }

    void errorTexts()
    {
        QCOMPARE(QByteArray(FileErrorText(FileError::ReadOnly)), QByteArray("The file is read-only."));
        for (FileError e : {FileError::CannotOpen, FileError::TooShort, FileError::TooLong, FileError::ReadFailed,
                            FileError::WriteFailed, FileError::VerifyFailed, FileError::Vanished, FileError::Cancelled}) {
            const QByteArray text = FileErrorText(e);
            // A text must be a sentence of more than 10 characters that ends with a full stop, and
            // must not be the one for None.
            QVERIFY2(text.size() > 10 && text.endsWith('.'), text.constData());
            QVERIFY(text != FileErrorText(FileError::None));
        }
    }

    // Runs once after the last test and releases the image that the last init() or test left
    // loaded.
    void cleanupTestCase()
    {
        FreeImage();
    }
};

QTEST_APPLESS_MAIN(TestCoreSavegame)
#include "test_core_savegame.moc"
