// How long a class switch keeps the Linux edition's dialogs from answering:
// from the click's event until the GUI thread answers again (the player's
// click, then a question queued behind it), "All" and "Infantry" in turns,
// in the main dialog and in View Statistics. The counterpart of
// bench/classswitch_win.cpp; bench/classswitch.sh runs both.
//
//   bench_classswitch [rounds]      (default 11)
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "editor/limits/limits.h"
#include "editor/state.h"
#include "editor/tvkedit.h"
#include "files/equipment.h"
#include "generator/generator.h"
#include "player.h"
#include "resource.h"
#include "settings/settings.h"

namespace {

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Click(Player& p, int id)
{
    QElapsedTimer clock;
    clock.start();
    p.click(id);
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

void Switch(Player& p, const char* name, int all, int infantry, int list, int rounds)
{
    // A first round, not counted, also gives the counts.
    Click(p, all);
    const int nAll = p.count(list);
    Click(p, infantry);
    const int nInf = p.count(list);
    PCHECK(p, nAll != nInf);
    std::vector<double> tAll, tInf;
    for (int r = 0; r < rounds; ++r) {
        tAll.push_back(Click(p, all));
        PCOMPARE(p, p.count(list), nAll);
        tInf.push_back(Click(p, infantry));
        PCOMPARE(p, p.count(list), nInf);
    }
    auto line = [&](const char* radio, int count, const std::vector<double>& t) {
        std::printf("%s, %s (%d entries): median %.1f ms, %.1f to %.1f, %d clicks\n", name, radio, count, Median(t),
                    *std::min_element(t.begin(), t.end()), *std::max_element(t.begin(), t.end()), rounds);
    };
    line("All", nAll, tAll);
    line("Infantry", nInf, tInf);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;

    const QString dir = testenv::freshDir(QStringLiteral("bench"));
    const QString eqp = testenv::writeFile(dir, QStringLiteral("ZEVOZIDI.EQP"), gen::MakeEquipment(gen::EqpOptions{}));
    ClearSettings();
    DefMax();
    std::snprintf(szEqpName, sizeof szEqpName, "%s", qPrintable(eqp));
    if (!LoadEQP(szEqpName))
        return 1;
    EQP = 1;
    InitCoordLim();

    const QString err = Player::play([] { TvkEdit(nullptr); }, [&](Player& p) {
        p.waitDialog(QStringLiteral("Axis"));
        Switch(p, "main dialog", IDC_SHOW_ALL, IDC_INFANTRY, IDC_REPLACEMENTS, rounds);
        p.click(IDC_VIEW);
        p.waitDialog(QStringLiteral("View Statistics"));
        Switch(p, "View Statistics", IDC_ALL, IDC_INFANTRY, IDC_STAT_LIST, rounds);
        p.click(IDOK);
        p.waitDialog(QStringLiteral("Axis"));
        p.click(IDOK);
        p.waitClosed();
    });
    if (!err.isEmpty()) {
        std::fprintf(stderr, "bench_classswitch: %s\n", qPrintable(err));
        return 1;
    }
    return 0;
}
