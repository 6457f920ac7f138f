// Dialog templates as data: one file resources/<Name>.dlg per dialog, UTF-8
// text, compiled into the program as the resource ":/resources/<Name>.dlg".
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
#pragma once

#include <QList>
#include <QRect>
#include <QString>

struct DlgControl {
    enum Kind { PushButton, DefPushButton, AutoRadio, AutoCheck, Edit, ListBox, Text, GroupBox };
    int id = -1;
    Kind kind = Text;
    QString text;
    int x = 0, y = 0, cx = 0, cy = 0;
    bool tabStop = false, group = false, border = false, readOnly = false, vscroll = false, notify = false;
};

struct DlgTemplate {
    QString name;
    QString caption;
    int pointSize = 8;
    QString face;
    int x = 0, y = 0, cx = 0, cy = 0;
    QStringList styles;
    QList<DlgControl> controls;
};

// Parses template text; on an error returns false with a message that names
// the template and the line.
bool ParseTemplate(const QString& text, const QString& source, DlgTemplate* out, QString* error);
// Finds and parses the template called name (any letter case) among the
// program's resources; on failure stops the program with a message naming it.
const DlgTemplate& LoadTemplate(const QString& name);
// Names of all templates among the resources.
QStringList TemplateNames();

#include "platform/win.h"

// Runs a parsed template modally (DialogBoxParam does this for a named one).
int DialogBoxIndirectParam(const DlgTemplate& templ, HWND owner, DLGPROC proc, LPARAM param);
// Builds the dialog of a template without running it (for pictures of it);
// the procedure receives WM_INITDIALOG. Delete the widget when done.
QWidget* CreateDialogIndirect(const DlgTemplate& templ, HWND owner, DLGPROC proc, LPARAM param);
// Pixels of a rectangle in dialog units, for the template's font.
QRect DialogUnitsToPixels(const DlgTemplate& templ, int x, int y, int cx, int cy);
