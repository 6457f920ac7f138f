// The file of kept edits: its bytes written and read, checked field by field.
#include "files/recovery.h"

#include "files/savegame.h"

#include <cstring>

namespace {

constexpr uint8_t kMagic[8] = {'T', 'V', 'K', 'K', 'E', 'P', 'T', 0x1a};
constexpr uint32_t kVersion = 1;
// The magic's 8 bytes and three 4-byte numbers. kMostKept in recovery.h counts the same 20 as a
// literal, so a change to the header must be made in both places.
constexpr size_t kHeader = 20;

// The common reflected CRC-32, a byte at a time through a table that the first call builds. Empty
// input gives 0.
uint32_t Crc32(const uint8_t* data, size_t size)
{
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
        c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Appends the low bytes of v, lowest first whatever the machine's own order: Put(out, 0x1234, 2)
// appends 0x34, then 0x12. Higher bytes are dropped silently, so the value has to fit.
void Put(std::vector<uint8_t>& out, uint64_t v, int bytes)
{
    for (int k = 0; k < bytes; ++k)
        out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

// The length goes into one byte, so most may not exceed 255. Longer text is cut without a sign to
// the caller.
void PutText(std::vector<uint8_t>& out, const std::string& text, size_t most)
{
    const size_t n = text.size() < most ? text.size() : most;
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
}

// Reads the body front to back; once a read runs past its end, every
// later one fails.
struct Reader {
    const uint8_t* at;
    size_t left;
    bool ok = true;

    // A failed read gives 0, which can look like a valid value, so ok has to be checked before the
    // result is relied on. bytes may be at most 8.
    uint64_t Get(int bytes)
    {
        if (!ok || left < static_cast<size_t>(bytes)) {
            ok = false;
            return 0;
        }
        uint64_t v = 0;
        for (int k = 0; k < bytes; ++k)
            v |= static_cast<uint64_t>(at[k]) << (8 * k);
        at += bytes;
        left -= static_cast<size_t>(bytes);
        return v;
    }
    // The length is compared with what is left before anything is copied, so n may come straight
    // from the file.
    bool Bytes(size_t n, std::string* text, std::vector<uint8_t>* raw = nullptr)
    {
        if (!ok || left < n)
            return ok = false;
        if (text)
            text->assign(reinterpret_cast<const char*>(at), n);
        if (raw)
            raw->assign(at, at + n);
        at += n;
        left -= n;
        return true;
    }
};

} // namespace

uint64_t ContentHash(const uint8_t* data, size_t size)
{
    uint64_t h = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < size; ++i) {
        h ^= data[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

GameFacts FactsOfGame(const std::vector<uint8_t>& content, int64_t changed)
{
    return GameFacts{static_cast<int64_t>(content.size()), changed, ContentHash(content.data(), content.size())};
}

// The body is built first because the header carries its length and CRC. Nothing is refused here:
// an empty path or an image of a wrong size is written all the same, and DecodeKept then rejects
// the file.
std::vector<uint8_t> EncodeKept(const KeptEdits& kept)
{
    std::vector<uint8_t> body;
    body.reserve(kept.image.size() + 256);
    PutText(body, kept.path, 79);
    Put(body, static_cast<uint64_t>(kept.began.size), 8);
    Put(body, static_cast<uint64_t>(kept.began.changed), 8);
    Put(body, kept.began.hash, 8);
    Put(body, static_cast<uint64_t>(kept.keptAt), 8);
    body.push_back(kept.axis ? 1 : 0);
    body.push_back(kept.unit);
    for (const std::string& box : kept.boxes)
        PutText(body, box, kKeptBoxText);
    Put(body, kept.image.size(), 4);
    body.insert(body.end(), kept.image.begin(), kept.image.end());

    std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
    Put(out, kVersion, 4);
    Put(out, body.size(), 4);
    Put(out, Crc32(body.data(), body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

bool DecodeKept(const uint8_t* data, size_t size, KeptEdits* out)
{
    // The size check comes before the compare and keeps size - kHeader below from wrapping around.
    if (!data || size < kHeader || size > kMostKept || std::memcmp(data, kMagic, sizeof kMagic) != 0)
        return false;
    Reader head{data + sizeof kMagic, kHeader - sizeof kMagic};
    const uint64_t version = head.Get(4);
    const uint64_t length = head.Get(4);
    const uint32_t crc = static_cast<uint32_t>(head.Get(4));
    // The length must match exactly, so a file cut short or added to fails: one of 1000 bytes must
    // state 980.
    if (version != kVersion || length != size - kHeader || Crc32(data + kHeader, size - kHeader) != crc)
        return false;

    // A matching CRC only shows that the bytes are those written, so each length and range is
    // still checked.
    Reader r{data + kHeader, size - kHeader};
    const size_t pathLength = static_cast<size_t>(r.Get(1));
    if (pathLength == 0 || pathLength > 79 || !r.Bytes(pathLength, &out->path)
        || out->path.find('\0') != std::string::npos)
        return false;
    out->began.size = static_cast<int64_t>(r.Get(8));
    out->began.changed = static_cast<int64_t>(r.Get(8));
    out->began.hash = r.Get(8);
    out->keptAt = static_cast<int64_t>(r.Get(8));
    const uint64_t axis = r.Get(1);
    out->unit = static_cast<uint8_t>(r.Get(1));
    // One check covers all the reads since the path, as ok stays false after the first failure.
    if (!r.ok || axis > 1)
        return false;
    out->axis = static_cast<uint8_t>(axis);
    for (std::string& box : out->boxes) {
        // If this read fails, n is 0 and passes the limit, but Bytes then refuses because ok is
        // already false.
        const size_t n = static_cast<size_t>(r.Get(1));
        if (n > kKeptBoxText || !r.Bytes(n, &box) || box.find('\0') != std::string::npos)
            return false;
    }
    const uint64_t imageLength = r.Get(4);
    if (!r.ok || imageLength < kMinGameSize || imageLength > kMaxGameSize
        || !r.Bytes(static_cast<size_t>(imageLength), nullptr, &out->image))
        return false;
    // The edits are of the game as it was: the same length.
    return r.left == 0 && out->began.size == static_cast<int64_t>(imageLength);
}

std::string KeptFileName(const char* gamePath)
{
    const uint64_t h = ContentHash(reinterpret_cast<const uint8_t*>(gamePath), gamePath ? std::strlen(gamePath) : 0);
    static const char kHex[] = "0123456789abcdef";
    std::string name(16, '0');
    // The highest four bits come first (shift 60 down to 0), and leading zeros stay, so the name
    // has a fixed length.
    for (int k = 0; k < 16; ++k)
        name[static_cast<size_t>(k)] = kHex[(h >> (60 - 4 * k)) & 0xF];
    return name + ".kept";
}

KeptFound ReadKept(const SystemPath& file, const char* gamePath, KeptEdits* out)
{
    FileFacts facts;
    // A file that vanishes between this look and the read also ends as None, through the Missing
    // case.
    if (!FactsAt(file, &facts))
        return KeptFound::None;
    std::vector<uint8_t> bytes;
    OpenFailure why = OpenFailure::None;
    if (!ReadWholeFile(file, kMostKept + 1, &bytes, nullptr, &why))
        // Opened but too long is a file of another kind; not to be opened
        // (or not a regular file) is one that cannot be read.
        return why == OpenFailure::None && facts.regular ? KeptFound::Damaged
               : why == OpenFailure::Missing            ? KeptFound::None
                                                        : KeptFound::Unreadable;
    if (!DecodeKept(bytes.data(), bytes.size(), out))
        return KeptFound::Damaged;
    // A null gamePath gives OtherGame, since a decoded path is never empty.
    return out->path == (gamePath ? gamePath : "") ? KeptFound::Sound : KeptFound::OtherGame;
}
