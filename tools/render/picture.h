// A picture of a dialog as a player sees it: its client area under a
// caption bar of the dialog's title.
#pragma once

#include <QString>

class QWidget;

bool SaveDialogPicture(QWidget* dlg, const QString& path, double scale);
