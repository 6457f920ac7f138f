// The program's own file and the player's settings folder on POSIX: the
// names are the file system's bytes (UTF-8), taken as they are.
#include "system/program.h"

#include <cstdlib>
#include <unistd.h>
#include <vector>

SystemPath ProgramFile()
{
    std::vector<char> path(4096);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
        if (n <= 0)
            return {};
        if (static_cast<size_t>(n) < path.size())
            return {std::string(path.data(), static_cast<size_t>(n))};
        path.resize(path.size() * 2);
    }
}

SystemPath PlayerSettingsFolder()
{
    // A relative XDG_CONFIG_HOME is to be ignored (the base directory rules).
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/')
        return {std::string(config) + "/tvkedit/"};
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return {std::string(home) + "/.config/tvkedit/"};
    return {};
}
