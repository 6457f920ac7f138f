// Dialog templates as data: one file resources/<Name>.dlg per dialog, UTF-8
// text, compiled into the program.
//
//     # a comment line
//     DIALOG "Tarvok2"
//     CAPTION "Axis"
//     FONT 8 "MS Sans Serif"
//     FRAME 125 81 337 231            # x y width height, dialog units
//     STYLE POPUP VISIBLE CAPTION MODALFRAME
//     CONTROL IDC_INFANTRY AUTORADIOBUTTON "Infantry" 177 30 60 10
//     CONTROL IDC_STATIC LTEXT "Prestige :" 97 23 40 8
//     CONTROL IDC_PRESTIGE EDITTEXT "" 139 21 28 12 BORDER TABSTOP
//     CONTROL IDOK DEFPUSHBUTTON "OK" 127 15 38 14 TABSTOP
//
// Controls are listed in template order, which is also the tab order and
// the order in which the controls lie in the dialog (the window order that
// Windows screen readers go by). Kinds: PUSHBUTTON, DEFPUSHBUTTON,
// AUTORADIOBUTTON, AUTOCHECKBOX, EDITTEXT, LISTBOX, LTEXT, GROUPBOX. Styles:
// TABSTOP, GROUP, BORDER, READONLY, VSCROLL, NOTIFY. Strings are in double
// quotes; "" stands for one quotation mark and \n for a line feed. Each
// control is named by its name in resources/resource.h (IDOK and IDCANCEL
// are the system's, IDC_STATIC the texts the code never names); an unknown
// name is an error. Within a dialog no two controls but IDC_STATIC ones
// may have the same value.
//
// What a dialog manager makes of the list, the parser works out once, and
// both editions' dialog managers take it as it stands:
// - groups: a control with GROUP starts one, and so does the first
//   control; a run of radio buttons is a group of its own (its first button
//   starts it, and so does the first control after it; a radio button with
//   GROUP starts a new run). The arrow keys move within a group.
// - tab stops: the controls with TABSTOP, and one for each run of radio
//   buttons, its first button, until one of the run is checked: then the
//   checked one holds it (as Windows gives it to a checked auto radio
//   button). The first tab stop takes the focus when the dialog opens.
// - labels: an edit box or list is named after the static text (or check
//   box) just to its left on its first line, else the nearest one just above
//   it. The label must come just before its control in the list, as Windows
//   screen readers find it there; a template where it does not is refused.
// The parser needs no window system: both editions build their dialogs
// from what it reads.
#pragma once

#include "resource.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct DlgControl {
    enum Kind { PushButton, DefPushButton, AutoRadio, AutoCheck, Edit, ListBox, Text, GroupBox };
    int id = -1;
    std::string name; // as the template names it: "IDC_SAVE", "IDOK", "IDC_STATIC"
    Kind kind = Text;
    std::string text;  // UTF-8
    int x = 0, y = 0, cx = 0, cy = 0;
    bool tabStop = false, group = false, border = false, readOnly = false, vscroll = false, notify = false;
    // The index of the control that names this edit box or list, -1 for none.
    int label = -1;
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

// A label's text as a screen reader should say it: its first line, without
// '&' and without the colon at its end. (UTF-8, as the template.)
std::string SpokenText(std::string text);
// The name of an edit box or list: its label spoken, or the dialog's
// caption when it has no label.
std::string SpokenName(const DlgTemplate& templ, const DlgControl& c);

// A name a template may give a control, and its value.
struct ControlName {
    const char* name;
    int id;
};
// The program's names: those of resources/resource.h, IDOK and IDCANCEL.
std::span<const ControlName> ProgramControlNames();

// The control a dialog manager gives the focus when a dialog comes up and
// its procedure has put it nowhere: the first tab stop in template order
// that can take it now (enabled(i): control i is enabled and shown). A run
// of radio buttons holds one tab stop, its checked button (checked(i)), or
// its first while none is checked. The index, -1 when no control can.
int FirstTabStop(const DlgTemplate& templ, const std::function<bool(size_t)>& enabled,
                 const std::function<bool(size_t)>& checked);

// Parses template text, the controls named by the program's names (or by
// names, for templates of other programs); on an error returns false with a
// message that names the template (source) and the line.
bool ParseTemplate(std::string_view text, std::string_view source, DlgTemplate* out, std::string* error);
bool ParseTemplate(std::string_view text, std::string_view source, std::span<const ControlName> names,
                   DlgTemplate* out, std::string* error);
