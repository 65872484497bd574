/*
 * Talks to the Secret Service straight over this test process's session bus with blocking calls,
 * to check what the keychain stored and to put the keyring daemon into set states. search() looks
 * items up by their user and server attributes, and StoredSecret() and ItemCount() build on its
 * two lists; StoredSecret() opens a plain session to read the value. The daemon is paused or
 * resumed by signalling the pid that owns the bus name, replaced by starting it anew, and the
 * login collection is locked with a Lock call.
 */
#include "SecretServiceClient.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QProcess>

#include <csignal>

namespace {

using Attributes = QMap<QString, QString>;

const QString kBusName = QStringLiteral("org.freedesktop.secrets");

QDBusMessage call(const QString& path, const QString& interface, const QString& method, const QVariantList& arguments)
{
    // Registered once, on the first call, so a QMap<QString, QString> can go on the bus as the
    // attribute dictionary.
    static const QMetaType registered = qDBusRegisterMetaType<Attributes>();
    Q_UNUSED(registered);
    QDBusMessage message = QDBusMessage::createMethodCall(kBusName, path, interface, method);
    message.setArguments(arguments);
    // Blocks for up to 5 s; a timeout or failure comes back as an error message, so callers check
    // the reply type.
    return QDBusConnection::sessionBus().call(message, QDBus::Block, 5000);
}

// The unlocked and the locked items under the key, as the service finds them.
std::pair<QList<QDBusObjectPath>, QList<QDBusObjectPath>> search(const QString& key, const QString& service)
{
    const Attributes attributes{{QStringLiteral("user"), key}, {QStringLiteral("server"), service}};
    const QDBusMessage found =
        call(QStringLiteral("/org/freedesktop/secrets"), QStringLiteral("org.freedesktop.Secret.Service"),
             QStringLiteral("SearchItems"), {QVariant::fromValue(attributes)});
    // An error or an unexpected reply yields two empty lists, which callers read as no items.
    if (found.type() != QDBusMessage::ReplyMessage || found.arguments().size() != 2) {
        return {};
    }
    return {qdbus_cast<QList<QDBusObjectPath>>(found.arguments().at(0)),
            qdbus_cast<QList<QDBusObjectPath>>(found.arguments().at(1))};
}

bool signalDaemon(int signal)
{
    const QDBusReply<uint> pid = QDBusConnection::sessionBus().interface()->servicePid(kBusName);
    // pid must be above 1: kill() with 0 would signal this whole process group and 1 is init; true
    // only when kill() succeeded.
    return pid.isValid() && pid.value() > 1 && ::kill(static_cast<pid_t>(pid.value()), signal) == 0;
}

} // namespace

bool SecretServiceClient::PauseDaemon()
{
    return signalDaemon(SIGSTOP);
}

bool SecretServiceClient::ResumeDaemon()
{
    return signalDaemon(SIGCONT);
}

std::optional<QString> SecretServiceClient::StoredSecret(const QString& key, const QString& service)
{
    const auto [unlocked, locked] = search(key, service);
    // Locked items are ignored, so a locked keyring reads as holding nothing.
    if (unlocked.isEmpty()) {
        return std::nullopt;
    }
    // The plain algorithm takes an empty input and answers with its output and the session path;
    // the secret then travels unencrypted.
    const QDBusMessage opened =
        call(QStringLiteral("/org/freedesktop/secrets"), QStringLiteral("org.freedesktop.Secret.Service"),
             QStringLiteral("OpenSession"), {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))});
    if (opened.type() != QDBusMessage::ReplyMessage || opened.arguments().size() != 2) {
        return std::nullopt;
    }
    const QDBusObjectPath session = opened.arguments().at(1).value<QDBusObjectPath>();
    // When several unlocked items match, the first is read.
    const QDBusMessage secret = call(unlocked.first().path(), QStringLiteral("org.freedesktop.Secret.Item"),
                                     QStringLiteral("GetSecret"), {QVariant::fromValue(session)});
    if (secret.type() != QDBusMessage::ReplyMessage || secret.arguments().isEmpty()) {
        return std::nullopt;
    }
    // The reply is a structure of session, parameters, value and content type; only the value is
    // kept, decoded as UTF-8.
    const QDBusArgument structure = secret.arguments().at(0).value<QDBusArgument>();
    QDBusObjectPath itsSession;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
    structure.beginStructure();
    structure >> itsSession >> parameters >> value >> contentType;
    structure.endStructure();
    return QString::fromUtf8(value);
}

int SecretServiceClient::ItemCount(const QString& key, const QString& service)
{
    const auto [unlocked, locked] = search(key, service);
    // Both lists count, so a locked keyring still shows its items.
    return static_cast<int>(unlocked.size() + locked.size());
}

bool SecretServiceClient::LockKeyring()
{
    const QDBusMessage locked = call(QStringLiteral("/org/freedesktop/secrets"),
                                     QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"),
                                     {QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(
                                         QStringLiteral("/org/freedesktop/secrets/collection/login"))})});
    // Success means only that a reply came, not which objects got locked.
    return locked.type() == QDBusMessage::ReplyMessage;
}

bool SecretServiceClient::RestartUnlocked()
{
    QProcess daemon;
    // --replace takes over from the running daemon and --unlock reads the keyring password from
    // standard input.
    daemon.start(QStringLiteral("gnome-keyring-daemon"),
                 {QStringLiteral("--replace"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    if (!daemon.waitForStarted(5000)) {
        return false;
    }
    // It reads the password until its input closes.
    daemon.write(qgetenv("TALLIVOX_KEYRING_PASSWORD"));
    daemon.closeWriteChannel();
    // The password comes from TALLIVOX_KEYRING_PASSWORD; true only when the process exits with
    // code 0 within 10 s.
    return daemon.waitForFinished(10000) && daemon.exitCode() == 0;
}
