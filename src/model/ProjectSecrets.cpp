#include "model/ProjectSecrets.h"

#include "platform/KeychainBatch.h"

#include <QUuid>

void ProjectSecrets::setKeychain(Keychain* keychain, std::chrono::milliseconds wait)
{
    m_keychain = keychain;
    m_wait = wait;
    m_available = keychain != nullptr;
}

QString ProjectSecrets::NewKey(const QString& kind)
{
    return kind + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

std::vector<std::optional<QString>> ProjectSecrets::readAll(const QStringList& keys)
{
    std::vector<std::optional<QString>> secrets(static_cast<std::size_t>(keys.size()));
    m_unread = 0;
    if (m_keychain == nullptr) {
        m_unread = static_cast<int>(keys.size());
        return secrets;
    }
    KeychainBatch batch(*m_keychain);
    std::vector<int> reads;
    for (const QString& key : keys) {
        reads.push_back(batch.Read(key));
    }
    batch.WaitForAll(m_wait);
    bool anyAnswered = keys.isEmpty();
    for (std::size_t i = 0; i < reads.size(); ++i) {
        const KeychainResult& result = batch.Result(reads[i]);
        // The key counts as held whatever the answer: a locked keyring still holds the secret, and it must be
        // deleted if the account goes.
        m_keysHeld.insert(keys[static_cast<qsizetype>(i)]);
        anyAnswered = anyAnswered || result.status != KeychainStatus::Unavailable;
        if (result.status == KeychainStatus::Done) {
            secrets[i] = result.secret;
            m_stored.insert(keys[static_cast<qsizetype>(i)], result.secret);
        } else {
            ++m_unread;
        }
    }
    m_available = anyAnswered;
    return secrets;
}

std::vector<bool> ProjectSecrets::writeAll(const std::vector<std::pair<QString, QString>>& secrets)
{
    std::vector<bool> kept(secrets.size(), false);
    if (m_keychain == nullptr) {
        return kept;
    }
    KeychainBatch batch(*m_keychain);
    std::vector<std::pair<std::size_t, int>> writes;
    for (std::size_t i = 0; i < secrets.size(); ++i) {
        const auto& [key, secret] = secrets[i];
        const auto stored = m_stored.constFind(key);
        if (stored != m_stored.cend() && *stored == secret) {
            kept[i] = true;
        } else {
            writes.emplace_back(i, batch.Write(key, secret));
        }
    }
    if (writes.empty()) {
        return kept;
    }
    batch.WaitForAll(m_wait);
    bool anyAnswered = false;
    for (const auto& [i, index] : writes) {
        const KeychainResult& result = batch.Result(index);
        anyAnswered = anyAnswered || result.status != KeychainStatus::Unavailable;
        kept[i] = result.status == KeychainStatus::Done;
        const auto& [key, secret] = secrets[i];
        if (kept[i]) {
            m_keysHeld.insert(key);
            m_stored.insert(key, secret);
        } else {
            // Whatever the keychain holds there now, it is not known to be this.
            m_stored.remove(key);
        }
    }
    m_available = anyAnswered;
    return kept;
}

void ProjectSecrets::forgetAllBut(const QSet<QString>& keysInUse)
{
    const QSet<QString> gone = m_keysHeld - keysInUse;
    if (m_keychain == nullptr || gone.isEmpty()) {
        return;
    }
    KeychainBatch batch(*m_keychain);
    std::vector<std::pair<QString, int>> deletes;
    for (const QString& key : gone) {
        deletes.emplace_back(key, batch.Delete(key));
    }
    batch.WaitForAll(m_wait);
    for (const auto& [key, index] : deletes) {
        const KeychainStatus status = batch.Result(index).status;
        if (status == KeychainStatus::Done || status == KeychainStatus::NotFound) {
            m_keysHeld.remove(key);
            m_stored.remove(key);
        }
    }
}

void ProjectSecrets::probe()
{
    if (m_keychain == nullptr) {
        return;
    }
    KeychainBatch batch(*m_keychain);
    const int read = batch.Read(NewKey(QStringLiteral("probe")));
    batch.WaitForAll(m_wait);
    m_available = batch.Result(read).status != KeychainStatus::Unavailable;
}
