#include "settings/settings.h"

#include "files/fileio.h"
#include "system/program.h"

#include <climits>
#include <optional>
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

// A settings file is three short lines; one longer than this was never
// one, and is taken as a file that cannot be read.
constexpr size_t kMostSettings = size_t(1) << 20;

// The settings held are the player's: read from a file, or accepted in the
// New Installation dialog. Only such settings are ever written.
bool g_held = false;

// Where the settings of the program at programPath (its file's name as the
// system has it) live.
struct Places {
    bool keeps = false;       // the program is named REDAR.EXE: it keeps settings
    bool installed = false;   // redar.installed lies beside it
    SystemPath beside;        // redar.ini in the program folder
    SystemPath player;        // redar.ini in the player's folder; empty when none is named
    bool besideWritable = false;
    WriteFailure besideWhy = WriteFailure::None;
};

Places PlacesOf(const char* programPath)
{
    Places places;
    const char* at = programPath ? std::strstr(programPath, "REDAR.EXE") : nullptr;
    if (!at)
        return places;
    places.keeps = true;
    const std::string folder(programPath, static_cast<size_t>(at - programPath));
    places.beside = SystemPath{folder + "redar.ini"};
    FileFacts marker;
    places.installed = FactsAt(SystemPath{folder + "redar.installed"}, &marker) && marker.regular;
    if (const SystemPath own = PlayerSettingsFolder(); !own.empty())
        places.player = SystemPath{own.name + "redar.ini"};
    // An installed program's folder is the system's: not even tried.
    if (!places.installed)
        places.besideWritable = CanMakeFileBeside(places.beside, &places.besideWhy);
    return places;
}

int Read(const SystemPath& path)
{
    std::vector<uint8_t> raw;
    if (path.empty() || !ReadWholeFile(path, kMostSettings, &raw))
        return 0;
    // Carriage returns are never part of a line, so CR LF and LF alone read
    // the same.
    Chain chain;
    for (uint8_t c : raw)
        if (c != '\r')
            chain.text += static_cast<char>(c);
    chain.Line(szEqpName, sizeof szEqpName);
    chain.Line(szDirName, sizeof szDirName);
    for (auto& value : MaxArr)
        chain.Word(value, sizeof value);
    for (auto& flag : MaxTrue)
        chain.Flag(&flag);
    g_held = true;
    return 1;
}

// The same bytes on every platform: CR LF written out, no line end after the
// last flag.
std::string Content()
{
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
    return data;
}

bool HasFile(const SystemPath& path)
{
    FileFacts facts;
    return FactsAt(path, &facts) && facts.regular;
}

// Written beside the old file and moved over it, so a failed write never
// leaves a cut settings file behind; a settings file that may not be
// written (read-only, a superuser included) stays as it is.
bool Write(const SystemPath& target, const std::string& data, IniWrite* result)
{
    const bool hadFile = HasFile(target);
    WriteFailure why = WriteFailure::None;
    if (ReplaceWhole(target, data.data(), data.size(), &why))
        return true;
    if (result)
        *result = IniWrite{PathText(target), why, hadFile};
    return false;
}

// Where the running program found its settings place at the start (LoadIni):
// the kept edits go beside it without the folders being looked at again.
std::optional<Places> g_startPlaces;

int LoadFrom(const Places& places)
{
    // A portable program folder that takes files: from the current folder,
    // as ever.
    if (!places.keeps || (!places.installed && places.besideWritable))
        return Read(SystemPath{"redar.ini"});
    if (Read(places.player))
        return 1;
    // A copy prepared in a program folder that cannot be written (a
    // read-only medium): read there, written to the player's folder.
    return places.installed ? 0 : Read(places.beside);
}

} // namespace

int LoadIni()
{
    const SystemPath self = ProgramFile();
    const Places places = PlacesOf(self.empty() ? nullptr : self.name.c_str());
    g_startPlaces = places;
    return LoadFrom(places);
}

int LoadIniFor(const char* programPath)
{
    return LoadFrom(PlacesOf(programPath));
}

int LoadIniFrom(const char* path)
{
    return path ? Read(SystemPath{path}) : 0;
}

void AcceptSettings()
{
    g_held = true;
}

int SaveIniFor(const char* programPath, IniWrite* result)
{
    const Places places = PlacesOf(programPath);
    if (!places.keeps)
        return 1;
    const std::string data = Content();
    if (!places.installed && places.besideWritable)
        return Write(places.beside, data, result) ? 1 : 0;
    WriteFailure why = WriteFailure::Failed;
    IniWrite own{"redar.ini", why, false};
    if (!places.player.empty()) {
        if (MakeFolderOf(places.player, &why) && Write(places.player, data, &own))
            return 1;
        if (why != WriteFailure::None)
            own = IniWrite{PathText(places.player), why, HasFile(places.player)};
    }
    // Neither place takes the file. A portable program tells of its own
    // folder, as it always has; an installed one of the player's.
    if (result)
        *result = places.installed ? own : IniWrite{PathText(places.beside), places.besideWhy, HasFile(places.beside)};
    return 0;
}

int SaveIni(IniWrite* result)
{
    // Settings that were neither read nor accepted (the session ended while
    // the New Installation dialog was up) are no settings of the player's.
    if (!g_held)
        return 1;
    // A path that cannot be told (or that the system would have cut, which
    // could hold a "REDAR.EXE" of one of its folders and name another place)
    // keeps no settings.
    const SystemPath self = ProgramFile();
    if (self.empty())
        return 1;
    return SaveIniFor(self.name.c_str(), result);
}

namespace {

SystemPath RecoveryFolderOf(const Places& places)
{
    if (!places.keeps)
        return SystemPath{};
    const SystemPath& ini = !places.installed && places.besideWritable ? places.beside : places.player;
    if (ini.empty())
        return SystemPath{};
    // Beside redar.ini: its folder, which ends in its separator.
    const std::string folder = ini.name.substr(0, ini.name.size() - std::strlen("redar.ini"));
    if (folder.empty())
        return SystemPath{};
    return SystemPath{folder + "recovery" + folder.back()};
}

} // namespace

SystemPath RecoveryFolderFor(const char* programPath)
{
    return RecoveryFolderOf(PlacesOf(programPath));
}

SystemPath RecoveryFolder()
{
    if (g_startPlaces)
        return RecoveryFolderOf(*g_startPlaces);
    const SystemPath self = ProgramFile();
    return self.empty() ? SystemPath{} : RecoveryFolderFor(self.name.c_str());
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
    g_held = false;
}
