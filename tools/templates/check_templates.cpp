// Reads every dialog template given on the command line with the program's
// parser and its control names: the build runs it on resources/*.dlg, so a
// template that names a control resource.h does not know (or that the
// parser refuses for any other reason) fails the build, with the
// template's name and line.
//   check-templates STAMP TEMPLATE...   (STAMP is written when all parse)
#include "platform/dlgparse.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: check-templates STAMP TEMPLATE...\n");
        return 2;
    }
    int bad = 0;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "%s: cannot be read\n", argv[i]);
            ++bad;
            continue;
        }
        std::ostringstream text;
        text << in.rdbuf();
        std::string name = argv[i];
        name = name.substr(name.find_last_of("/\\") + 1);
        name = name.substr(0, name.rfind('.'));
        DlgTemplate t;
        std::string error;
        if (!ParseTemplate(text.str(), name, &t, &error)) {
            std::fprintf(stderr, "%s: %s\n", argv[i], error.c_str());
            ++bad;
        }
    }
    if (bad)
        return 1;
    std::ofstream(argv[1]) << "all templates parse\n";
    return 0;
}
