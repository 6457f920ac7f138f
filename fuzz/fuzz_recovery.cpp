// A file of kept edits of any bytes: reading it never reads past the input,
// and a file it takes has every field within its limits; written again, it
// gives the same bytes. Read as a memory file through ReadKept too, the
// same answer as from the bytes alone.
#include "fuzzcommon.h"

#include "files/recovery.h"
#include "files/savegame.h"
#include "generator/generator.h"

namespace {

KeptEdits Sample(uint32_t size)
{
    gen::GameOptions g;
    g.size = size;
    g.title = "Operation Fuzz";
    g.scenario = 1;
    KeptEdits k;
    k.path = "/games/camp.sv1";
    k.image = gen::MakeGame(g);
    k.began = FactsOfGame(k.image, 1234567);
    k.keptAt = 1798000000;
    k.axis = 0;
    k.unit = 3;
    k.boxes = {"150", "10", "40", "6", "2", "3", "5", "5", "1200"};
    return k;
}

void Seeds(const std::string& dir)
{
    fuzz::SeedFile(dir, "smallest", EncodeKept(Sample(kMinGameSize)));
    KeptEdits typed = Sample(30000);
    typed.boxes[0] = "  42abc";
    typed.boxes[8] = std::string(kKeptBoxText, '9');
    fuzz::SeedFile(dir, "typed", EncodeKept(typed));
    std::vector<uint8_t> cut = EncodeKept(Sample(kMinGameSize));
    cut.resize(cut.size() / 2);
    fuzz::SeedFile(dir, "cut", cut);
    fuzz::SeedText(dir, "empty", "");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::SeedMode(argc, argv, Seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static MemoryFile& memory = fuzz::MemoryScratch("in.kept");
    // Through a copy of exactly size bytes, so that a read past the input is seen.
    std::vector<uint8_t> input(data, data + size);
    KeptEdits kept;
    const bool sound = DecodeKept(input.data(), input.size(), &kept);
    if (sound) {
        FUZZ_CHECK(!kept.path.empty() && kept.path.size() <= 79);
        FUZZ_CHECK(kept.axis <= 1);
        for (const std::string& box : kept.boxes)
            FUZZ_CHECK(box.size() <= kKeptBoxText);
        FUZZ_CHECK(kept.image.size() >= kMinGameSize && kept.image.size() <= kMaxGameSize);
        FUZZ_CHECK(kept.began.size == static_cast<int64_t>(kept.image.size()));
        FUZZ_CHECK(EncodeKept(kept) == input);
    }
    memory.bytes = input;
    KeptEdits again;
    const KeptFound found = ReadKept(SystemPath{memory.path}, kept.path.c_str(), &again);
    FUZZ_CHECK(sound ? found == KeptFound::Sound : found == KeptFound::Damaged);
    return 0;
}
