/*
 * Makes a file owner-only without reaching through a link. On Unix it opens with O_NOFOLLOW,
 * checks what the descriptor names with fstat and changes the mode through that same descriptor,
 * so a path swapped after the open is never touched. Elsewhere it checks the path through
 * QFileInfo first, then opens the file and sets its permissions through QFile. Both paths create a
 * missing file and put the reason for a refusal into the optional error string.
 */
#include "platform/system/PrivateFile.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The error pointer is optional: a caller that only wants the verdict passes null.
void setError(QString* error, const QString& text)
{
    if (error != nullptr) {
        *error = text;
    }
}

} // namespace

#ifdef Q_OS_UNIX

bool PrivateFile::prepare(const QString& fileName, QString* error)
{
    const QByteArray path = QFile::encodeName(fileName);
    // O_NOFOLLOW refuses a link; O_NONBLOCK keeps a named pipe from holding the open; the mode is set through the
    // descriptor, so it lands on exactly what was opened.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        // errno is kept at once, because lstat below may overwrite it.
        const int cause = errno;
        struct stat info {};
        // Besides ELOOP, lstat checks the last component directly, so a link is named as such
        // whatever errno the open gave.
        if (cause == ELOOP || (::lstat(path.constData(), &info) == 0 && S_ISLNK(info.st_mode))) {
            setError(error, QStringLiteral("it is a link"));
        } else if (cause == EISDIR) {
            setError(error, QStringLiteral("it is a folder"));
        } else {
            setError(error, QString::fromLocal8Bit(::strerror(cause)));
        }
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0;
    if (!ok) {
        setError(error, QString::fromLocal8Bit(::strerror(errno)));
    } else if (!S_ISREG(info.st_mode)) {
        setError(error, QStringLiteral("it is not a regular file"));
        ok = false;
    } else if ((info.st_mode & 07777) != 0600 && ::fchmod(fd, 0600) != 0) {
        setError(error, QString::fromLocal8Bit(::strerror(errno)));
        ok = false;
    }
    ::close(fd);
    return ok;
}

#else

bool PrivateFile::prepare(const QString& fileName, QString* error)
{
    const QFileInfo info(fileName);
    if (info.isSymLink() || info.isShortcut() || info.isJunction()) {
        setError(error, QStringLiteral("it is a link"));
        return false;
    }
    if (info.exists() && !info.isFile()) {
        setError(error, info.isDir() ? QStringLiteral("it is a folder") : QStringLiteral("it is not a regular file"));
        return false;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadWrite)) {
        setError(error, file.errorString());
        return false;
    }
    if (!file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
        setError(error, file.errorString());
        return false;
    }
    return true;
}

#endif
