#include "platform/keychain/SystemKeychain.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#define TALLIVOX_SECRET_SERVICE_PROBE 1
#endif

#include <utility>

namespace {

#ifdef TALLIVOX_SECRET_SERVICE_PROBE

// QtKeychain reports "no bus" and "nobody provides the Secret Service" as an ordinary error; the bus itself can
// tell them apart from a real failure of a store that is there. Short time-outs: the bus daemon answers at once.
bool secretServiceReachable()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    const QString name = QStringLiteral("org.freedesktop.secrets");
    const auto ask = [&bus](const QString& method, const QVariantList& arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                              QStringLiteral("/org/freedesktop/DBus"),
                                                              QStringLiteral("org.freedesktop.DBus"), method);
        message.setArguments(arguments);
        return bus.call(message, QDBus::Block, 2000);
    };
    const QDBusReply<bool> owned = ask(QStringLiteral("NameHasOwner"), {name});
    if (owned.isValid() && owned.value()) {
        return true;
    }
    const QDBusReply<QStringList> activatable = ask(QStringLiteral("ListActivatableNames"), {});
    return activatable.isValid() && activatable.value().contains(name);
}

#else

bool secretServiceReachable()
{
    return true;
}

#endif

KeychainResult resultOf(const QKeychain::Job& job, bool isRead)
{
    KeychainResult result;
    result.errorText = job.errorString();
    switch (job.error()) {
    case QKeychain::NoError:
        result.status = KeychainStatus::Done;
        result.errorText.clear();
        if (isRead) {
            result.secret = static_cast<const QKeychain::ReadPasswordJob&>(job).textData();
        }
        break;
    case QKeychain::EntryNotFound:
        result.status = KeychainStatus::NotFound;
        break;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        result.status = KeychainStatus::Unavailable;
        break;
    case QKeychain::OtherError:
        result.status = secretServiceReachable() ? KeychainStatus::Failed : KeychainStatus::Unavailable;
        break;
    default:
        result.status = KeychainStatus::Failed;
        break;
    }
    return result;
}

// QtKeychain runs its jobs one after another. The result is taken while the job is alive and handed on through the
// event loop, which keeps the promise that `done` never runs inside the call that started the job.
void run(QKeychain::Job* job, const QString& key, bool isRead, Keychain::Callback done)
{
    job->setAutoDelete(false);
    job->setKey(key);
    job->setInsecureFallback(false);
    QObject::connect(job, &QKeychain::Job::finished, job, [isRead, done = std::move(done)](QKeychain::Job* finished) {
        const KeychainResult result = resultOf(*finished, isRead);
        finished->deleteLater();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [done, result] { done(result); }, Qt::QueuedConnection);
    });
    job->start();
}

} // namespace

SystemKeychain::SystemKeychain(QString service) : m_service(std::move(service)) {}

void SystemKeychain::ReadSecret(const QString& key, Callback done)
{
    run(new QKeychain::ReadPasswordJob(m_service), key, true, std::move(done));
}

void SystemKeychain::WriteSecret(const QString& key, const QString& secret, Callback done)
{
    auto* job = new QKeychain::WritePasswordJob(m_service);
    job->setTextData(secret);
    run(job, key, false, std::move(done));
}

void SystemKeychain::DeleteSecret(const QString& key, Callback done)
{
    run(new QKeychain::DeletePasswordJob(m_service), key, false, std::move(done));
}
