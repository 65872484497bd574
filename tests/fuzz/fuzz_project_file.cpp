// The project file loader: any bytes in "accts.dat" load without a crash, and what loaded saves and loads again to
// the same file.
#include "model/TallivoxProject.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

QByteArray readAll(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    const QString input = folder.filePath(QStringLiteral("accts.dat"));
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::abort();
        }
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    TallivoxProject project;
    if (!project.LoadFromXML(input)) {
        return 0;
    }
    const QString first = folder.filePath(QStringLiteral("first.dat"));
    const QString second = folder.filePath(QStringLiteral("second.dat"));
    if (!project.SaveToXML(first)) {
        std::abort();
    }
    TallivoxProject reread;
    if (!reread.LoadFromXML(first) || !reread.SaveToXML(second) || readAll(first) != readAll(second)) {
        std::abort();
    }
    return 0;
}
