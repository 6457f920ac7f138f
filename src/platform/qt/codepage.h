// The Western Windows code page (cp1252), in which the game's files and
// every text of the dialog layer are 8-bit text. The five codes the page
// leaves undefined map to the control characters of the same number, so
// that any byte string survives a round trip through a widget unchanged.
#pragma once

#include <QByteArray>
#include <QString>

QString FromCp1252(const char* text);
QString FromCp1252(const char* text, int length);
// Characters outside the code page become '?'.
QByteArray ToCp1252(const QString& text);
// text in the code page in *out; false when it holds a character the page
// cannot hold, which is then given in *unusable (when asked for).
bool ToCp1252Exactly(const QString& text, QByteArray* out, QString* unusable = nullptr);
