// The templates among the Qt edition's resources (":/resources/<Name>.dlg"),
// and dialogs made from them. The format is described in dlgparse.h.
#pragma once

#include "platform/dlgparse.h"

#include <QRect>
#include <QString>
#include <QStringList>

// ParseTemplate on Qt text, for the layer's own tools and tests.
bool ParseTemplate(const QString& text, const QString& source, DlgTemplate* out, QString* error);
bool ParseTemplate(const QString& text, const QString& source, std::span<const ControlName> names, DlgTemplate* out,
                   QString* error);
// Finds and parses the template called name (any letter case) among the
// program's resources; on failure stops the program with a message naming
// it. The reference stays valid for the whole run.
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
