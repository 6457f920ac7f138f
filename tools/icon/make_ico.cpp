// Makes the Windows icon file from the program's icon: the 32-pixel design
// of resources/icon.xpm at 16, 32 and 48 pixels, each a 32-bit bitmap with
// its mask, as every Windows from 7 on reads them.
//     make-ico resources/icon.xpm resources/icon.ico
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QtEndian>
#include <cstdio>

namespace {

void Put16(QByteArray& out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void Put32(QByteArray& out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// BITMAPINFOHEADER (twice the height: the colours, then the mask), the
// colours bottom-up in BGRA, then the mask (all opaque).
QByteArray Entry(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const int size = argb.width();
    const int maskRow = ((size + 31) / 32) * 4;
    QByteArray out;
    Put32(out, 40);
    Put32(out, static_cast<quint32>(size));
    Put32(out, static_cast<quint32>(size * 2));
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0);
    Put32(out, static_cast<quint32>(size * size * 4 + maskRow * size));
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; ++x)
            Put32(out, argb.pixel(x, y) | 0xFF000000u);
    }
    out.append(QByteArray(maskRow * size, '\0'));
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-ico <icon.xpm> <icon.ico>\n");
        return 2;
    }
    const QImage design(QString::fromLocal8Bit(argv[1]));
    if (design.isNull()) {
        std::fprintf(stderr, "make-ico: cannot read %s\n", argv[1]);
        return 1;
    }
    const int sizes[] = {16, 32, 48};
    QList<QByteArray> images;
    for (int size : sizes)
        images.append(Entry(design.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));

    QByteArray file;
    Put16(file, 0);
    Put16(file, 1); // an icon
    Put16(file, static_cast<quint16>(images.size()));
    quint32 offset = static_cast<quint32>(6 + 16 * images.size());
    for (int i = 0; i < images.size(); ++i) {
        file.append(static_cast<char>(sizes[i]));
        file.append(static_cast<char>(sizes[i]));
        file.append('\0'); // no palette
        file.append('\0');
        Put16(file, 1);  // planes
        Put16(file, 32); // bits per pixel
        Put32(file, static_cast<quint32>(images[i].size()));
        Put32(file, offset);
        offset += static_cast<quint32>(images[i].size());
    }
    for (const QByteArray& image : images)
        file.append(image);

    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size() || !out.flush()) {
        std::fprintf(stderr, "make-ico: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
