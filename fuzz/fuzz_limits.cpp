// Box text of any bytes through the limit test of every entry, with the
// coordinate maxima of any scenario.
#include "fuzzcommon.h"

#include "editor/limits/limits.h"

namespace {

void Seeds(const std::string& dir)
{
    const char* const texts[] = {"599", "600", "  42abc", "-1", "+17", "65535", "65536",
                                 "12345678", "", "abc", "\t\n\v\f\r 9", "-000000", "254"};
    // The first byte is a scenario: 0, then 1 to 12.
    int n = 0;
    for (const char* t : texts) {
        fuzz::SeedText(dir, "box" + std::to_string(n), std::string(1, static_cast<char>(n)) + t);
        ++n;
    }
}

// The standard atol on the first seven characters.
long Reference(const char* text)
{
    char cut[8] = {};
    std::strncpy(cut, text, 7);
    return std::atol(cut);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::SeedMode(argc, argv, Seeds);
    InitCoordLim();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InitLim();
    // The first byte is the scenario of a loaded game, the rest the box text,
    // held in a block of exactly its length so any read past it is caught.
    if (size > 0)
        ApplyMapSize(static_cast<int8_t>(data[0]));
    size_t len = size > 0 ? size - 1 : 0;
    std::vector<char> text(data + (size > 0 ? 1 : 0), data + size);
    text.push_back('\0');
    char* box = new char[len + 1];
    std::memcpy(box, text.data(), len + 1);

    long want = Reference(box);
    FUZZ_CHECK(Atol7(box) == want);
    for (int entry = 0; entry <= 8; ++entry) {
        long v = -12345;
        int ok = TestBox(box, entry, &v);
        FUZZ_CHECK(v == want);
        uint32_t u = static_cast<uint32_t>(v);
        FUZZ_CHECK(ok == (Lim[entry].min <= u && u <= Lim[entry].max));
        FUZZ_CHECK(Lim[entry].max <= 65535);
    }
    FUZZ_CHECK(TestBox(box, 9, nullptr) == 0 && TestBox(box, -1, nullptr) == 0);
    delete[] box;
    return 0;
}
