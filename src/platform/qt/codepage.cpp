/*
 * Converts between cp1252 bytes and Qt's UTF-16 strings one unit at a time, either strictly,
 * stopping at the first character that does not fit, or with a '?' in its place.
 */
#include "platform/qt/codepage.h"

#include "text/cp1252.h"

#include <cstring>

QString FromCp1252(const char* text, int length)
{
    QString out;
    out.reserve(length);
    for (int i = 0; i < length; ++i)
        out.append(QChar(Cp1252ToUnicode(static_cast<unsigned char>(text[i]))));
    return out;
}

QString FromCp1252(const char* text)
{
    return text ? FromCp1252(text, static_cast<int>(std::strlen(text))) : QString();
}

bool ToCp1252Exactly(const QString& text, QByteArray* out, QString* unusable)
{
    out->clear();
    out->reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int code = UnicodeToCp1252(text.at(i).unicode());
        if (code < 0) {
            if (unusable) {
                // A character beyond the first plane is named whole.
                const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size();
                *unusable = text.mid(i, pair ? 2 : 1);
            }
            // *out still holds the part converted so far, so a caller has to go by the result.
            return false;
        }
        out->append(static_cast<char>(code));
    }
    return true;
}

QByteArray ToCp1252(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const int code = UnicodeToCp1252(ch.unicode());
        out.append(code < 0 ? '?' : static_cast<char>(code));
    }
    return out;
}
