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
    "Tarvok2", 110,
    {110, 101, 102, 103, 104, 105, 106, 107, 108, 109, 113, 118, 115, 120, 111, 117,
     140, 112, 1, 132, 116, 114, 133, 134, 135},
    {{120, true, 121}, {121, true, 122}, {122, false, 121}, {121, false, 120}, {120, false, 131},
     {131, true, 120}},
};

// View Statistics and Transport: the list first; the eighteen classes lie
// in two columns, and the arrows go in template order, row by row.
inline const Walk kView = {
    "Stat", 101,
    {101, 120, 1, 116, 117},
    {{120, true, 129}, {129, true, 121}, {121, false, 129}, {129, false, 120}, {120, false, 137},
     {137, true, 120}},
};
inline const Walk kTransport = {
    "Transport", 101,
    {101, 120, 1, 2},
    {{120, true, 129}, {129, true, 121}, {121, false, 129}, {129, false, 120}, {120, false, 137},
     {137, true, 120}},
};

// Options: OK first, then each Max check box and its value, row by row.
inline const Walk kOptions = {
    "Options", 1,
    {1, 2, 109, 102, 110, 103, 111, 104, 112, 105, 113, 106, 114, 107, 108},
    {},
};

// Information, for a unit with a transport (Mounted enabled).
inline const Walk kInfo = {"Info", 1, {1, 2, 103, 104, 105}, {}};

// The setup dialogs set no focus of their own.
inline const Walk kNew = {"New", 0, {102, 1, 2}, {}};
inline const Walk kUnable = {"unable", 0, {101, 1, 2, 102}, {}};

} // namespace keywalk
