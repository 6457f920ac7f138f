// A small world for the tests of the editing commands and the unit
// sub-dialogs: a catalogue whose entries the tests know by index, and a
// saved game whose Axis units cover the equipment cases.
#pragma once

#include <QApplication>
#include <QString>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "player.h"
#include "files/equipment.h"
#include "files/savegame.h"
#include "generator/generator.h"

namespace fx {

// Catalogue entries (equipment index = entry + 1).
constexpr int kRifle = 0;     // "Rifle Squad", class 0, the statistics below
constexpr int kFighter = 1;   // class 8
constexpr int kGlider = 2;    // class 16, "Air transp"
constexpr int kTact = 3;      // class 9
constexpr int kLevel = 4;     // class 10
constexpr int kTwinA = 5;     // "Twin Tank", class 1 ...
constexpr int kTwinB = 200;   // ... the same name again, class 1
constexpr int kLong = 6;      // a name of 19 characters, class 2
constexpr int kLowByte = 43;  // class 0: the low byte of equipment index 300
constexpr int kWide = 299;    // class 9, equipment index 300 (above 255)
constexpr int kLast = 423;    // "Last Entry", class 3
constexpr int kNoClass = 7;   // "Fortification": no entry has this class

inline const char* const kLongName = "Long Range Recon Mk"; // 19 characters

// Entry 0's statistics, by record byte: Date 12/40, Fuel 255, Tt 2 ("Air").
struct Stat {
    int byte;
    int value;
};
inline const std::vector<Stat>& RifleStats()
{
    static const std::vector<Stat> s = {
        {46, 12}, {47, 40}, {41, 15}, {36, 12}, {33, 11}, {37, 255}, {38, 14}, {31, 9},
        {32, 10}, {21, 1},  {22, 2},  {23, 3},  {24, 4},  {25, 5},   {26, 6},  {27, 7},
        {28, 2},
    };
    return s;
}

inline gen::EqpRecord Entry(int i)
{
    gen::EqpRecord r;
    char name[24];
    std::snprintf(name, sizeof name, "Type %03d", i);
    r.name = name;
    r.classCode = static_cast<uint8_t>(i % 17 == kNoClass ? 11 : i % 17);
    for (int b = 21; b < 50; ++b)
        r.stats[b] = static_cast<uint8_t>((i * 7 + b) & 0xFF);
    r.stats[28] = static_cast<uint8_t>(i % 4);
    return r;
}

// Every one of the 424 entries is given, so the tests know each name and class.
inline gen::EqpOptions CatalogueOptions()
{
    gen::EqpOptions o;
    for (int i = 0; i < kEqpCount; ++i) {
        gen::EqpRecord r = Entry(i);
        auto set = [&](const char* name, int cls) {
            r.name = name;
            r.classCode = static_cast<uint8_t>(cls);
        };
        switch (i) {
        case kRifle:
            set("Rifle Squad", 0);
            for (const Stat& s : RifleStats())
                r.stats[s.byte] = static_cast<uint8_t>(s.value);
            break;
        case kFighter: set("Hawk Fighter", 8); break;
        case kGlider: set("Glider", 16); break;
        case kTact: set("Dive Bomber", 9); break;
        case kLevel: set("Heavy Bomber", 10); break;
        case kTwinA: set("Twin Tank", 1); break;
        case kTwinB: set("Twin Tank", 1); break;
        case kLong: set(kLongName, 2); break;
        case kLowByte: set("Low Byte Squad", 0); break;
        case kWide: set("Wide Bomber", 9); break;
        case kLast: set("Last Entry", 3); break;
        }
        o.overrides.emplace_back(i, r);
    }
    return o;
}

inline QString WriteCatalogue(const QString& dir, const gen::EqpOptions& o = CatalogueOptions(),
                              const QString& name = QStringLiteral("ZEVOZIDI.EQP"))
{
    return testenv::writeFile(dir, name, gen::MakeEquipment(o));
}

// Axis units, list row by row.
struct UnitRow {
    int slot;
    const char* name;
    uint16_t equip;
    bool keepsEnt; // class 8, 9 or 10
};
inline const std::vector<UnitRow>& AxisUnits()
{
    static const std::vector<UnitRow> u = {
        {0, "12 Old Name", kRifle + 1, false}, // row 0
        {3, "3 Hawk", kFighter + 1, true},     // row 1
        {5, "5 Glider", kGlider + 1, false},   // row 2, class 16
        {7, "7 Nothing", 0, false},            // row 3, no equipment
        {9, "9 Beyond", 500, false},           // row 4, past the catalogue
        {11, "11 Wide", kWide + 1, true},      // row 5, judged by all 16 bits
        {13, "13 Dead", kRifle + 1, false},    // row 6, strength 0
        {15, "15 Bomber", kTact + 1, true},    // row 7
    };
    return u;
}
constexpr uint32_t kGameSize = 30000;
constexpr int kFighterRow = 1;
constexpr int kDeadRow = 6;

inline gen::GameOptions GameOptions()
{
    gen::GameOptions g;
    g.size = kGameSize;
    g.title = "Operation Test";
    g.scenario = 1;
    for (const UnitRow& r : AxisUnits()) {
        gen::Unit u;
        u.slot = r.slot;
        u.name = r.name;
        u.equip = r.equip;
        u.strength = r.slot == 13 ? 0 : 10;
        g.units.push_back(u);
    }
    gen::Unit a;
    a.axis = false;
    a.name = "1 Allied";
    g.units.push_back(a);
    return g;
}

inline QString WriteGame(const QString& dir, const gen::GameOptions& g = GameOptions(),
                         const QString& name = QStringLiteral("test.sv1"))
{
    return testenv::writeFile(dir, name, gen::MakeGame(g));
}

inline uint32_t Rec(int row) { return gen::AxisRecord(kGameSize, AxisUnits()[row].slot); }

// A byte of the image, read on the GUI thread.
inline int ImageByte(Player& p, uint32_t offset)
{
    int v = -1;
    p.onGui([&] {
        if (DStr && offset < Size)
            v = DStr[offset];
    });
    return v;
}
inline int ImageWord(Player& p, uint32_t offset)
{
    return ImageByte(p, offset) | (ImageByte(p, offset + 1) << 8);
}
inline QString UnitName(Player& p, int row)
{
    QString s;
    p.onGui([&] {
        char buf[kNameSize + 1];
        GetUnitName(static_cast<uint16_t>(Rec(row)), buf);
        s = QString::fromLatin1(buf);
    });
    return s;
}

// The main dialog with the game loaded from path.
inline void OpenGame(Player& p, const QString& path)
{
    p.waitDialog(QStringLiteral("Axis"));
    p.click(IDC_LOAD);
    p.choose(path);
    p.waitDialog(QStringLiteral("Operation Test - Axis"));
}

// Exit; the question about unsaved changes, if it comes, is answered Yes.
inline void Exit(Player& p)
{
    p.click(IDOK);
    p.sync();
    if (p.caption() == QStringLiteral("Note"))
        p.answer(QStringLiteral("Yes"));
    p.waitClosed();
}

} // namespace fx
