// The world of the main dialog's tests: a generated catalogue and a small
// saved game whose units the tests know field by field.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMessageBox>
#include <QString>
#include <QtTest>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "editor/limits/limits.h"
#include "editor/outside.h"
#include "editor/state.h"
#include "editor/tvkedit.h"
#include "files/equipment.h"
#include "files/savegame.h"
#include "generator/generator.h"
#include "platform/qt/dialog.h"
#include "player.h"
#include "settings/settings.h"
#include "shell/app.h"

namespace mf {

constexpr uint32_t kSize = 30000;
constexpr int kTransportEntry = 2;  // row 1's transport: equipment index 3

// One row of the unit list: the slot and what the boxes show for it.
struct Row {
    bool axis;
    int slot;
    const char* name;
    unsigned exp;
    int strength, fuel, ammo, ent, moves, x, y;
    uint16_t transport;
};

inline const std::vector<Row>& Rows()
{
    static const std::vector<Row> rows = {
        {true, 0, "1 Grenadiers", 150, 10, 40, 6, 2, 3, 5, 5, 0},
        {true, 4, "2 Panzer", 320, 12, 60, 9, 1, 6, 7, 9, kTransportEntry + 1},
        {true, 9, "3 Scouts", 99, 8, 70, 4, 0, 5, 10, 12, 500},
        {false, 1, "1 Rifles", 50, 9, 30, 5, 3, 2, 3, 4, 424},
        {false, 2, "2 Guns", 210, 7, 20, 8, 4, 1, 15, 14, 0},
    };
    return rows;
}
inline const Row& Axis(int row) { return Rows()[static_cast<size_t>(row)]; }
inline const Row& Allies(int row) { return Rows()[static_cast<size_t>(3 + row)]; }

inline uint32_t Rec(const Row& r, uint32_t size = kSize)
{
    return r.axis ? gen::AxisRecord(size, r.slot) : gen::AlliesRecord(size, r.slot);
}
inline uint32_t AxisPrestigeAt(uint32_t size = kSize) { return size - 3751; }
inline uint32_t AlliesPrestigeAt(uint32_t size = kSize) { return size - 3749; }

inline gen::Unit UnitOf(const Row& r)
{
    gen::Unit u;
    u.axis = r.axis;
    u.slot = r.slot;
    u.name = r.name;
    u.exp = r.exp;
    u.strength = static_cast<uint8_t>(r.strength);
    u.fuel = static_cast<uint8_t>(r.fuel);
    u.ammo = static_cast<uint8_t>(r.ammo);
    u.entrench = static_cast<uint8_t>(r.ent);
    u.moves = static_cast<uint8_t>(r.moves);
    u.x = static_cast<uint8_t>(r.x);
    u.y = static_cast<uint8_t>(r.y);
    u.transport = r.transport;
    return u;
}

// Scenario 1: the map is 18 by 16.
inline gen::GameOptions Game(uint32_t seed = 7)
{
    gen::GameOptions g;
    g.seed = seed;
    g.size = kSize;
    g.title = "Operation Test";
    g.scenario = 1;
    g.axisPrestige = 1200;
    g.alliesPrestige = 800;
    for (const Row& r : Rows())
        g.units.push_back(UnitOf(r));
    return g;
}

// The texts boxes IDC_EXPERIENCE to IDC_YCOORD show for a row.
inline QStringList Boxes(const Row& r)
{
    return {QString::number(r.exp), QString::number(r.strength), QString::number(r.fuel),
            QString::number(r.ammo), QString::number(r.ent), QString::number(r.moves),
            QString::number(r.x), QString::number(r.y)};
}
inline QStringList Shown(Player& p)
{
    QStringList s;
    for (int id = IDC_EXPERIENCE; id <= IDC_YCOORD; ++id)
        s << p.text(id);
    return s;
}

inline std::string Local(const QString& s) { return s.toLocal8Bit().toStdString(); }

inline QString CatalogueName(int entry)
{
    return QString::fromStdString(gen::MakeEqpRecords(gen::EqpOptions{})[static_cast<size_t>(entry)].name);
}

// Per test: a fresh folder holding the catalogue (loaded) and the game.
struct World {
    QString dir;
    QString eqp;
    QString game;
};
inline World Fresh(const gen::GameOptions& g = Game())
{
    testenv::resetProgram();
    World w;
    w.dir = testenv::freshDir();
    w.eqp = testenv::writeFile(w.dir, QStringLiteral("ZEVOZIDI.EQP"), gen::MakeEquipment(gen::EqpOptions{}));
    LoadEQP(Local(w.eqp).c_str());
    std::snprintf(szEqpName, sizeof szEqpName, "%s", Local(w.eqp).c_str());
    EQP = 1;
    DefMax();
    InitCoordLim();
    w.game = testenv::writeFile(w.dir, QStringLiteral("game.sv1"), gen::MakeGame(g));
    return w;
}

// Plays script against program; every script ends with the program's
// dialogs closed (the Player closes them after a failure).
inline QString Run(const std::function<void()>& program, const std::function<void(Player&)>& script)
{
    return Player::play(program, [&](Player& p) {
        script(p);
        p.waitClosed();
    });
}

// The main dialog, run until the script ends it.
inline QString RunEditor(const std::function<void(Player&)>& script)
{
    return Run([] { TvkEdit(nullptr); }, script);
}

// Load from the main dialog (nothing unsaved, so no question comes first).
inline void Load(Player& p, const QString& path, const QString& caption = QStringLiteral("Operation Test - Axis"))
{
    p.click(IDC_LOAD);
    p.choose(path);
    p.waitDialog(caption);
}

// A value read on the GUI thread (checks themselves run on the script's).
template <class F> auto OnGui(Player& p, F fn) -> decltype(fn())
{
    decltype(fn()) value{};
    p.onGui([&] { value = fn(); });
    return value;
}

// The message boxes up at once.
inline int MessagesUp(Player& p)
{
    return OnGui(p, [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(w) && w->isVisible())
                ++n;
        return n;
    });
}

// The program's main window (the hidden top-level widget of its class).
inline QWidget* MainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(szApp))
            return w;
    return nullptr;
}

// A second start's game, handed to the main window as WM_COPYDATA; its
// answer. Where only the main dialog runs (RunEditor), there is no main
// window, and the message goes to its procedure.
inline LRESULT HandOver(Player& p, const QString& path)
{
    return OnGui(p, [&] {
        const std::string text = path.toStdString();
        COPYDATASTRUCT data = {kOpenGameData, static_cast<DWORD>(text.size() + 1), const_cast<char*>(text.c_str())};
        const LPARAM lParam = reinterpret_cast<LPARAM>(&data);
        QWidget* main = MainWindow();
        return main ? SendMessage(main, WM_COPYDATA, 0, lParam) : WNDPROC(nullptr, WM_COPYDATA, 0, lParam);
    });
}

// Offsets at which two byte strings of the same length differ.
inline std::vector<uint32_t> Differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    std::vector<uint32_t> d;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i])
            d.push_back(static_cast<uint32_t>(i));
    }
    return d;
}

inline QString Hex(const std::vector<uint32_t>& v)
{
    QStringList s;
    for (uint32_t x : v)
        s << QString::number(x);
    return s.join(QLatin1Char(','));
}

} // namespace mf
