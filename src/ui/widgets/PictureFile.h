#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// A picture read from a file by its content, not its name: the brand's icons arrive in a scratch file called
// "img.gif" whatever they hold. Every image the file holds (an icon file's sizes) goes into the result, read at
// once, since the next writer replaces the file. A file that holds no readable picture gives a null icon.
QIcon LoadPictureFile(const QString& sFileName);

// The file's first picture at its own size, read by content like the icons; a null pixmap when it holds none.
QPixmap LoadPicture(const QString& sFileName);
