#include "app/InstanceGuard.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace {

const char kLockFileName[] = "tallivox.lock";
// A first start may still be loading its project (the keychain alone may take 5 s) when a second one arrives.
constexpr int kHandOverPatienceMs = 10000;
constexpr int kRetryMs = 100;
constexpr int kAnswerMs = 2000;
// The hand-over is a few short arguments; anything longer is not from this program.
constexpr qint64 kMaxHandOverBytes = 64 * 1024;
const char kAcknowledgement = '1';

} // namespace

InstanceGuard::InstanceGuard(const QString& folder, QObject* parent) : QObject(parent), m_folder(folder) {}

InstanceGuard::~InstanceGuard()
{
    if (m_server != nullptr) {
        m_server->close();
    }
}

QString InstanceGuard::serverNameFor(const QString& folder)
{
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    const QByteArray hash = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    // In the user's own runtime folder, which no other user can enter, so no other user can pose as the program.
    QString place = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (place.isEmpty()) {
        place = QDir::tempPath();
    }
    return QDir(place).filePath(QStringLiteral("tallivox-") + QString::fromLatin1(hash));
}

InstanceGuard::Outcome InstanceGuard::claim(const QStringList& arguments)
{
    if (!QFileInfo::exists(m_folder)) {
        // Nobody can hold a lock in a folder that does not exist yet; the first start makes it.
        QDir().mkpath(m_folder);
    }
    m_lock = std::make_unique<QLockFile>(m_folder + QLatin1String(kLockFileName));
    // Only a lock whose process has died is stale, however old it is.
    m_lock->setStaleLockTime(0);
    const QDeadlineTimer patience(kHandOverPatienceMs);
    for (;;) {
        if (m_lock->tryLock(0)) {
            return Outcome::First;
        }
        if (m_lock->error() != QLockFile::LockFailedError) {
            m_lockProblem = m_lock->error() == QLockFile::PermissionError
                                ? QStringLiteral("the data folder is not writable")
                                : QStringLiteral("the lock file cannot be made");
            return Outcome::First;
        }
        if (handOver(arguments)) {
            return Outcome::HandedOver;
        }
        if (patience.hasExpired()) {
            return Outcome::Unreachable;
        }
        QThread::msleep(kRetryMs);
    }
}

bool InstanceGuard::handOver(const QStringList& arguments) const
{
    QLocalSocket socket;
    socket.connectToServer(serverNameFor(m_folder));
    if (!socket.waitForConnected(kAnswerMs)) {
        return false;
    }
    QByteArray message;
    QDataStream stream(&message, QIODevice::WriteOnly);
    stream << arguments;
    socket.write(message);
    if (!socket.waitForBytesWritten(kAnswerMs)) {
        return false;
    }
    // The first one acknowledges once it has read the whole request.
    const QDeadlineTimer answer(kAnswerMs);
    while (socket.bytesAvailable() < 1) {
        if (answer.hasExpired() || !socket.waitForReadyRead(int(answer.remainingTime()))) {
            return false;
        }
    }
    char reply = 0;
    return socket.getChar(&reply) && reply == kAcknowledgement;
}

bool InstanceGuard::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = serverNameFor(m_folder);
    // We hold the folder's lock, so a socket of that name is left over from a process that died.
    QLocalServer::removeServer(name);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceGuard::readHandOver);
    return m_server->listen(name);
}

void InstanceGuard::readHandOver()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            if (socket->bytesAvailable() > kMaxHandOverBytes) {
                socket->abort();
                return;
            }
            const QByteArray bytes = socket->peek(socket->bytesAvailable());
            QDataStream stream(bytes);
            QStringList arguments;
            stream >> arguments;
            if (stream.status() != QDataStream::Ok) {
                // Not all of it has arrived yet.
                return;
            }
            socket->readAll();
            socket->putChar(kAcknowledgement);
            socket->flush();
            emit handOverReceived(arguments);
        });
    }
}
