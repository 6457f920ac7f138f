// The equipment catalogue: reading names and classes, damaged files, the
// name lookup, the list fillers and the statistics image.
#include <QtTest>

#include "files/equipment.h"
#include "generator/generator.h"
#include "settings/settings.h"

#include <cstring>
#include <sys/stat.h>

namespace {

// A list control that records what the fillers do to it.
struct FakeList : EqpList {
    QList<QByteArray> items;
    // -1 means nothing is selected. Reset restores it and SelectFirst sets 0, so a test can tell
    // whether a filler chose an item.
    int selected = -1;
    void Reset() override
    {
        items.clear();
        selected = -1;
    }
    void Add(const char* text) override { items << QByteArray(text); }
    void SelectFirst() override { selected = 0; }
};

// Copies the names out, so a later LoadEQP that overwrites eqpStr cannot change the snapshot taken
// before it.
QList<QByteArray> Catalogue()
{
    QList<QByteArray> names;
    for (const auto& name : eqpStr)
        names << QByteArray(name);
    return names;
}

} // namespace

// Works on the global catalogue arrays eqpStr and eqpClass, which outlive a single test. init()
// reloads them from a generated file before each test row, and records_ keeps the generator's
// records as the expected content. Tests that need another state write their own file or clear the
// arrays first, and the next init() puts the default catalogue back.
class TestCoreEquipment : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::vector<gen::EqpRecord> records_;

    // Ends the run with qFatal when the file cannot be written, because QVERIFY returns without a
    // value and so cannot be used in a function that returns a string. Writing the same name again
    // replaces the earlier file.
    std::string writeEqp(const char* name, const gen::EqpOptions& options)
    {
        std::string path = (dir_.path() + QLatin1Char('/') + QLatin1String(name)).toStdString();
        if (!gen::WriteFile(path, gen::MakeEquipment(options)))
            qFatal("cannot write %s", path.c_str());
        return path;
    }

private slots:
    void init()
    {
        QVERIFY(dir_.isValid());
        gen::EqpOptions options;
        records_ = gen::MakeEqpRecords(options);
        QCOMPARE(LoadEQP(writeEqp("ZEVOZIDI.EQP", options).c_str()), 1);
    }

    void loadsNamesAndClasses()
    {
        QSet<int> classes;
        for (int i = 0; i < kEqpCount; ++i) {
            QCOMPARE(QByteArray(eqpStr[i]), QByteArray(records_[i].name.c_str()));
            QCOMPARE(eqpClass[i], records_[i].classCode);
            classes << eqpClass[i];
        }
        // The generated records use 17 distinct class codes. The counts in listFillers fit this:
        // 424 = 16 * 25 + 24.
        QCOMPARE(classes.size(), 17);
        QCOMPARE(QByteArray(eqpStr[423]), QByteArray("Omega Tail Hauler"));
    }

    void unopenableLeavesCatalogue_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << "missing.eqp";
        QTest::newRow("directory") << "adir";
    }
    void unopenableLeavesCatalogue()
    {
        QFETCH(QString, name);
        const std::string path = (dir_.path() + QLatin1Char('/') + name).toStdString();
        // The temporary directory lives as long as the test object, so on the second row adir
        // already exists and mkdir fails. The result is ignored for that reason.
        mkdir((dir_.path() + QLatin1String("/adir")).toLocal8Bit().constData(), 0755);
        const QList<QByteArray> before = Catalogue();
        // The classes are compared as well as the names, so a load that cleared only one of the
        // two arrays before failing would be noticed.
        uint8_t classes[kEqpCount];
        std::memcpy(classes, eqpClass, sizeof classes);
        QCOMPARE(LoadEQP(path.c_str()), 0);
        QCOMPARE(Catalogue(), before);
        QVERIFY(std::memcmp(classes, eqpClass, sizeof classes) == 0);
    }

    // A short file still loads; records whose name and class byte are not
    // wholly in the file become empty names of class 0. The second load
    // replaces all 424 entries.
    void shortFile_data()
    {
        // The header takes 52 bytes and each record 50, with the name in bytes 0 to 19 and the
        // class in byte 20. Record 10 starts at 552: a length of 572 ends just before its class
        // byte, so 10 entries are kept, while 573 includes it and keeps 11.
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("filled"); // entries that keep their record
        QTest::newRow("empty file") << 0 << 0;
        QTest::newRow("header only") << 52 << 0;
        QTest::newRow("record 10 without its class") << 52 + 50 * 10 + 20 << 10;
        QTest::newRow("record 10 up to its class") << 52 + 50 * 10 + 21 << 11;
        QTest::newRow("last record cut") << 52 + 50 * 423 + 30 << 424;
    }
    void shortFile()
    {
        QFETCH(int, length);
        QFETCH(int, filled);
        gen::EqpOptions options;
        options.truncateTo = size_t(length);
        // truncateTo 0 means "not cut": an empty file is written by hand.
        std::string path = length ? writeEqp("short.eqp", options) : writeEqp("short.eqp", {});
        if (!length)
            QVERIFY(gen::WriteFile(path, {}));
        // Even the empty file counts as loaded. Only a file that cannot be opened gives 0 and
        // leaves the old catalogue.
        QCOMPARE(LoadEQP(path.c_str()), 1);
        for (int i = 0; i < kEqpCount; ++i) {
            const QByteArray want = i < filled ? QByteArray(records_[i].name.c_str()) : QByteArray();
            QCOMPARE(QByteArray(eqpStr[i]), want);
            QCOMPARE(int(eqpClass[i]), i < filled ? int(records_[i].classCode) : 0);
        }
    }

    void damagedNames()
    {
        gen::EqpOptions options;
        // Starts as a copy of record 5, so its class and the other fields stay valid and only the
        // name is damaged.
        gen::EqpRecord long20 = records_[5];
        long20.name = "ABCDEFGHIJKLMNOPQRST";
        long20.noTerminator = true;
        options.overrides = {{5, long20}};
        options.duplicates = {{3, 200}};
        options.emptyNames = {7, 9};
        QCOMPARE(LoadEQP(writeEqp("damaged.eqp", options).c_str()), 1);
        // A name without a zero in its 20 bytes keeps its first 19.
        QCOMPARE(QByteArray(eqpStr[5]), QByteArray("ABCDEFGHIJKLMNOPQRS"));
        QCOMPARE(FindEqp("ABCDEFGHIJKLMNOPQRS"), 5);
        // The lookup compares with the stored 19 characters, so the full 20-character text from
        // the file matches nothing.
        QCOMPARE(FindEqp("ABCDEFGHIJKLMNOPQRST"), -1);
        // The lower of two equal names is found, whichever is asked for.
        QCOMPARE(QByteArray(eqpStr[200]), QByteArray(eqpStr[3]));
        QCOMPARE(FindEqp(eqpStr[200]), 3);
        // Entries 7 and 9 are both empty; the search stops at the lower one.
        QCOMPARE(FindEqp(""), 7);
        QCOMPARE(eqpStr[9][0], '\0');
    }

    void findEqp_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("entry");
        QTest::newRow("first") << QByteArray(gen::MakeEqpRecords({})[0].name.c_str()) << 0;
        QTest::newRow("last") << QByteArray("Omega Tail Hauler") << 423;
        QTest::newRow("other case") << QByteArray("omega tail hauler") << -1;
        QTest::newRow("prefix") << QByteArray("Omega Tail") << -1;
        QTest::newRow("longer") << QByteArray("Omega Tail Hauler ") << -1;
        QTest::newRow("unknown") << QByteArray("Nothing Such") << -1;
        // constData() of an empty QByteArray points to a zero byte and is not null, so this row
        // searches for an empty name. The null pointer is tested separately in findEqp().
        QTest::newRow("empty, none empty") << QByteArray() << -1;
    }
    void findEqp()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, entry);
        QCOMPARE(FindEqp(text.constData()), entry);
        QCOMPARE(FindEqp(nullptr), -1);
    }

    // The three fillers: items in catalogue order, "<None>" first for
    // Transport, the first item selected when there is one.
    void listFillers_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<int>("filter");
        QTest::addColumn<int>("count");
        // The filter value for All differs: 11 for GetList2, 17 for the other two. So 11 gives all
        // 424 entries here but only the 25 of class 11 in the view list.
        QTest::newRow("main, All (11)") << "list2" << 11 << 424;
        QTest::newRow("main, Infantry") << "list2" << 0 << 25;
        QTest::newRow("main, 17 is no class") << "list2" << 17 << 0;
        QTest::newRow("view, All (17)") << "view" << 17 << 424;
        QTest::newRow("view, Submarine") << "view" << 11 << 25;
        QTest::newRow("view, Air transp") << "view" << 16 << 24;
        QTest::newRow("view, class nobody has") << "view" << 40 << 0;
        QTest::newRow("transport, All (17)") << "trans" << 17 << 425;
        QTest::newRow("transport, Land transp") << "trans" << 15 << 26;
        // With no matching entry the transport list still holds "<None>", so its count is 1 and
        // its first item is selected.
        QTest::newRow("transport, class nobody has") << "trans" << 40 << 1;
        QTest::newRow("transport, 11 is Submarine") << "trans" << 11 << 26;
    }
    void listFillers()
    {
        QFETCH(QString, member);
        QFETCH(int, filter);
        QFETCH(int, count);
        const bool trans = member == QLatin1String("trans");
        const int all = member == QLatin1String("list2") ? 11 : 17;
        QList<QByteArray> want;
        if (trans)
            want << "<None>";
        for (const auto& r : records_)
            if (r.classCode == filter || filter == all)
                want << QByteArray(r.name.c_str());
        QCOMPARE(want.size(), count);

        FakeList list;
        // Old content and an old selection are planted so that a filler that skipped Reset would
        // fail the comparison.
        list.items << "left over";
        list.selected = 3;
        if (member == QLatin1String("list2"))
            GetList2(list, uint16_t(filter));
        else if (trans)
            GetTransList(list, uint16_t(filter));
        else
            GetViewList(list, uint16_t(filter));
        QCOMPARE(list.items, want);
        // An empty result must stay at -1, so SelectFirst may be called only when an item was
        // added.
        QCOMPARE(list.selected, count ? 0 : -1);
    }

    // Before any load: 424 empty names of class 0.
    void fillersOnEmptyCatalogue()
    {
        // init() has just loaded a full catalogue, so the state before a load has to be made by
        // hand.
        std::memset(eqpStr, 0, sizeof eqpStr);
        std::memset(eqpClass, 0, sizeof eqpClass);
        FakeList list;
        GetViewList(list, 0);
        QCOMPARE(list.items, QList<QByteArray>(424, QByteArray()));
        GetViewList(list, 1);
        QVERIFY(list.items.isEmpty());
        QCOMPARE(list.selected, -1);
        GetList2(list, 11);
        QCOMPARE(list.items.size(), 424);
        GetTransList(list, 3);
        QCOMPARE(list.items, QList<QByteArray>{"<None>"});
        QCOMPARE(list.selected, 0);
        QCOMPARE(FindEqp(""), 0);
    }

    void statisticsImage()
    {
        gen::EqpOptions options;
        options.seed = 5;
        const std::string path = writeEqp("stats.eqp", options);
        const gen::Bytes file = gen::ReadFile(path);
        // LoadAllEqp takes no argument and reads the path from the global szEqpName, which must be
        // set before the call.
        std::strcpy(szEqpName, path.c_str());
        QCOMPARE(LoadAllEqp(), 1);
        QCOMPARE(TvLen, file.size());
        QVERIFY(std::memcmp(TvStr, file.data(), TvLen) == 0);
        // EqpStat(entry, offset) gives the file's byte 52 + 50 * entry + offset. Entry 423 with
        // offset 49 is byte 21251, the last one of a complete file.
        QCOMPARE(EqpStat(0, 21), int(file[52 + 21]));
        QCOMPARE(EqpStat(423, 49), int(file[52 + 50 * 423 + 49]));
        QCOMPARE(EqpStat(424, 0), -1);
        QCOMPARE(EqpStat(-1, 0), -1);
        QCOMPARE(EqpStat(0, 50), -1);
        QCOMPARE(EqpStat(0, -1), -1);

        // A missing file keeps the image; a short one is read as it is.
        std::strcpy(szEqpName, "/nonexistent/ZEVOZIDI.EQP");
        // The address is kept as well, to show that a failed load neither frees nor replaces the
        // buffer.
        const uint8_t* held = TvStr;
        QCOMPARE(LoadAllEqp(), 0);
        QCOMPARE(TvStr, held);
        // That is 182 bytes. Record 2 starts at 152, so its offset 29 is byte 181, the last one
        // present, and offset 30 is already outside. The seed is still 5, so the bytes equal those
        // of the complete file.
        options.truncateTo = 52 + 50 * 2 + 30;
        std::strcpy(szEqpName, writeEqp("cut.eqp", options).c_str());
        QCOMPARE(LoadAllEqp(), 1);
        QCOMPARE(TvLen, size_t(52 + 50 * 2 + 30));
        QCOMPARE(EqpStat(2, 29), int(file[52 + 50 * 2 + 29]));
        QCOMPARE(EqpStat(2, 30), -1);
        QCOMPARE(EqpStat(3, 0), -1);

        FreeAllEqp();
        QVERIFY(TvStr == nullptr);
        QCOMPARE(TvLen, size_t(0));
        QCOMPARE(EqpStat(0, 21), -1);
    }
};

QTEST_APPLESS_MAIN(TestCoreEquipment)
#include "test_core_equipment.moc"
