// The game on the command line WinMain hands the program (the entry puts
// the path in quotes, which no Windows path holds).
#include "platform/cmdline.h"

std::string GameOnCommandLine(const char* cmdLine)
{
    std::string text = cmdLine ? cmdLine : "";
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos)
        return std::string();
    text.erase(0, start);
    if (text[0] == '"') {
        const size_t end = text.find('"', 1);
        return text.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    }
    // Windows passes a path with blanks in quotes: without them, the whole
    // text is the one path.
    const size_t end = text.find_last_not_of(" \t");
    return text.substr(0, end + 1);
}
