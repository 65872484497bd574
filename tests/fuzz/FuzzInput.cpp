/*
 * Gives fuzz targets one temporary folder per process, made on first use, and writes each input
 * into it.
 */
#include "FuzzInput.h"

#include <QFile>

#include <cstdlib>

QTemporaryDir& FuzzFolder()
{
    static QTemporaryDir folder;
    return folder;
}

QString WriteFuzzInput(const QString& name, const uint8_t* data, size_t size)
{
    const QString path = FuzzFolder().filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)) {
        // Aborting, not returning, keeps a target from running on a missing or partial input file.
        std::abort();
    }
    return path;
}
