/*
 * Writes through QSaveFile, which fills a temporary file and renames it over the target only at
 * commit, so a failure before commit leaves the target as it was.
 */
#include "base/SaveFile.h"

#include <QSaveFile>

namespace {

bool fail(QSaveFile& file, QString* error)
{
    if (error != nullptr) {
        *error = file.errorString();
    }
    // The reason is read before cancelWriting, which records an error of its own.
    file.cancelWriting();
    return false;
}

} // namespace

bool SaveFileAtomically(const QString& sFileName, const QByteArray& bytes, FilePrivacy privacy, QString* error)
{
    QSaveFile file(sFileName);
    if (!file.open(QIODevice::WriteOnly)) {
        return fail(file, error);
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        return fail(file, error);
    }
    if (privacy == FilePrivacy::Personal && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        return fail(file, error);
    }
    if (!file.commit()) {
        if (error != nullptr) {
            *error = file.errorString();
        }
        return false;
    }
    return true;
}
