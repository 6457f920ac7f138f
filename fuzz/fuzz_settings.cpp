// A settings file of any bytes: reading it never overflows a global and
// leaves every text terminated in its buffer; when the globals read are ones
// that writing can carry (every Max value non-empty), writing them and
// reading the file back gives the same globals, and writing again gives the
// same bytes.
#include "fuzzcommon.h"

#include "settings/settings.h"

namespace {

void Seeds(const std::string& dir)
{
    fuzz::SeedText(dir, "defaults", "C:\\GAME\\ZEVOZIDI.EQP\r\nC:\\GAME\\SAVE\r\n599 15 255 255 8 50 1 1 1 1 1 1 ");
    fuzz::SeedText(dir, "lf", "/games/eqp/ZEVOZIDI.EQP\n/games/saves\n1 2 3 4 5 6 0 -1 1 0 1 32767 ");
    fuzz::SeedText(dir, "empty", "");
    fuzz::SeedText(dir, "paths", "a\r\nb\r\n");
    fuzz::SeedText(dir, "noflags", "x\r\ny\r\n599 15 255 255 8 50 ");
    fuzz::SeedText(dir, "long", std::string(100, 'p') + "\r\n" + std::string(79, 'd')
                                    + "\r\n1234567890123 x y z w v 99999 -99999 +3 4 5 6 ");
    fuzz::SeedText(dir, "shift", "e\r\nd\r\n 15 255 255 8 50 1 1 1 1 1 1 ");
}

struct Globals {
    char eqp[80], dir[80], max[6][10];
    int16_t flags[6];
};

Globals Take()
{
    Globals g;
    std::memcpy(g.eqp, szEqpName, 80);
    std::memcpy(g.dir, szDirName, 80);
    std::memcpy(g.max, MaxArr, sizeof MaxArr);
    std::memcpy(g.flags, MaxTrue, sizeof MaxTrue);
    return g;
}

void CheckTerminated()
{
    FUZZ_CHECK(strnlen(szEqpName, sizeof szEqpName) < sizeof szEqpName);
    FUZZ_CHECK(strnlen(szDirName, sizeof szDirName) < sizeof szDirName);
    for (const auto& v : MaxArr)
        FUZZ_CHECK(strnlen(v, sizeof v) < sizeof v);
}

// The same as text: what the settings file can hold of a buffer.
bool SameText(const char* a, const char* b)
{
    return std::strcmp(a, b) == 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::SeedMode(argc, argv, Seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzz::ScratchPath("in.ini");
    static const std::string dir = fuzz::ScratchPath("dir");
    static const std::string program = dir + "/REDAR.EXE";
    static const bool made = mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST;
    static const std::string written = fuzz::RemoveAtExit(dir + "/redar.ini");
    FUZZ_CHECK(made);

    fuzz::WriteScratch(path, data, size);
    ClearSettings();
    FUZZ_CHECK(LoadIniFrom(path.c_str()) == 1);
    CheckTerminated();
    Globals first = Take();

    // An empty Max value is written as its blank alone and moves every later
    // word up on reading; such globals cannot come back the same.
    for (const auto& v : first.max)
        if (v[0] == 0)
            return 0;

    SaveIniFor(program.c_str());
    std::vector<uint8_t> bytes = fuzz::ReadScratch(written);
    ClearSettings();
    FUZZ_CHECK(LoadIniFrom(written.c_str()) == 1);
    CheckTerminated();
    FUZZ_CHECK(SameText(szEqpName, first.eqp) && SameText(szDirName, first.dir));
    for (int k = 0; k < 6; ++k) {
        FUZZ_CHECK(SameText(MaxArr[k], first.max[k]));
        FUZZ_CHECK(MaxTrue[k] == first.flags[k]);
    }
    SaveIniFor(program.c_str());
    FUZZ_CHECK(fuzz::ReadScratch(written) == bytes);
    return 0;
}
