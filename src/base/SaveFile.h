#pragma once

#include <QByteArray>
#include <QString>

enum class FilePrivacy {
    Shared,   // readable by others, as the platform creates files
    Personal, // 0600: the owner alone may read it
};

// The one way the program writes a file: the bytes go to a temporary file beside the target, which replaces the
// target only once it is complete, so that a crash, a kill or a full disk leaves the previous file whole.
// A Personal file gets owner-only permissions before it replaces the target. True when the file was replaced;
// otherwise `error`, when given, says why in the system's words.
bool SaveFileAtomically(const QString& sFileName, const QByteArray& bytes, FilePrivacy privacy,
                        QString* error = nullptr);
