#include "settings/settings.h"

#include "files/fileio.h"
#include "files/module.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

char szEqpName[80] = {};
char szDirName[80] = {};
char MaxArr[6][10] = {};
int16_t MaxTrue[6] = {};

namespace {

// The settings file is read as one chain: line, line, six words, six
// flags. Once a read reaches the end of the text, or a flag finds no
// number, every later read of the chain fails.
struct Chain {
    std::string text;
    size_t pos = 0;
    bool broken = false;

    bool AtEnd() const { return pos >= text.size(); }
    static bool Space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

    // A line of at most 79 characters; the line end is consumed, not stored.
    // The rest of a longer line is skipped, so the next read starts on the
    // next line.
    void Line(char* out, size_t cap)
    {
        out[0] = 0;
        if (broken || AtEnd()) {
            broken = true;
            return;
        }
        size_t n = 0;
        while (!AtEnd() && text[pos] != '\n') {
            if (n + 1 < cap)
                out[n++] = text[pos];
            ++pos;
        }
        out[n] = 0;
        if (AtEnd())
            broken = true;
        else
            ++pos;
    }

    void SkipSpace()
    {
        while (!AtEnd() && Space(text[pos]))
            ++pos;
    }

    // A word of at most 9 characters after white space; the rest of a
    // longer word is skipped.
    void Word(char* out, size_t cap)
    {
        out[0] = 0;
        if (!broken)
            SkipSpace();
        if (broken || AtEnd()) {
            broken = true;
            return;
        }
        size_t n = 0;
        while (!AtEnd() && !Space(text[pos])) {
            if (n + 1 < cap)
                out[n++] = text[pos];
            ++pos;
        }
        out[n] = 0;
        if (AtEnd())
            broken = true;
    }

    // A signed decimal integer after white space, read the way %d reads it;
    // a value beyond the 16-bit range is held at its nearest end.
    void Flag(int16_t* out)
    {
        if (!broken)
            SkipSpace();
        if (broken || AtEnd()) {
            broken = true;
            return;
        }
        bool negative = false;
        if (text[pos] == '+' || text[pos] == '-')
            negative = text[pos++] == '-';
        long value = 0;
        bool digits = false;
        while (!AtEnd() && text[pos] >= '0' && text[pos] <= '9') {
            digits = true;
            if (value <= 100000)
                value = value * 10 + (text[pos] - '0');
            ++pos;
        }
        if (!digits) {
            broken = true;
            return;
        }
        if (negative)
            value = -value;
        *out = static_cast<int16_t>(value < INT16_MIN ? INT16_MIN : value > INT16_MAX ? INT16_MAX : value);
        if (AtEnd())
            broken = true;
    }
};

// The whole content of the regular file at path, up to the first error or
// the end, as it stands on disk.
bool ReadWhole(const char* path, std::string* text)
{
    FileHandle file = OpenRegular(path);
    if (file == kNoFile)
        return false;
    uint8_t buf[4096];
    int64_t at = 0;
    ssize_t n;
    while ((n = ReadAt(file, buf, sizeof buf, at)) > 0) {
        text->append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
        at += n;
    }
    CloseFile(file);
    return true;
}

} // namespace

int LoadIni()
{
    return LoadIniFrom("redar.ini");
}

int LoadIniFrom(const char* path)
{
    std::string raw;
    if (!path || !ReadWhole(path, &raw))
        return 0;
    // Carriage returns are never part of a line, so CR LF and LF alone read
    // the same.
    Chain chain;
    for (char c : raw)
        if (c != '\r')
            chain.text += c;
    chain.Line(szEqpName, sizeof szEqpName);
    chain.Line(szDirName, sizeof szDirName);
    for (auto& value : MaxArr)
        chain.Word(value, sizeof value);
    for (auto& flag : MaxTrue)
        chain.Flag(&flag);
    return 1;
}

int SaveIniFor(const char* programPath, IniWrite* result)
{
    if (!programPath)
        return 1;
    const char* at = std::strstr(programPath, "REDAR.EXE");
    if (!at)
        return 1;
    std::string target(programPath, static_cast<size_t>(at - programPath));
    target += "redar.ini";

    // The same bytes on every platform: CR LF written out, no line end after
    // the last flag.
    std::string data(szEqpName, strnlen(szEqpName, sizeof szEqpName));
    data += "\r\n";
    data.append(szDirName, strnlen(szDirName, sizeof szDirName));
    data += "\r\n";
    for (const auto& value : MaxArr) {
        data.append(value, strnlen(value, sizeof value));
        data += ' ';
    }
    for (int16_t flag : MaxTrue)
        data += std::to_string(flag) + ' ';

    // Written beside the old file and moved over it, so a failed write
    // never leaves a cut settings file behind; a settings file that may not
    // be written (read-only, a superuser included) stays as it is.
    FileFacts before;
    const bool hadFile = FactsAt(target.c_str(), &before) && before.regular;
    WriteFailure why = WriteFailure::None;
    if (ReplaceWhole(target.c_str(), data.data(), data.size(), &why))
        return 1;
    if (result)
        *result = IniWrite{target, why, hadFile};
    return 0;
}

int SaveIni(IniWrite* result)
{
    // The whole path, however long the program folder's path is: the file
    // holds nothing that depends on it. A path that still does not fit is
    // cut by the system (Windows) or not given at all (0): a cut path could
    // hold a "REDAR.EXE" of one of its folders and name another place, so
    // it is taken as a path that cannot be told.
    std::vector<char> path(32768);
    const auto n = GetModuleFileName(nullptr, path.data(), static_cast<int>(path.size()));
    if (n <= 0 || static_cast<size_t>(n) >= path.size())
        return 1;
    return SaveIniFor(path.data(), result);
}

void DefMax()
{
    static const char* const kDefaults[6] = {"599", "15", "255", "255", "8", "50"};
    for (int k = 0; k < 6; ++k) {
        std::strcpy(MaxArr[k], kDefaults[k]);
        MaxTrue[k] = 1;
    }
}

void ClearSettings()
{
    std::memset(szEqpName, 0, sizeof szEqpName);
    std::memset(szDirName, 0, sizeof szDirName);
    std::memset(MaxArr, 0, sizeof MaxArr);
    std::memset(MaxTrue, 0, sizeof MaxTrue);
}
