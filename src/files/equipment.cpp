#include "files/equipment.h"

#include "files/fileio.h"

#include <cstring>
#include <vector>

char eqpStr[kEqpCount][20] = {};
uint8_t eqpClass[kEqpCount] = {};
uint8_t* TvStr = nullptr;
size_t TvLen = 0;
OpenFailure EqpOpenFailure = OpenFailure::None;

const char* const kTargetNames[4] = {"Soft", "Hard", "Air", "Naval"};

namespace {

void AddEntriesOfClass(EqpList& list, uint16_t filter, uint16_t all, bool none)
{
    auto listed = [&](int i) { return eqpClass[i] == filter || filter == all; };
    int count = none ? 1 : 0;
    for (int i = 0; i < kEqpCount; ++i)
        count += listed(i);
    list.Reset(count);
    if (none)
        list.Add("<None>");
    int added = none ? 1 : 0;
    for (int i = 0; i < kEqpCount; ++i) {
        if (listed(i)) {
            char name[20];
            std::memcpy(name, eqpStr[i], 19);
            name[19] = 0;
            list.Add(name);
            ++added;
        }
    }
    if (added)
        list.SelectFirst();
    list.Done();
}

} // namespace

int LoadEQP(const char* path)
{
    FileHandle file = OpenRegular(path, nullptr, &EqpOpenFailure);
    if (file == kNoFile)
        return 0;
    // Filled aside and copied at the end, so the catalogue is never half old.
    static char names[kEqpCount][20];
    static uint8_t classes[kEqpCount];
    // All records in one read: record i starts at 52 + 50 * i; its name is
    // bytes 0..19 and its class byte 20.
    static uint8_t records[kEqpRecord * kEqpCount];
    ssize_t got = ReadAt(file, records, sizeof records, kEqpHeader);
    if (got < 0)
        got = 0;
    for (int i = 0; i < kEqpCount; ++i) {
        const uint8_t* rec = records + static_cast<size_t>(kEqpRecord) * i;
        std::memset(names[i], 0, sizeof names[i]);
        classes[i] = 0;
        // A record whose name and class lie (partly) beyond the end of the
        // file stays an empty name of class 0.
        if (got < static_cast<ssize_t>(kEqpRecord) * i + 21)
            continue;
        // A name without a zero in its 20 bytes keeps its first 19.
        size_t len = strnlen(reinterpret_cast<const char*>(rec), 19);
        std::memcpy(names[i], rec, len);
        classes[i] = rec[20];
    }
    CloseFile(file);
    std::memcpy(eqpStr, names, sizeof eqpStr);
    std::memcpy(eqpClass, classes, sizeof eqpClass);
    return 1;
}

int LoadAllEqp(const char* path)
{
    // The file is 52 + 424 * 50 bytes; one many times longer is no
    // equipment file.
    constexpr size_t kMostRead = size_t(16) << 20;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, kMostRead, &bytes, nullptr, &EqpOpenFailure))
        return 0;
    uint8_t* buf = new uint8_t[bytes.size() + 1];
    if (!bytes.empty())
        std::memcpy(buf, bytes.data(), bytes.size());
    delete[] TvStr;
    TvStr = buf;
    TvLen = bytes.size();
    return 1;
}

void FreeAllEqp()
{
    delete[] TvStr;
    TvStr = nullptr;
    TvLen = 0;
}

int FindEqp(const char* text)
{
    if (!text)
        return -1;
    size_t len = std::strlen(text);
    for (int i = 0; i < kEqpCount; ++i) {
        if (strnlen(eqpStr[i], 19) == len && std::memcmp(eqpStr[i], text, len) == 0)
            return i;
    }
    return -1;
}

int EqpStat(int e, int k)
{
    if (!TvStr || e < 0 || e >= kEqpCount || k < 0 || k >= kEqpRecord)
        return -1;
    size_t at = kEqpHeader + static_cast<size_t>(kEqpRecord) * e + k;
    return at < TvLen ? TvStr[at] : -1;
}

void GetList2(EqpList& list, uint16_t filter)
{
    AddEntriesOfClass(list, filter, 11, false);
}

void GetViewList(EqpList& list, uint16_t filter)
{
    AddEntriesOfClass(list, filter, 17, false);
}

void GetTransList(EqpList& list, uint16_t filter)
{
    AddEntriesOfClass(list, filter, 17, true);
}
