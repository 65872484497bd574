#pragma once

#include <QString>

// A file that holds the user's own data and must be readable by its owner alone. Making it so must never reach
// through a link or into something that is not a plain file: a link planted in its place would have the mode of
// whatever it points at changed.
class PrivateFile {
public:
    // Creates the file when it is missing and sets it to owner-only, without following a link at the last step of
    // the path. False, with the reason in `error`, when the path is a link, a folder or anything but a regular file
    // (left exactly as it was), or when it cannot be opened.
    static bool prepare(const QString& fileName, QString* error);
};
