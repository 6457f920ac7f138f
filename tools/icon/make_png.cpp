// Writes the program's icon as PNG files for the desktop's icon theme: the
// 32-pixel design of resources/icon.xpm at each size asked for, whole
// multiples of it pixel for pixel, the other sizes smoothly scaled.
//     make-png resources/icon.xpm OUTDIR 16 32 48 ...   (OUTDIR/<size>.png)
#include <QImage>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: make-png <icon.xpm> <outdir> <size>...\n");
        return 2;
    }
    const QImage design(QString::fromLocal8Bit(argv[1]));
    if (design.isNull()) {
        std::fprintf(stderr, "make-png: cannot read %s\n", argv[1]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 1) {
            std::fprintf(stderr, "make-png: %s is no size\n", argv[i]);
            return 2;
        }
        const auto how = size % design.width() == 0 ? Qt::FastTransformation : Qt::SmoothTransformation;
        const QImage image = design.scaled(size, size, Qt::IgnoreAspectRatio, how);
        const QString path = QString::fromLocal8Bit(argv[2]) + QStringLiteral("/%1.png").arg(size);
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "make-png: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
