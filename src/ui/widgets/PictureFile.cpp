/*
 * Reads pictures with QImageReader, which takes the format from the file's content.
 */
#include "ui/widgets/PictureFile.h"

#include <QImageReader>
#include <QPixmap>

QIcon LoadPictureFile(const QString& sFileName)
{
    QImageReader reader(sFileName);
    reader.setDecideFormatFromContent(true);
    QIcon icon;
    // A reader that cannot count its images reports zero or less, so at least one read is still
    // tried. A failed jump ends the loop early.
    const int count = qMax(1, reader.imageCount());
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader.jumpToNextImage()) {
            break;
        }
        const QImage image = reader.read();
        if (!image.isNull()) {
            icon.addPixmap(QPixmap::fromImage(image));
        }
    }
    return icon;
}

QPixmap LoadPicture(const QString& sFileName)
{
    QImageReader reader(sFileName);
    reader.setDecideFormatFromContent(true);
    return QPixmap::fromImage(reader.read());
}
