#pragma once

#include <QList>
#include <QSslCertificate>
#include <QStringList>

// Decides whether a certificate the web engine does not trust may be accepted all the same: only for one of the
// program's own hosts (exact names), and only when the chain verifies, for that host and as a server's, against
// the extra CA file (the `--extra-ca` option; none when empty).
class CertificateTrust {
public:
    CertificateTrust(const QString& extraCaFile, QStringList ownHosts);

    bool acceptsUnknownIssuer(const QString& host, const QList<QSslCertificate>& chain) const;

private:
    QStringList m_ownHosts;
    QList<QSslCertificate> m_authorities;
};
