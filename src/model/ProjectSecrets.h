#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>

class Keychain;
class QObject;

// The project's passwords in the system keychain, each under a key of its own. Every batch of reads or writes waits
// for the keychain a few seconds at most, so that neither start-up nor the close hangs on one that never answers.
// QtKeychain cannot list what it holds, so this remembers every key the project loaded or stored, to delete the
// secrets of accounts that are gone. Without a keychain every read and write reports "not kept", and the project
// keeps its passwords in the file.
class ProjectSecrets {
public:
    static constexpr std::chrono::milliseconds kDefaultWait{5000};

    // Not owned; it must outlive the project. Null: no keychain at all.
    void setKeychain(Keychain* keychain, std::chrono::milliseconds wait = kDefaultWait);
    bool hasKeychain() const { return m_keychain != nullptr; }

    // Whether a load reads the passwords from the keychain before it returns (the default), or leaves them unknown
    // for readAllLater, so that a keychain that does not answer holds nothing back.
    bool readsAtLoad() const { return m_readsAtLoad; }
    void setReadsAtLoad(bool bNew) { m_readsAtLoad = bNew; }

    // A new key, random and never reused.
    static QString NewKey(const QString& kind);

    // The secret under each key the keychain gave one for; a key it gave none for (not found, locked, failed, no
    // answer) is missing.
    QHash<QString, QString> readAll(const QStringList& keys);

    using SecretsRead = std::function<void(const QHash<QString, QString>& secrets)>;
    // The same without waiting: `done` gets the secrets from the event loop once every read has ended or the wait
    // has passed, unless `context` is gone by then; the project must outlive `context`. No keys: asks once all the
    // same, to learn whether a keychain answers. A read under way until then: reading() is true.
    void readAllLater(const QStringList& keys, QObject* context, SecretsRead done);
    bool reading() const { return m_reading; }

    // Writes each secret under its key; gives the keys under which the keychain holds its secret now. A secret the
    // keychain is known to hold already is not written again: a keyring rewrites its whole file at every write.
    QSet<QString> writeAll(const QHash<QString, QString>& secrets);
    // The same without asking the keychain: the keys under which it is known to hold that very secret already.
    QSet<QString> heldAlready(const QHash<QString, QString>& secrets) const;

    // Once the project file no longer names them: deletes the secrets under every key this project loaded or
    // stored but no longer uses. A delete that fails is tried again at the next call.
    void forgetAllBut(const QSet<QString>& keysInUse);

    // False when, at the last read or write, no keychain answered at all (none installed, no session bus).
    bool available() const { return m_available; }

    // How many secrets the last read could not get although the project file said they were there.
    int unread() const { return m_unread; }

    // Asks the keychain once, so that a start without a project file can tell too whether there is one.
    void probe();

private:
    // What a read gathered: all its answers, or those that came before the wait passed.
    struct Answers {
        QHash<QString, QString> secrets;
        bool anyAnswered = false;
    };
    void takeAnswers(const QStringList& keys, const Answers& answers);

    Keychain* m_keychain = nullptr;
    std::chrono::milliseconds m_wait = kDefaultWait;
    QSet<QString> m_keysHeld;
    // What the keychain is known to hold under each key: what this project read from it or wrote to it.
    QHash<QString, QString> m_stored;
    bool m_available = true;
    int m_unread = 0;
    bool m_readsAtLoad = true;
    bool m_reading = false;
};
