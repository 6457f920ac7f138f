#include "platform/qt/xpm.h"

#include <QByteArray>
#include <QFile>
#include <vector>

// An XPM picture among the resources, read as the C array it is written
// as: QImage takes the array itself, so no image format plugin is looked
// for (reading the file by name would load every plugin to ask it).
QImage XpmImage(const QString& resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    const QByteArray text = file.readAll();
    // The strings of the array, in order; a comment holds no quotes.
    std::vector<QByteArray> lines;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const qsizetype end = text.indexOf("*/", i + 2);
            if (end < 0)
                break;
            i = end + 1;
            continue;
        }
        if (text[i] != '"')
            continue;
        QByteArray line;
        for (++i; i < text.size() && text[i] != '"'; ++i) {
            if (text[i] == '\\' && i + 1 < text.size())
                ++i;
            line.append(text[i]);
        }
        lines.push_back(line);
    }
    if (lines.empty())
        return QImage();
    std::vector<const char*> array;
    array.reserve(lines.size());
    for (const QByteArray& line : lines)
        array.push_back(line.constData());
    return QImage(array.data());
}
