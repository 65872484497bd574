#pragma once

#include <QString>

#include <optional>

// A Secret Service client of the test's own, straight on the session bus, to look at what the program's keychain
// stored without going through it (QtKeychain keeps one session with the daemon it first met).
namespace SecretServiceClient {

// The secret that the program's keychain stored under `key`, or nothing when the unlocked keyring holds none.
std::optional<QString> StoredSecret(const QString& key, const QString& service = QStringLiteral("Tallivox"));

// How many items under `key`, locked or not, the keyring holds.
int ItemCount(const QString& key, const QString& service = QStringLiteral("Tallivox"));

// Locks the keyring, as a screen lock or a time-out does.
bool LockKeyring();

// Stops and continues the daemon that provides the Secret Service on this bus (SIGSTOP, SIGCONT): while it is
// stopped, every call to it waits for an answer, as with a keychain that hangs.
bool PauseDaemon();
bool ResumeDaemon();

// Starts the daemon afresh with the keyring's password, which unlocks it as a log-in does.
bool RestartUnlocked();

} // namespace SecretServiceClient
