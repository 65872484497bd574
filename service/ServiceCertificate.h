#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A throw-away certificate authority and a server certificate it signed for the marketplace's host names, made
// when the service starts: committed certificates expire, and a client that trusts this CA (`--extra-ca`) trusts
// nothing else of ours.
class ServiceCertificate {
public:
    // Makes the pair with the openssl tool; false (and the tool's complaint in `error`) when that fails.
    bool create(QString* error);

    // The CA certificate as a PEM file, for the clients' extra trusted CA.
    QString caFile() const { return m_folder.filePath(QStringLiteral("ca.pem")); }
    QByteArray certificatePem() const { return m_certificatePem; }
    QByteArray privateKeyPem() const { return m_privateKeyPem; }

private:
    bool runOpenSsl(const QStringList& arguments, QString* error) const;

    QTemporaryDir m_folder;
    QByteArray m_certificatePem;
    QByteArray m_privateKeyPem;
};
