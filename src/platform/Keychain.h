#pragma once

#include <QString>

#include <functional>

// How one keychain operation ended.
enum class KeychainStatus {
    Done,        // a read found the secret; a write or delete took effect
    NotFound,    // no secret under that key; a locked keyring reads this way too
    Unavailable, // no keychain answers on this system (no Secret Service, no session bus)
    Failed,      // any other error, and an operation that got no answer in time
};

struct KeychainResult {
    KeychainStatus status = KeychainStatus::Failed;
    QString secret; // what a read found
    QString errorText;
};

// The desktop's secret store: secrets of this program, each under a key of its own. Every operation is
// asynchronous and calls `done` exactly once, from the calling thread's event loop and never before the call has
// returned; a keychain that never answers never calls it (KeychainBatch bounds the wait). Deleting a key that holds
// nothing is not an error.
class Keychain {
public:
    using Callback = std::function<void(const KeychainResult&)>;

    virtual ~Keychain() = default;

    virtual void ReadSecret(const QString& key, Callback done) = 0;
    virtual void WriteSecret(const QString& key, const QString& secret, Callback done) = 0;
    virtual void DeleteSecret(const QString& key, Callback done) = 0;
};
