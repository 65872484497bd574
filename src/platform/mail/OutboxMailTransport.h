#pragma once

#include "platform/mail/MailTransport.h"

#include <QString>

#include <atomic>

// Writes each message as an .eml file (the message exactly as it would go over the wire) into a folder, which a
// mail program opens as it is. Nothing goes over the network.
class OutboxMailTransport final : public MailTransport {
public:
    explicit OutboxMailTransport(QString folder) : m_folder(std::move(folder)) {}

    MailResult deliver(const QByteArray& envelopeFrom, const QList<QByteArray>& envelopeTo,
                       const QByteArray& message) override;

    QString folder() const { return m_folder; }

private:
    QString m_folder;
    std::atomic<int> m_count{0};
};
