// The legacy import: any "accounts.dat" imports or is refused without a crash; and the text encoding gives back
// every text that its code page can hold.
#include "FuzzInput.h"

#include "model/TallivoxProject.h"
#include "model/TextEncoding.h"

#include <QByteArray>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString input = WriteFuzzInput(QStringLiteral("accounts.dat"), data, size);
    TallivoxProject project;
    (void)project.LoadFromFile(input);

    // The round trip, where the code page holds the text; the format drops the spaces at both ends.
    const QString text = QString::fromUtf8(bytes).trimmed();
    bool unencodable = false;
    const QString encoded = EncodeText(text, &unencodable);
    if (!unencodable && DecodeText(encoded) != text) {
        std::abort();
    }
    (void)DecodeText(QString::fromLatin1(bytes));
    return 0;
}
