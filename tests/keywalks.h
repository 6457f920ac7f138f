// How the keyboard walks each dialog, one table for both editions: the Qt
// tests and the Windows driver play the same walks against the real
// dialogs. For each dialog: the control with the focus when it opens (0: the
// procedure leaves the focus to the player, and the walk starts from the
// first tab stop, put there as a click would), the ring of tab stops that
// Tab walks from there, back to the start, and walks of the arrow keys in
// the dialog's radio group: from a control, Down or Up, the control that
// then has the focus, which is also the checked radio button. Each walk of
// arrows ends where it started, so that the dialog is left as it was.
#pragma once

#include <vector>

// Included after the window system's header, which has IDOK and IDCANCEL.
#include "resource.h"

namespace keywalk {

struct Arrow {
    int from;
    bool down; // Down, else Up
    int to;    // focused afterwards, and checked when a radio button
};

struct Walk {
    const char* templ;          // the template's name
    int first;                  // focused at the opening, 0 for none
    std::vector<int> ring;      // the tab stops from the first, in Tab order
    std::vector<Arrow> arrows;  // in the radio group, in this order
};

// The main dialog, with a game loaded: the class filter is one stop (its
// checked class, Infantry at the opening), between the Transport box and
// the Replace button; the arrows go round the twelve classes.
inline const Walk kMain = {
    "Tarvok2", IDC_PRESTIGE,
    {IDC_PRESTIGE, IDC_UNITS, IDC_EXPERIENCE, IDC_STRENGTH, IDC_FUEL, IDC_AMMO, IDC_ENTRENCHMENT,
     IDC_MOVES, IDC_XCOORD, IDC_YCOORD, IDC_MAX, IDC_DELETE, IDC_TRANSPORT, IDC_INFANTRY, IDC_REPLACE,
     IDC_REPLACEMENTS, IDC_LOAD, IDC_SAVE, IDOK, IDC_OPTIONS, IDC_SIDE, IDC_CHANGE, IDC_MAXALL, IDC_INFO,
     IDC_VIEW},
    {{IDC_INFANTRY, true, IDC_TANK}, {IDC_TANK, true, IDC_RECON}, {IDC_RECON, false, IDC_TANK},
     {IDC_TANK, false, IDC_INFANTRY}, {IDC_INFANTRY, false, IDC_SHOW_ALL}, {IDC_SHOW_ALL, true, IDC_INFANTRY}},
};

// View Statistics and Transport: the list first; the eighteen classes lie
// in two columns, and the arrows go in template order, row by row.
inline const Walk kView = {
    "Stat", IDC_STAT_LIST,
    {IDC_STAT_LIST, IDC_INFANTRY, IDOK, IDC_STAT_CD, IDC_STAT_TT},
    {{IDC_INFANTRY, true, IDC_TACBOMBER}, {IDC_TACBOMBER, true, IDC_TANK}, {IDC_TANK, false, IDC_TACBOMBER},
     {IDC_TACBOMBER, false, IDC_INFANTRY}, {IDC_INFANTRY, false, IDC_ALL}, {IDC_ALL, true, IDC_INFANTRY}},
};
inline const Walk kTransport = {
    "Transport", IDC_TRANS_LIST,
    {IDC_TRANS_LIST, IDC_INFANTRY, IDOK, IDCANCEL},
    {{IDC_INFANTRY, true, IDC_TACBOMBER}, {IDC_TACBOMBER, true, IDC_TANK}, {IDC_TANK, false, IDC_TACBOMBER},
     {IDC_TACBOMBER, false, IDC_INFANTRY}, {IDC_INFANTRY, false, IDC_ALL}, {IDC_ALL, true, IDC_INFANTRY}},
};

// Options: OK first, then each Max check box and its value, row by row.
inline const Walk kOptions = {
    "Options", IDOK,
    {IDOK, IDCANCEL, IDC_OPT_MAX_EXPERIENCE, IDC_OPT_EXPERIENCE, IDC_OPT_MAX_STRENGTH, IDC_OPT_STRENGTH,
     IDC_OPT_MAX_FUEL, IDC_OPT_FUEL, IDC_OPT_MAX_AMMO, IDC_OPT_AMMO, IDC_OPT_MAX_ENTRENCHMENT,
     IDC_OPT_ENTRENCHMENT, IDC_OPT_MAX_MOVES, IDC_OPT_MOVES, IDC_OPT_BROWSE},
    {},
};

// Information, for a unit with a transport (Mounted enabled).
inline const Walk kInfo = {"Info", IDOK, {IDOK, IDCANCEL, IDC_INFO_MOUNTED, IDC_INFO_VISIBLE, IDC_INFO_MOVED}, {}};

// The setup dialogs set no focus of their own: the dialog manager gives it
// to the first tab stop, Browse.
inline const Walk kNew = {"New", IDC_NEW_BROWSE, {IDC_NEW_BROWSE, IDOK, IDCANCEL}, {}};
inline const Walk kUnable = {"unable", IDC_UNABLE_BROWSE, {IDC_UNABLE_BROWSE, IDOK, IDCANCEL, IDC_UNABLE_PATH}, {}};

} // namespace keywalk
