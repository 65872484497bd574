#include "brand/WriteImageFile.h"

#include "base/AppFolder.h"
#include "base/SaveFile.h"
#include "base/TextFiles.h"

QString WriteImageFile(const QByteArray& bytes, bool* written)
{
    QString fileName = AppFolder() + QStringLiteral("img.gif");
    // Deleted first so that a failed write leaves no earlier picture behind to be shown in this one's place.
    DeleteFileQuietly(fileName);
    const bool saved = SaveFileAtomically(fileName, bytes, FilePrivacy::Shared);
    if (written != nullptr) {
        *written = saved;
    }
    return fileName;
}
