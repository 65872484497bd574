#pragma once

#include "platform/Keychain.h"

#include <QString>

// The desktop's own secret store through QtKeychain: the Secret Service on Linux, the Credential Manager and the
// Keychain where Qt builds for them. No insecure fallback: where no store answers, the caller decides what to do.
class SystemKeychain final : public Keychain {
public:
    explicit SystemKeychain(QString service = QStringLiteral("Tallivox"));

    void ReadSecret(const QString& key, Callback done) override;
    void WriteSecret(const QString& key, const QString& secret, Callback done) override;
    void DeleteSecret(const QString& key, Callback done) override;

private:
    QString m_service;
};
