// Times one keeping of the edits of a 65535-byte game, as the main dialog
// does it a second after the last change: the file's bytes made and
// written whole through ReplaceWhole (a temporary file, flushed, moved into
// place); and reading it back as the offer does. Prints the medians.
//   bench_core_recovery [runs] [folder]
#include "files/fileio.h"
#include "files/recovery.h"
#include "generator/generator.h"
#include "settings/settings.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

template <typename F>
double MedianMicros(int runs, F&& f)
{
    std::vector<double> times;
    times.reserve(static_cast<size_t>(runs));
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        f();
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 501;
    std::string dir;
    if (argc > 2) {
        dir = argv[2];
    } else {
        char pattern[] = "/tmp/bench_recovery.XXXXXX";
        if (!mkdtemp(pattern))
            return 1;
        dir = pattern;
    }
    gen::GameOptions g;
    g.size = 65535;
    KeptEdits kept;
    kept.path = "/home/player/games/camp.sv1";
    kept.image = gen::MakeGame(g);
    kept.began = FactsOfGame(kept.image, 0);
    kept.boxes = {"150", "10", "40", "6", "2", "3", "5", "5", "1200"};
    const SystemPath file{dir + "/" + KeptFileName(kept.path.c_str())};

    int failures = 0;
    const double write = MedianMicros(runs, [&] {
        kept.keptAt = static_cast<int64_t>(time(nullptr));
        const std::vector<uint8_t> bytes = EncodeKept(kept);
        failures += !ReplaceWhole(file, bytes.data(), bytes.size());
    });
    const double encode = MedianMicros(runs, [&] { failures += EncodeKept(kept).empty(); });
    KeptEdits back;
    const double read = MedianMicros(runs, [&] {
        failures += ReadKept(file, kept.path.c_str(), &back) != KeptFound::Sound;
    });
    // What the start adds: the folder found beside the settings (a file
    // made and removed where they go), and the note of the last game read.
    const std::string program = dir + "/REDAR.EXE";
    const double folder = MedianMicros(runs, [&] { failures += RecoveryFolderFor(program.c_str()).empty(); });
    std::vector<uint8_t> note;
    const double last = MedianMicros(runs, [&] { failures += ReadWholeFile(SystemPath{dir + "/last"}, 79, &note); });
    RemoveFile(file);
    if (argc <= 2)
        rmdir(dir.c_str());
    std::printf("kept edits of a 65535-byte game, median of %d runs in %s:\n", runs, dir.c_str());
    std::printf("  one write (made, written whole, flushed, moved into place): %.1f us\n", write);
    std::printf("  of it, the bytes made (checksum included):                  %.1f us\n", encode);
    std::printf("  read back and checked, as the offer reads it:               %.1f us\n", read);
    std::printf("  at start: the folder beside the settings found:             %.1f us\n", folder);
    std::printf("  at start: the note of the last game looked for (none):      %.1f us\n", last);
    return failures ? 1 : 0;
}
