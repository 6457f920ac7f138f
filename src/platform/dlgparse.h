// Dialog templates as data: one file resources/<Name>.dlg per dialog, UTF-8
// text, compiled into the program.
//
//     # a comment line
//     DIALOG "Tarvok2"
//     CAPTION "Axis"
//     FONT 8 "MS Sans Serif"
//     FRAME 125 81 337 231            # x y width height, dialog units
//     STYLE POPUP VISIBLE CAPTION MODALFRAME
//     CONTROL 120 AUTORADIOBUTTON "Infantry" 177 30 60 10
//     CONTROL 110 EDITTEXT "" 139 21 28 12 BORDER TABSTOP
//     CONTROL -1 LTEXT "Units :" 6 8 60 8
//     CONTROL 1 DEFPUSHBUTTON "OK" 127 15 38 14 TABSTOP
//
// Controls are listed in template order, which is also the tab order.
// Kinds: PUSHBUTTON, DEFPUSHBUTTON, AUTORADIOBUTTON, AUTOCHECKBOX, EDITTEXT,
// LISTBOX, LTEXT, GROUPBOX. Styles: TABSTOP, GROUP, BORDER, READONLY,
// VSCROLL, NOTIFY. Nothing is implied: a control has exactly the styles
// listed. Strings are in double quotes; "" stands for one quotation mark and
// \n for a line feed. A run of radio buttons forms one group, in which
// exactly one is checked; a radio button with GROUP starts a new run.
// Ids need not be unique only when they are -1 (static texts).
//
// The parser needs no window system: both editions build their dialogs
// from what it reads.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct DlgControl {
    enum Kind { PushButton, DefPushButton, AutoRadio, AutoCheck, Edit, ListBox, Text, GroupBox };
    int id = -1;
    Kind kind = Text;
    std::string text;  // UTF-8
    int x = 0, y = 0, cx = 0, cy = 0;
    bool tabStop = false, group = false, border = false, readOnly = false, vscroll = false, notify = false;
};

struct DlgTemplate {
    std::string name;
    std::string caption;  // UTF-8
    int pointSize = 8;
    std::string face;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::vector<std::string> styles;  // POPUP, VISIBLE, CAPTION, MODALFRAME, SYSMENU
    std::vector<DlgControl> controls;
};

// Parses template text; on an error returns false with a message that names
// the template (source) and the line.
bool ParseTemplate(std::string_view text, std::string_view source, DlgTemplate* out, std::string* error);
