// The brand file loader: any "default.brn" loads, or keeps the brand's own values, without a crash.
#include "FuzzInput.h"

#include "brand/RURedizizEdizire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString input = WriteFuzzInput(QStringLiteral("default.brn"), data, size);
    RURedizizEdizire brand(FuzzFolder().filePath(QStringLiteral("default.txt")));
    (void)brand.LoadFromXML(input);
    (void)brand.ProgramName();
    return 0;
}
