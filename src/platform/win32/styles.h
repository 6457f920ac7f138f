// What each part of a template is as a Win32 dialog, in one table for the
// Windows edition's dialog builder (which takes the values, from the
// system's headers) and the bench's DIALOGEX writer (which takes the names,
// for a resource script): X-macros, expanded by each with its own X.
#pragma once

// Template dialog styles: X(template word, Win32 style).
#define REDAR_DIALOG_STYLES(X) \
    X("POPUP", WS_POPUP)         \
    X("VISIBLE", WS_VISIBLE)     \
    X("CAPTION", WS_CAPTION)     \
    X("MODALFRAME", DS_MODALFRAME) \
    X("SYSMENU", WS_SYSMENU)

// Control kinds: X(kind, window class name, class atom, style of the kind).
#define REDAR_CONTROL_KINDS(X)                                               \
    X(PushButton, "Button", 0x0080, BS_PUSHBUTTON)                           \
    X(DefPushButton, "Button", 0x0080, BS_DEFPUSHBUTTON)                     \
    X(AutoRadio, "Button", 0x0080, BS_AUTORADIOBUTTON)                       \
    X(AutoCheck, "Button", 0x0080, BS_AUTOCHECKBOX)                          \
    X(Edit, "Edit", 0x0081, ES_LEFT | ES_AUTOHSCROLL)                        \
    X(ListBox, "ListBox", 0x0083, 0)                                         \
    X(Text, "Static", 0x0082, SS_LEFT)                                       \
    X(GroupBox, "Button", 0x0080, BS_GROUPBOX)

// Control styles: X(member of DlgControl, Win32 style, whether it applies to
// a control c). Every control is also WS_CHILD | WS_VISIBLE.
#define REDAR_CONTROL_STYLES(X)                                       \
    X(readOnly, ES_READONLY, c.kind == DlgControl::Edit)              \
    X(notify, LBS_NOTIFY, c.kind == DlgControl::ListBox)              \
    X(tabStop, WS_TABSTOP, true)                                      \
    X(group, WS_GROUP, true)                                          \
    X(border, WS_BORDER, true)                                        \
    X(vscroll, WS_VSCROLL, true)
