// The program's own file and the player's settings folder on Windows, by
// the wide API: a folder named with letters beyond the ANSI code page is
// named exactly, never best-fitted to another one.
#include "system/program.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <vector>

namespace {

SystemPath Utf8(const wchar_t* text, int length)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return {};
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), n, nullptr, nullptr);
    return {out};
}

} // namespace

SystemPath ProgramFile()
{
    // The longest path the system has; a path cut to fit is none.
    std::vector<wchar_t> path(32768);
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0 || n >= path.size())
        return {};
    return Utf8(path.data(), static_cast<int>(n));
}

SystemPath PlayerSettingsFolder()
{
    std::vector<wchar_t> value(32768);
    const DWORD n = GetEnvironmentVariableW(L"APPDATA", value.data(), static_cast<DWORD>(value.size()));
    if (n == 0 || n >= value.size())
        return {};
    SystemPath folder = Utf8(value.data(), static_cast<int>(n));
    if (folder.empty())
        return {};
    if (folder.name.back() != '\\' && folder.name.back() != '/')
        folder.name += '\\';
    folder.name += "Tvk Edit\\";
    return folder;
}
