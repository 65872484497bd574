#pragma once

#include <QByteArray>
#include <QString>

// Writes an image's bytes as the scratch file "img.gif" in the data folder and gives that file's path, for the
// picture loader and the banner page, which read pictures from files. The file holds exactly these bytes, whatever
// their format; each call replaces it, so a caller loads the picture before anything else writes the file. When
// the file cannot be written the path is given all the same and the loader finds no picture there; `written`, when
// given, tells a caller that must not go on with a stale file.
QString WriteImageFile(const QByteArray& bytes, bool* written = nullptr);

// A brand image counts as present (a banner for the rotation, the About box's logo) only from four bytes on: the
// brand's initial images are a single zero byte.
inline bool ImagePresent(const QByteArray& image)
{
    return image.size() >= 4;
}
