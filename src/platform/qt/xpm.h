// Pictures among the program's resources, in the XPM format they are kept in.
#pragma once

#include <QImage>
#include <QString>

// The XPM picture at resource (":/resources/icon.xpm"); a null image when
// it cannot be read.
QImage XpmImage(const QString& resource);
