// Times the game-file layer: Load, both sides enumerated and Save of a
// 65535-byte game, and the catalogue's LoadEQP. Prints the mean per call.
//   bench_files [iterations] [folder]
#include "files/equipment.h"
#include "files/savegame.h"
#include "generator/generator.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The clock is read only before and after the whole loop, so its own cost is spread over the
// calls: 2000 calls in 50000 us give 25 us each. A single slow call raises the mean. iterations
// must be at least 1, as it is the divisor.
template <typename F>
double MeanMicros(int iterations, F&& f)
{
    const auto start = Clock::now();
    for (int i = 0; i < iterations; ++i)
        f();
    const std::chrono::duration<double, std::micro> spent = Clock::now() - start;
    return spent.count() / iterations;
}

} // namespace

int main(int argc, char** argv)
{
    // atoi gives 0 for text that is no number; max turns that and negatives into 1.
    const int iterations = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    std::string dir;
    if (argc > 2) {
        dir = argv[2];
    } else {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/bench_files.XXXXXX";
        if (!mkdtemp(pattern))
            return 1;
        dir = pattern;
    }
    const std::string game = dir + "/bench.sv1";
    const std::string eqp = dir + "/ZEVOZIDI.EQP";

    gen::GameOptions g;
    g.size = 65535;
    for (int s = 0; s < kSlots; ++s)
        for (bool axis : {true, false})
            g.units.push_back({.axis = axis, .slot = s, .name = std::to_string(s) + " Pattern Rifles"});
    if (!gen::WriteFile(game, gen::MakeGame(g)) || !gen::WriteFile(eqp, gen::MakeEquipment({})))
        return 1;

    UnitSlot units[kSlots];
    int listed = 0;
    int failures = 0;
    // Has to run first: EnumSide and Save name no file and work on the game loaded here.
    const double load = MeanMicros(iterations, [&] { failures += !LoadPath(game.c_str()); });
    const double enumerate = MeanMicros(iterations, [&] { listed = EnumSide(1, units) + EnumSide(0, units); });
    const double save = MeanMicros(iterations, [&] { failures += !Save(); });
    const double all = MeanMicros(iterations, [&] {
        failures += !LoadPath(game.c_str());
        listed = EnumSide(1, units) + EnumSide(0, units);
        failures += !Save();
    });
    const double catalogue = MeanMicros(iterations, [&] { failures += !LoadEQP(eqp.c_str()); });
    // A change reported here counts as a failure, since nothing but this program's own Save should
    // have touched the game.
    const double changed = MeanMicros(iterations, [&] { failures += DiskChanged(); });

    std::printf("iterations: %d, game of %u bytes, %d units listed\n", iterations, unsigned(Size), listed);
    std::printf("Load (65535 bytes)         %10.2f us\n", load);
    std::printf("EnumSide, both sides       %10.2f us\n", enumerate);
    std::printf("Save (write, fsync, check) %10.2f us\n", save);
    std::printf("Load + both sides + Save   %10.2f us\n", all);
    std::printf("LoadEQP (424 reads)        %10.2f us\n", catalogue);
    std::printf("DiskChanged                %10.2f us\n", changed);
    FreeImage();
    // A folder given by the caller keeps both files. rmdir removes only an empty folder, so the
    // files go first.
    if (argc <= 2) {
        unlink(game.c_str());
        unlink(eqp.c_str());
        rmdir(dir.c_str());
    }
    if (failures)
        std::printf("failures: %d\n", failures);
    // The count itself is no exit status: only its low 8 bits would survive, and 256 failures
    // would read as success.
    return failures ? 1 : 0;
}
