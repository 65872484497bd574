// The brand file loader: any "default.brn" loads, or keeps the brand's own values, without a crash.
#include "brand/RURedizizEdizire.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    const QString input = folder.filePath(QStringLiteral("default.brn"));
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::abort();
        }
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    RURedizizEdizire brand(folder.filePath(QStringLiteral("default.txt")));
    (void)brand.LoadFromXML(input);
    (void)brand.ProgramName();
    return 0;
}
