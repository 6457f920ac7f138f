// A settings file of any bytes: reading it never overflows a global and
// leaves every text terminated in its buffer; when the globals read are ones
// that writing can carry (every Max value non-empty), writing them and
// reading the file back gives the same globals, and writing again gives the
// same bytes. Both files are memory files (no system call per input); one
// input in kDiskEvery goes through real files in /dev/shm instead.
#include "fuzzcommon.h"

#include "settings/settings.h"

namespace {

constexpr uint64_t kDiskEvery = 16;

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
    static MemoryFile& memory = fuzz::MemoryScratch("in.ini");
    static MemoryFile& memoryOut = fuzz::MemoryScratch("redar.ini");
    static const std::string memoryProgram = fuzz::MemoryPath("REDAR.EXE");
    static const std::string path = fuzz::ScratchPath("in.ini");
    static const std::string dir = fuzz::ScratchPath("dir");
    static const std::string program = dir + "/REDAR.EXE";
    static const bool made = mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST;
    static const std::string diskOut = fuzz::RemoveAtExit(dir + "/redar.ini");
    FUZZ_CHECK(made);
    // The memory file written is the one the program's path names.
    FUZZ_CHECK(memoryOut.path == memoryProgram.substr(0, memoryProgram.size() - 9) + "redar.ini");

    const bool onDisk = fuzz::Pick(data, size) % kDiskEvery == 0;
    const std::string& in = onDisk ? path : memory.path;
    const std::string& written = onDisk ? diskOut : memoryOut.path;
    const std::string& writer = onDisk ? program : memoryProgram;
    auto readWritten = [&] { return onDisk ? fuzz::ReadScratch(written) : memoryOut.bytes; };
    if (onDisk)
        fuzz::WriteScratch(in, data, size);
    else
        memory.bytes.assign(data, data + size);
    ClearSettings();
    FUZZ_CHECK(LoadIniFrom(in.c_str()) == 1);
    CheckTerminated();
    Globals first = Take();

    // An empty Max value is written as its blank alone and moves every later
    // word up on reading; such globals cannot come back the same.
    for (const auto& v : first.max)
        if (v[0] == 0)
            return 0;

    // The memory file is emptied first, so that only this round's write can pass.
    if (!onDisk)
        memoryOut.bytes.clear();
    SaveIniFor(writer.c_str());
    std::vector<uint8_t> bytes = readWritten();
    ClearSettings();
    FUZZ_CHECK(LoadIniFrom(written.c_str()) == 1);
    CheckTerminated();
    FUZZ_CHECK(SameText(szEqpName, first.eqp) && SameText(szDirName, first.dir));
    for (int k = 0; k < 6; ++k) {
        FUZZ_CHECK(SameText(MaxArr[k], first.max[k]));
        FUZZ_CHECK(MaxTrue[k] == first.flags[k]);
    }
    SaveIniFor(writer.c_str());
    FUZZ_CHECK(readWritten() == bytes);
    return 0;
}
