/*
 * Reads, writes and deletes the project's secrets in a keychain, either in blocking batches that
 * wait at most m_wait or, for reads, through per-key callbacks that end in a single finish step.
 * Each blocking path queues its requests on a KeychainBatch, waits once, then looks up each result
 * by the index its request returned. Any status other than Unavailable counts as an answer and
 * decides m_available. Reads end in takeAnswers, which fills m_keysHeld and m_stored. writeAll
 * uses m_stored to skip rewriting a secret already known to be held, and forgetAllBut deletes the
 * keys in m_keysHeld that the caller no longer uses.
 */
#include "model/ProjectSecrets.h"

#include "platform/KeychainBatch.h"

#include <QPointer>
#include <QTimer>
#include <QUuid>

#include <memory>

#include <utility>
#include <vector>

void ProjectSecrets::setKeychain(Keychain* keychain, std::chrono::milliseconds wait)
{
    m_keychain = keychain;
    m_wait = wait;
    // The keychain counts as available until a read or write finds no answer; with no keychain it
    // is unavailable from the start.
    m_available = keychain != nullptr;
}

QString ProjectSecrets::NewKey(const QString& kind)
{
    // The kind, a slash and a fresh random UUID without braces, so two calls in practice never
    // give the same key.
    return kind + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QHash<QString, QString> ProjectSecrets::readAll(const QStringList& keys)
{
    if (m_keychain == nullptr) {
        // With no keychain nothing is read: every asked key counts as unread, and m_available
        // keeps the false set by setKeychain(nullptr).
        m_unread = static_cast<int>(keys.size());
        return {};
    }
    KeychainBatch batch(*m_keychain);
    std::vector<std::pair<QString, int>> reads;
    for (const QString& key : keys) {
        // Read returns an index into the batch, kept with its key so the result can be found after
        // the wait.
        reads.emplace_back(key, batch.Read(key));
    }
    batch.WaitForAll(m_wait);
    Answers answers;
    // With no keys there is nothing to answer, so the read counts as answered, and takeAnswers
    // keeps m_available true.
    answers.anyAnswered = keys.isEmpty();
    for (const auto& [key, index] : reads) {
        const KeychainResult& result = batch.Result(index);
        // Done, NotFound or a failure all prove that a keychain replied; only Unavailable does
        // not.
        answers.anyAnswered = answers.anyAnswered || result.status != KeychainStatus::Unavailable;
        if (result.status == KeychainStatus::Done) {
            answers.secrets.insert(key, result.secret);
        }
    }
    takeAnswers(keys, answers);
    return answers.secrets;
}

void ProjectSecrets::readAllLater(const QStringList& keys, QObject* context, SecretsRead done)
{
    struct Reading {
        QPointer<QObject> context;
        SecretsRead done;
        Answers answers;
        qsizetype pending = 0;
        bool ended = false;
    };
    auto reading = std::make_shared<Reading>();
    reading->context = context;
    reading->done = std::move(done);
    // With no keys, one read of a fresh probe key is still sent, only to learn whether a keychain
    // answers. The probe flag keeps its secret out of the answers, and takeAnswers gets the empty
    // list, so the probe key is never held.
    const QStringList asked = keys.isEmpty() ? QStringList{NewKey(QStringLiteral("probe"))} : keys;
    reading->pending = asked.size();
    // Cleared only inside finish, once it runs with the context still alive.
    m_reading = true;
    // Runs once, at the last answer or when the wait passes, whichever comes first.
    auto finish = [this, reading, keys] {
        // The exchange lets only the first caller, the last answer or the timer, go on; the other
        // returns here. If the context is gone, nothing is taken and done is not called.
        if (std::exchange(reading->ended, true) || !reading->context) {
            return;
        }
        m_reading = false;
        takeAnswers(keys, reading->answers);
        reading->done(reading->answers.secrets);
    };
    if (m_keychain == nullptr) {
        // Even without a keychain, done runs from the event loop rather than inside this call. The
        // answers are then empty, so takeAnswers makes the keychain unavailable and counts every
        // key as unread.
        QTimer::singleShot(0, context, finish);
        return;
    }
    for (const QString& key : asked) {
        m_keychain->ReadSecret(key, [reading, key, finish, probe = keys.isEmpty()](const KeychainResult& result) {
            // An answer that comes after finish ran is dropped.
            if (reading->ended) {
                return;
            }
            reading->answers.anyAnswered = reading->answers.anyAnswered || result.status != KeychainStatus::Unavailable;
            if (result.status == KeychainStatus::Done && !probe) {
                reading->answers.secrets.insert(key, result.secret);
            }
            if (--reading->pending == 0) {
                finish();
            }
        });
    }
    // Qt drops this timer if the context is destroyed first.
    QTimer::singleShot(m_wait, context, finish);
}

void ProjectSecrets::takeAnswers(const QStringList& keys, const Answers& answers)
{
    m_available = m_keychain != nullptr && answers.anyAnswered;
    // Recounted from scratch: for example, 3 keys with 2 secrets given leave m_unread at 1.
    m_unread = 0;
    for (const QString& key : keys) {
        // The key counts as held whatever the answer: a locked keyring still holds the secret, and it must be
        // deleted if the account goes.
        m_keysHeld.insert(key);
        if (const auto secret = answers.secrets.constFind(key); secret != answers.secrets.cend()) {
            m_stored.insert(key, *secret);
        } else {
            ++m_unread;
        }
    }
}

QSet<QString> ProjectSecrets::writeAll(const QHash<QString, QString>& secrets)
{
    QSet<QString> kept;
    if (m_keychain == nullptr) {
        return kept;
    }
    KeychainBatch batch(*m_keychain);
    std::vector<std::pair<QString, int>> writes;
    for (auto secret = secrets.cbegin(); secret != secrets.cend(); ++secret) {
        const auto stored = m_stored.constFind(secret.key());
        // A secret identical to what the keychain is known to hold is counted as kept without a
        // write.
        if (stored != m_stored.cend() && *stored == secret.value()) {
            kept.insert(secret.key());
        } else {
            writes.emplace_back(secret.key(), batch.Write(secret.key(), secret.value()));
        }
    }
    // With nothing sent, there is no wait and m_available is left as it was.
    if (writes.empty()) {
        return kept;
    }
    batch.WaitForAll(m_wait);
    bool anyAnswered = false;
    for (const auto& [key, index] : writes) {
        const KeychainResult& result = batch.Result(index);
        anyAnswered = anyAnswered || result.status != KeychainStatus::Unavailable;
        if (result.status == KeychainStatus::Done) {
            kept.insert(key);
            m_keysHeld.insert(key);
            m_stored.insert(key, secrets.value(key));
        } else {
            // Whatever the keychain holds there now, it is not known to be this.
            m_stored.remove(key);
        }
    }
    // Only the writes actually sent decide availability.
    m_available = anyAnswered;
    return kept;
}

QSet<QString> ProjectSecrets::heldAlready(const QHash<QString, QString>& secrets) const
{
    QSet<QString> held;
    for (auto secret = secrets.cbegin(); secret != secrets.cend(); ++secret) {
        if (const auto stored = m_stored.constFind(secret.key());
            stored != m_stored.cend() && *stored == secret.value()) {
            held.insert(secret.key());
        }
    }
    return held;
}

void ProjectSecrets::forgetAllBut(const QSet<QString>& keysInUse)
{
    // The keys held that the caller no longer names, for example held {a, b} and in use {a} give
    // {b}.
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
        // NotFound also means nothing is left under the key, so it is forgotten; any other status
        // keeps the key for the next call.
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
    // The probe's secret is never kept; only whether the keychain answered matters.
    m_available = batch.Result(read).status != KeychainStatus::Unavailable;
}
