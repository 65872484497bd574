#pragma once

#include <QByteArray>
#include <QString>

// Writes an image's bytes as the scratch file "img.gif" in the data folder and gives that file's path, for the
// picture loader and the banner page, which read pictures from files. The file holds exactly these bytes, whatever
// their format; each call replaces it, so a caller loads the picture before anything else writes the file. When
// the file cannot be written the path is given all the same and the loader finds no picture there.
QString WriteImageFile(const QByteArray& bytes);
