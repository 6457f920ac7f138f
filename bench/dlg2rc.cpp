// Turns a dialog template of resources/ into a DIALOGEX resource script for
// windres, with the window classes and styles the Windows edition gives the
// same template when it builds the dialog in memory (one table for both,
// platform/win32/styles.h). The build makes bench/plain_dialog_win.cpp's dialog with
// it, so that the plain program always shows the editor's template.
//
//   dlg2rc TEMPLATE.dlg OUTPUT.rc
//
// Built for the machine that builds (tools/host/CMakeLists.txt), with the
// editor's own template parser.
#include "platform/dlgparse.h"
#include "platform/win32/styles.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += "\"\"";
        else if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out + "\"";
}

std::string DialogStyle(const DlgTemplate& t)
{
    std::string style = "DS_SETFONT";
    for (const std::string& s : t.styles) {
#define REDAR_STYLE(word, value) \
    if (s == word)               \
        style += " | " #value;
        REDAR_DIALOG_STYLES(REDAR_STYLE)
#undef REDAR_STYLE
    }
    return style;
}

void ControlClass(const DlgControl& c, const char** cls, std::string* style)
{
    switch (c.kind) {
#define REDAR_KIND(kind, name, classAtom, kindStyle) \
    case DlgControl::kind:                           \
        *cls = name, *style = #kindStyle;            \
        break;
        REDAR_CONTROL_KINDS(REDAR_KIND)
#undef REDAR_KIND
    }
    *style += " | WS_CHILD | WS_VISIBLE";
#define REDAR_FLAG(member, value, applies) \
    if (c.member && (applies))             \
        *style += " | " #value;
    REDAR_CONTROL_STYLES(REDAR_FLAG)
#undef REDAR_FLAG
}

std::string Upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: dlg2rc TEMPLATE.dlg OUTPUT.rc\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        std::fprintf(stderr, "dlg2rc: cannot read %s\n", argv[1]);
        return 1;
    }
    DlgTemplate t;
    std::string error;
    if (!ParseTemplate(text.str(), argv[1], &t, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    std::ostringstream rc;
    rc << "// Made by dlg2rc from " << argv[1] << "; changes go there.\n"
       << "#pragma code_page(65001)\n#include <windows.h>\n\n";
    // Over the editor's hidden main window, the dialog has a taskbar button
    // of its own; here it has no owner, and asks for one.
    rc << Upper(t.name) << " DIALOGEX " << t.x << ", " << t.y << ", " << t.cx << ", " << t.cy << "\n"
       << "STYLE " << DialogStyle(t) << "\n"
       << "EXSTYLE WS_EX_APPWINDOW\n"
       << "CAPTION " << Quoted(t.caption) << "\n"
       // weight FW_NORMAL, not italic, DEFAULT_CHARSET: as the editor writes them
       << "FONT " << t.pointSize << ", " << Quoted(t.face) << ", 400, 0, 1\n"
       << "BEGIN\n";
    // Groups and tab stops as the parser works them out for the editor.
    for (const DlgControl& c : t.controls) {
        const char* cls = "";
        std::string style;
        ControlClass(c, &cls, &style);
        rc << "  CONTROL " << Quoted(c.text) << ", " << c.id << ", " << Quoted(cls) << ", " << style << ", " << c.x
           << ", " << c.y << ", " << c.cx << ", " << c.cy << "\n";
    }
    rc << "END\n";

    std::ofstream out(argv[2], std::ios::binary);
    out << rc.str();
    if (!out) {
        std::fprintf(stderr, "dlg2rc: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
