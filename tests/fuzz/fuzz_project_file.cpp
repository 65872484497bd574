// The project file loader: any bytes in "accts.dat" load without a crash, and what loaded saves and loads again to
// the same file.
#include "FuzzInput.h"

#include "model/TallivoxProject.h"

#include <QByteArray>
#include <QFile>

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
    const QString input = WriteFuzzInput(QStringLiteral("accts.dat"), data, size);
    TallivoxProject project;
    if (!project.LoadFromXML(input)) {
        return 0;
    }
    const QString first = FuzzFolder().filePath(QStringLiteral("first.dat"));
    const QString second = FuzzFolder().filePath(QStringLiteral("second.dat"));
    if (!project.SaveToXML(first)) {
        std::abort();
    }
    TallivoxProject reread;
    if (!reread.LoadFromXML(first) || !reread.SaveToXML(second) || readAll(first) != readAll(second)) {
        std::abort();
    }
    return 0;
}
