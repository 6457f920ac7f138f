/*
 * Paints the dialog into an image in memory, under a hand-drawn caption bar and inside a 2-pixel
 * border, then saves it.
 */
#include "picture.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

bool SaveDialogPicture(QWidget* dlg, const QString& path, double scale)
{
    dlg->ensurePolished();
    const int bar = dlg->fontMetrics().height() + 8;
    const QSize logical(dlg->width() + 4, dlg->height() + bar + 4);
    // With a 24-pixel bar, a 300 by 200 dialog takes 304 by 228 logical pixels, or 608 by 456 at
    // scale 2.
    QImage image(logical * scale, QImage::Format_ARGB32);
    image.setDevicePixelRatio(scale);
    image.fill(QColor(0x40, 0x40, 0x40));
    QPainter painter(&image);
    painter.fillRect(2, 2, dlg->width(), bar, QColor(0x00, 0x00, 0x80));
    painter.setPen(Qt::white);
    QFont captionFont = dlg->font();
    captionFont.setBold(true);
    painter.setFont(captionFont);
    painter.drawText(QRect(2, 2, dlg->width(), bar), Qt::AlignCenter, dlg->windowTitle());
    dlg->render(&painter, QPoint(2, 2 + bar));
    painter.end();
    return image.save(path);
}
