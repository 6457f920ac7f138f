// A long seeded run of a player's actions through the real dialogs: select
// units, type valid and random values, Max, Max all, Delete, Replace,
// Transport and Info with OK or Cancel, side switches and saves. The file
// written at the end may differ from the generated game only in the fields
// the editor writes, and each such field must hold a value the editor may
// store. REDAR_SOAK_SEED and REDAR_SOAK_STEPS replay one run; the steps
// alone set the length of every run (3000 by default, 100000 and more for a
// long run: each run gets 20 ms a step, at least ten minutes; QtTest's own
// limit of five minutes a test function is raised with
// QTEST_FUNCTION_TIMEOUT, in milliseconds).
#include <QtTest>
#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>

#include "mainfixture.h"

namespace {

constexpr uint32_t kSize = 33000;
const char* const kTitle = "Operation Soak";
constexpr int kXMax = 49, kYMax = 48;  // scenario 5

gen::GameOptions SoakGame(uint32_t seed)
{
    std::mt19937 rng(seed);
    auto r = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    gen::GameOptions g;
    g.seed = seed;
    g.size = kSize;
    g.title = kTitle;
    g.scenario = 5;
    g.axisPrestige = static_cast<uint16_t>(r(0, 65535));
    g.alliesPrestige = static_cast<uint16_t>(r(0, 65535));
    // Names with one blank, several, none, and a leading one.
    const char* const names[] = {"1 Grenadiers", "2 Armour School", "Loner", " Lead", "12 Hill Rangers Bde",
                                 "3 Scouts", "4 Home Guard Rifle", "5 Flak"};
    std::set<int> used[2];
    for (int i = 0; i < 18; ++i) {
        gen::Unit u;
        u.axis = i % 2 == 0;
        do
            u.slot = r(0, 171);
        while (!used[u.axis].insert(u.slot).second);
        u.name = names[i % 8];
        u.country = static_cast<uint8_t>(r(0, 40));
        // Equipment of every class, and indexes with no catalogue entry.
        u.equip = static_cast<uint16_t>(i == 5 ? 0 : i == 7 ? 500 : r(1, 424));
        u.transport = static_cast<uint16_t>(r(0, 2) == 0 ? 0 : r(1, 424));
        u.x = static_cast<uint8_t>(r(1, kXMax));
        u.y = static_cast<uint8_t>(r(1, kYMax));
        u.strength = static_cast<uint8_t>(r(0, 15));
        u.visible = static_cast<uint8_t>(r(0, 2) * 3);  // 0, 3 or 6: OK makes it 0 or 1
        u.visibleAlt = static_cast<uint8_t>(r(0, 1));
        u.mounted = static_cast<uint8_t>(r(0, 1));
        u.fuel = static_cast<uint8_t>(r(0, 255));
        u.ammo = static_cast<uint8_t>(r(0, 255));
        u.entrench = static_cast<uint8_t>(r(0, 255));
        u.exp = static_cast<unsigned>(r(0, 599));
        u.moves = static_cast<uint8_t>(r(0, 254));
        u.moved = static_cast<uint8_t>(r(0, 1));
        u.movedAlt = static_cast<uint8_t>(r(0, 1));
        u.kills = static_cast<uint8_t>(r(0, 255));
        g.units.push_back(u);
    }
    return g;
}

class Soak {
public:
    Soak(Player& p, uint32_t seed) : p_(p), rng_(seed) {}

    int refused = 0, dialogs = 0;  // messages answered, sub-dialogs run
    // Whether the moves Max value has been 255, the one value above the
    // moves limit that Max all may store.
    bool moves255 = false;

    bool Moves255Now()
    {
        return mf::OnGui(p_, [] { return std::strcmp(MaxArr[5], "255") == 0; });
    }

    int R(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    QString Main()
    {
        return QString::fromLatin1(kTitle) + (mf::OnGui(p_, [] { return int(AXIS); }) ? " - Axis" : " - Allies");
    }

    // Answers the box test's message when one came up; any other window
    // than the main dialog fails the run.
    void Settle()
    {
        p_.sync();
        for (int i = 0; i < 3; ++i) {
            const QString c = p_.caption();
            if (c.startsWith(QString::fromLatin1(kTitle)))
                return;
            if (c != "Error")
                p_.fail("unexpected window \"" + c + "\"");
            const Player::Message m = p_.waitMessage();
            PCHECK(p_, m.text == "Illegal Value!" || m.text == "Illegal Value!\n");
            p_.answer("OK");
            p_.sync();
            ++refused;
            // Mostly the player puts the refused box right.
            const int box = p_.focusId();
            if (box >= IDC_EXPERIENCE && box <= IDC_PRESTIGE && R(0, 3) != 0)
                p_.type(box, Valid(box));
        }
        p_.fail("messages keep coming");
    }

    // The limits of the boxes IDC_EXPERIENCE to IDC_PRESTIGE with this game loaded.
    static int MinOf(int box) { return box == IDC_XCOORD || box == IDC_YCOORD ? 1 : 0; }
    static int MaxOf(int box)
    {
        static const int kMax[9] = {599, 255, 255, 255, 255, 254, kXMax, kYMax, 65535};
        return kMax[box - IDC_EXPERIENCE];
    }
    QString Valid(int box) { return QString::number(R(MinOf(box), MaxOf(box))); }

    // Valid most of the time, else a limit, a sign, letters or too long.
    QString BoxText(int box)
    {
        const int min = MinOf(box), max = MaxOf(box);
        switch (R(0, 19)) {
        case 0: return QString::number(max + R(0, 1));
        case 1: return QString::number(min - R(0, 1));
        case 2: return R(0, 1) ? "abc" : "";
        case 3: return "  " + QString::number(R(min, max)) + "x";
        case 4: return QString::number(R(min, max)) + "0000000";
        default: return QString::number(R(min, max));
        }
    }

    void Step()
    {
        const int units = p_.count(IDC_UNITS);
        switch (R(0, 16)) {
        case 0: case 1: case 2:
            if (units > 0)
                p_.select(IDC_UNITS, R(0, units - 1));
            break;
        case 3: case 4: case 5:
            p_.type(R(IDC_EXPERIENCE, IDC_PRESTIGE), BoxText(R(IDC_EXPERIENCE, IDC_PRESTIGE)));
            break;
        case 6: p_.click(IDC_MAX); break;
        case 7: if (R(0, 3) == 0) p_.click(IDC_MAXALL); break;
        case 8: if (R(0, 2) == 0) p_.click(IDC_DELETE); break;
        case 9: {                               // Replace, by button or double click
            p_.click(R(IDC_INFANTRY, IDC_SHOW_ALL));
            p_.sync();
            const int n = p_.count(IDC_REPLACEMENTS);
            if (n > 0 && R(0, 1)) {
                p_.doubleClick(IDC_REPLACEMENTS, R(0, n - 1));
            } else {
                if (n > 0)
                    p_.select(IDC_REPLACEMENTS, R(0, n - 1));
                p_.click(IDC_REPLACE);
            }
            break;
        }
        case 10: case 11: {                     // Transport
            if (units == 0)
                break;
            const QString main = Main();
            p_.click(IDC_CHANGE);
            p_.waitDialog("Transport");
            ++dialogs;
            if (R(0, 1))
                p_.click(R(IDC_INFANTRY, IDC_ALL));
            p_.sync();
            const int n = p_.count(IDC_TRANS_LIST);
            if (n > 0)
                p_.select(IDC_TRANS_LIST, R(0, n - 1));
            p_.click(R(0, 2) ? 1 : 2);
            p_.waitDialog(main);
            break;
        }
        case 12: case 13: {                     // Info
            if (units == 0)
                break;
            const QString main = Main();
            p_.click(IDC_INFO);
            p_.waitDialog("Information");
            ++dialogs;
            for (int id = IDC_INFO_MOUNTED; id <= IDC_INFO_MOVED; ++id)
                if (R(0, 1) && p_.enabled(id))
                    p_.click(id);
            p_.click(R(0, 2) ? 1 : 2);
            p_.waitDialog(main);
            break;
        }
        case 14: p_.click(IDC_SIDE); break;     // side switch
        case 15: if (R(0, 3) == 0) p_.click(IDC_SAVE); break;
        case 16: Options(); break;
        }
        Settle();
    }

    // The Max entries changed in the Options dialog, then OK or Cancel; a
    // refused value is put right or the dialog cancelled.
    void Options()
    {
        const QString main = Main();
        p_.click(IDC_OPTIONS);
        p_.waitDialog("Options");
        ++dialogs;
        for (int k = 0; k < 6; ++k) {
            if (R(0, 2) == 0)
                p_.click(IDC_OPT_MAX_EXPERIENCE + k);
            if (R(0, 2) == 0) {
                const int max = k == 0 ? 599 : 255;
                p_.type(IDC_OPT_EXPERIENCE + k, R(0, 9) == 0 ? QString::number(max + 1) : QString::number(R(0, max)));
            }
        }
        if (R(0, 3) == 0) {
            p_.click(IDCANCEL);
        } else {
            p_.click(IDOK);
            p_.sync();
            if (p_.caption() == "Error") {
                p_.expectMessage("Error", "Illegal Value!");
                ++refused;
                const int box = p_.focusId();
                if (box >= IDC_OPT_EXPERIENCE && box <= IDC_OPT_MOVES && R(0, 1)) {
                    p_.type(box, QString::number(R(0, box == IDC_OPT_EXPERIENCE ? 599 : 255)));
                    p_.click(IDOK);
                    p_.sync();
                    if (p_.caption() == "Error") {
                        p_.expectMessage("Error", "Illegal Value!");
                        ++refused;
                        p_.click(IDCANCEL);
                    }
                } else {
                    p_.click(IDCANCEL);
                }
            }
        }
        p_.waitDialog(main);
        moves255 = moves255 || Moves255Now();
    }

    // Valid values in every box, then Save: it must write without a message.
    void FinalSave()
    {
        if (p_.count(IDC_UNITS) > 0) {
            for (int box = IDC_EXPERIENCE; box <= IDC_YCOORD; ++box)
                p_.type(box, Valid(box));
        }
        p_.type(IDC_PRESTIGE, Valid(IDC_PRESTIGE));
        p_.click(IDC_SAVE);
        p_.sync();
        PCHECK(p_, p_.caption().startsWith(QString::fromLatin1(kTitle)));
    }

private:
    Player& p_;
    std::mt19937 rng_;
};

// Where the file may differ from the generated game, and how.
QString CheckFile(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after, bool moves255)
{
    if (after.size() != before.size())
        return QStringLiteral("length %1, was %2").arg(after.size()).arg(before.size());
    std::vector<bool> writable(before.size(), false);
    auto changed = [&](uint32_t at) { return before[at] != after[at]; };
    QStringList faults;
    for (int axis : {1, 0}) {
        for (int slot = 0; slot < 172; ++slot) {
            const uint32_t rec = axis ? gen::AxisRecord(kSize, slot) : gen::AlliesRecord(kSize, slot);
            if (before[rec] == 0)
                continue;  // an empty slot is never touched
            const uint8_t* a = &after[rec];
            auto fault = [&](const QString& what) { faults << QStringLiteral("record %1: %2").arg(rec).arg(what); };
            for (int f : {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                          21, 22, 23, 24, 27, 29, 31, 32, 33, 34, 35, 36, 37, 39, 40, 41, 42, 44})
                writable[rec + f] = true;
            if (changed(rec + U_EXPLOW) || changed(rec + U_EXPHIGH))
                if (a[U_EXPLOW] > 99 || a[U_EXPHIGH] > 5)
                    fault(QStringLiteral("experience %1/%2").arg(a[U_EXPHIGH]).arg(a[U_EXPLOW]));
            if (changed(rec + U_X) && (a[U_X] < 1 || a[U_X] > kXMax))
                fault(QStringLiteral("x %1").arg(a[U_X]));
            if (changed(rec + U_Y) && (a[U_Y] < 1 || a[U_Y] > kYMax))
                fault(QStringLiteral("y %1").arg(a[U_Y]));
            // 255 only from Max all with that Max value; typed moves stop at 254.
            if (changed(rec + U_MOVES) && a[U_MOVES] == 255 && !moves255)
                fault(QStringLiteral("moves 255"));
            if (changed(rec + U_MOUNTED) && a[U_MOUNTED] > 1)
                fault(QStringLiteral("mounted %1").arg(a[U_MOUNTED]));
            if ((changed(rec + U_VISIBLE) || changed(rec + U_VISIBLEALT))
                && (a[U_VISIBLE] > 1 || a[U_VISIBLEALT] != a[U_VISIBLE]))
                fault(QStringLiteral("visible %1/%2").arg(a[U_VISIBLE]).arg(a[U_VISIBLEALT]));
            if ((changed(rec + U_MOVED) || changed(rec + U_MOVEDALT))
                && (a[U_MOVED] > 1 || a[U_MOVEDALT] != a[U_MOVED]))
                fault(QStringLiteral("moved %1/%2").arg(a[U_MOVED]).arg(a[U_MOVEDALT]));
            const unsigned transport = a[U_TRANSPORT] | a[U_TRANSPORT + 1] << 8;
            if ((changed(rec + U_TRANSPORT) || changed(rec + U_TRANSPORT + 1)) && transport > 424)
                fault(QStringLiteral("transport %1").arg(transport));
            // Replace: the name up to its first blank stays, the catalogue
            // name of the new equipment follows, and the field stays text.
            const unsigned equip = a[U_EQUIP] | a[U_EQUIP + 1] << 8;
            bool renamed = false;
            for (int i = 0; i < kNameSize; ++i)
                renamed = renamed || changed(rec + uint32_t(i));
            if (renamed || changed(rec + U_EQUIP) || changed(rec + U_EQUIP + 1)) {
                const char* name = reinterpret_cast<const char*>(a);
                const size_t len = strnlen(name, kNameSize);
                const char* oldName = reinterpret_cast<const char*>(&before[rec]);
                const char* blank = static_cast<const char*>(std::memchr(oldName, ' ', strnlen(oldName, kNameSize)));
                if (equip < 1 || equip > 424)
                    fault(QStringLiteral("equip %1").arg(equip));
                else if (len >= size_t(kNameSize) || name[0] == 0)
                    fault(QStringLiteral("name without terminator or empty"));
                else if (blank) {
                    const size_t keep = size_t(blank - oldName) + 1;
                    const std::string rest(name + std::min(keep, len), name + len);
                    if (std::memcmp(name, oldName, keep) != 0
                        || std::string(eqpStr[equip - 1]).compare(0, rest.size(), rest) != 0)
                        fault(QStringLiteral("name \"%1\" for equipment %2").arg(QString::fromLatin1(name)).arg(equip));
                }
            }
        }
    }
    for (uint32_t at : {kSize - 3751, kSize - 3750, kSize - 3749, kSize - 3748})
        writable[at] = true;
    for (size_t i = 0; i < before.size(); ++i)
        if (!writable[i] && changed(uint32_t(i)))
            faults << QStringLiteral("byte %1 changed from %2 to %3").arg(i).arg(before[i]).arg(after[i]);
    if (faults.size() > 10)
        faults = faults.mid(0, 10) << QStringLiteral("...");
    return faults.join(QStringLiteral("; "));
}

} // namespace

class TestSoak : public QObject {
    Q_OBJECT

private slots:
    void soak_data()
    {
        QTest::addColumn<uint>("seed");
        QTest::addColumn<int>("steps");
        const char* seedText = std::getenv("REDAR_SOAK_SEED");
        const char* stepsText = std::getenv("REDAR_SOAK_STEPS");
        const int steps = stepsText ? std::atoi(stepsText) : 3000;
        if (seedText) {
            QTest::newRow(seedText) << uint(std::strtoul(seedText, nullptr, 10)) << steps;
            return;
        }
        for (uint seed : {1u, 2u, 3u})
            QTest::newRow(qPrintable(QString::number(seed))) << seed << steps;
    }
    void soak()
    {
        QFETCH(uint, seed);
        QFETCH(int, steps);
        const mf::World w = mf::Fresh(SoakGame(seed));
        // Max values as the Options dialog may hold them, moves at 255 in
        // some runs.
        std::mt19937 pick(seed);
        const char* const values[6] = {"599", "15", "255", "255", "8", seed % 2 ? "255" : "50"};
        for (int k = 0; k < 6; ++k) {
            std::strcpy(MaxArr[k], values[k]);
            MaxTrue[k] = static_cast<int16_t>(pick() % 4 != 0);
        }
        const std::vector<uint8_t> before = testenv::readFile(w.game);
        std::vector<uint8_t> image;
        int done = 0, refused = 0, dialogs = 0;
        bool moves255 = false;
        QElapsedTimer clock;
        clock.start();
        const QString err = Player::play([] { TvkEdit(nullptr); }, [&](Player& p) {
            p.waitDialog("Axis");
            mf::Load(p, w.game, QString::fromLatin1(kTitle) + " - Axis");
            Soak soak(p, seed);
            soak.moves255 = soak.Moves255Now();
            for (; done < steps; ++done)
                soak.Step();
            soak.FinalSave();
            refused = soak.refused;
            dialogs = soak.dialogs;
            moves255 = soak.moves255;
            image = testenv::image(p);
            p.click(IDOK);
            p.sync();
            PCHECK(p, p.caption().isEmpty());
            p.waitClosed();
        }, std::max(600000, steps / 50 * 1000));
        const QString replay = QStringLiteral(" (seed %1 at step %2 of %3; replay with REDAR_SOAK_SEED=%1 REDAR_SOAK_STEPS=%3)")
                                   .arg(seed).arg(done).arg(steps);
        QVERIFY2(err.isEmpty(), qPrintable(err + replay));
        const std::vector<uint8_t> after = testenv::readFile(w.game);
        QVERIFY2(after == image, qPrintable("the file is not the last image" + replay));
        const QString faults = CheckFile(before, after, moves255);
        QVERIFY2(faults.isEmpty(), qPrintable(faults + replay));
        qInfo("seed %u: %d steps in %lld ms, %d values refused, %d sub-dialogs, %zu bytes differ", seed,
              steps, static_cast<long long>(clock.elapsed()), refused, dialogs,
              mf::Differences(before, after).size());
    }
};

QTEST_MAIN(TestSoak)
#include "test_soak.moc"
