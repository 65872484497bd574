#pragma once

#include "WebViewFactory.h"

#include <QList>
#include <QSslCertificate>

// Decides whether a certificate the web engine does not trust may be accepted all the same: only for one of the
// program's own hosts, and only when the chain verifies, for that host and as a server's, against the extra CA file.
class CertificateTrust {
public:
    explicit CertificateTrust(WebViewTrust trust);

    bool acceptsUnknownIssuer(const QString& host, const QList<QSslCertificate>& chain) const;

private:
    WebViewTrust m_trust;
    QList<QSslCertificate> m_authorities;
};
