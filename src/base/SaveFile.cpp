#include "base/SaveFile.h"

#include <QSaveFile>

bool SaveFileAtomically(const QString& sFileName, const QByteArray& bytes, FilePrivacy privacy)
{
    QSaveFile file(sFileName);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    if (privacy == FilePrivacy::Personal && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
