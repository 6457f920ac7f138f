// redar-gen: writes synthetic equipment files and saved games.
//   redar-gen eqp OUT [--seed N]
//   redar-gen game OUT [--seed N] [--size N] [--scenario N] [--title T]
//   redar-gen samples DIR
#include "generator/generator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Returns 2 for a wrong command line, apart from the 1 that a failed write gives.
int Usage()
{
    std::fprintf(stderr,
                 "usage: redar-gen eqp OUT [--seed N]\n"
                 "       redar-gen game OUT [--seed N] [--size N] [--scenario N] [--title T]\n"
                 "       redar-gen samples DIR\n");
    return 2;
}

bool Write(const std::string& path, const gen::Bytes& bytes)
{
    if (gen::WriteFile(path, bytes))
        return true;
    std::fprintf(stderr, "redar-gen: cannot write %s\n", path.c_str());
    return false;
}

// Accepts a decimal number from min to max, both included, and sets *out only on success. The
// whole text must be used up.
bool Number(const char* text, long min, long max, long* out)
{
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    // The empty text needs its own test: strtol would leave end at its zero and return 0, which
    // could pass as a number. "12x" fails because end stops at the x.
    if (!*text || *end || v < min || v > max)
        return false;
    *out = v;
    return true;
}

int Samples(const std::string& dir)
{
    std::error_code ec;
    // The error code is not looked at; if the directory is missing, the first write fails and
    // reports it.
    std::filesystem::create_directories(dir, ec);
    gen::EqpOptions eqp;
    gen::GameOptions first = gen::TypicalGame(1);
    first.title = "Operation Sample One";
    first.scenario = 1;
    // Scenario 5 is 49 by 48; the Allies unit in slot 2 stands off the map.
    gen::GameOptions second = gen::TypicalGame(2);
    second.size = 41000;
    second.title = "Operation Sample Two";
    second.scenario = 5;
    second.axisPrestige = 40000;
    // Index 6 is the second Allies unit, after five Axis ones, and so the one in slot 2. Column 60
    // lies beyond the map's width of 49.
    second.units[6].x = 60;
    // Stops at the first file that cannot be written; those written before it stay.
    return Write(dir + "/ZEVOZIDI.EQP", gen::MakeEquipment(eqp))
                   && Write(dir + "/game1.sv1", gen::MakeGame(first))
                   && Write(dir + "/game2.sv2", gen::MakeGame(second))
               ? 0
               : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return Usage();
    std::string what = argv[1];
    std::string out = argv[2];
    if (what == "samples")
        return argc == 3 ? Samples(out) : Usage();
    if (what != "eqp" && what != "game")
        return Usage();

    long seed = 1;
    gen::GameOptions game;
    // Options come in pairs of name and value, so a name without a value ends in the usage text. A
    // repeated option takes its last value.
    for (int i = 3; i < argc; i += 2) {
        if (i + 1 >= argc)
            return Usage();
        const char* opt = argv[i];
        const char* arg = argv[i + 1];
        long v = 0;
        if (!std::strcmp(opt, "--seed") && Number(arg, 0, 0xFFFFFFFFl, &v))
            seed = v;
        else if (what == "game" && !std::strcmp(opt, "--size") && Number(arg, 0, 1 << 20, &v))
            game.size = static_cast<uint32_t>(v);
        else if (what == "game" && !std::strcmp(opt, "--scenario") && Number(arg, -128, 127, &v))
            game.scenario = static_cast<int8_t>(v);
        else if (what == "game" && !std::strcmp(opt, "--title"))
            game.title = arg;
        else
            return Usage();
    }
    if (what == "eqp") {
        gen::EqpOptions eqp;
        eqp.seed = static_cast<uint32_t>(seed);
        return Write(out, gen::MakeEquipment(eqp)) ? 0 : 1;
    }
    // Only the units and the seed come from the typical game; title, size and scenario stay as
    // given on the command line or at their defaults.
    gen::GameOptions typical = gen::TypicalGame(static_cast<uint32_t>(seed));
    game.seed = typical.seed;
    game.units = typical.units;
    return Write(out, gen::MakeGame(game)) ? 0 : 1;
}
