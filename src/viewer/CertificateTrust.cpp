/*
 * Decides whether to accept a server chain whose issuer the web engine did not know. OpenSSL
 * verifies the chain, with only the authorities read from the extra CA file as trust anchors. Each
 * QSslCertificate is converted through its DER bytes. The unique_ptr deleters free every OpenSSL
 * object on each return path.
 */
#include "viewer/CertificateTrust.h"

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <memory>

namespace {

struct X509Free {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct StoreFree {
    void operator()(X509_STORE* store) const { X509_STORE_free(store); }
};
struct ContextFree {
    void operator()(X509_STORE_CTX* context) const { X509_STORE_CTX_free(context); }
};
struct StackFree {
    void operator()(STACK_OF(X509) * stack) const { sk_X509_pop_free(stack, X509_free); }
};

// Null when the DER bytes do not parse as a certificate.
std::unique_ptr<X509, X509Free> toX509(const QSslCertificate& certificate)
{
    const QByteArray der = certificate.toDer();
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.constData());
    return std::unique_ptr<X509, X509Free>(d2i_X509(nullptr, &bytes, der.size()));
}

} // namespace

CertificateTrust::CertificateTrust(const QString& extraCaFile, QStringList ownHosts) : m_ownHosts(std::move(ownHosts))
{
    if (!extraCaFile.isEmpty()) {
        // Reads every PEM certificate in the file. An unreadable file, or one holding none, leaves
        // the list empty, and then no chain is accepted.
        m_authorities = QSslCertificate::fromPath(extraCaFile, QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
    }
}

bool CertificateTrust::acceptsUnknownIssuer(const QString& host, const QList<QSslCertificate>& chain) const
{
    // Accepts only hosts on the own list, compared without regard to case, and only when some
    // authority was loaded.
    if (m_authorities.isEmpty() || chain.isEmpty() || !m_ownHosts.contains(host, Qt::CaseInsensitive)) {
        return false;
    }
    std::unique_ptr<X509_STORE, StoreFree> store(X509_STORE_new());
    std::unique_ptr<STACK_OF(X509), StackFree> intermediates(sk_X509_new_null());
    std::unique_ptr<X509_STORE_CTX, ContextFree> context(X509_STORE_CTX_new());
    const std::unique_ptr<X509, X509Free> leaf = toX509(chain.first());
    if (!store || !intermediates || !context || !leaf) {
        return false;
    }
    for (const QSslCertificate& authority : m_authorities) {
        const std::unique_ptr<X509, X509Free> certificate = toX509(authority);
        if (!certificate || X509_STORE_add_cert(store.get(), certificate.get()) != 1) {
            return false;
        }
    }
    // The chain's first entry is the leaf. The rest are offered as untrusted intermediates that
    // may link the leaf to a loaded authority.
    for (qsizetype i = 1; i < chain.size(); ++i) {
        std::unique_ptr<X509, X509Free> certificate = toX509(chain.at(i));
        if (!certificate || sk_X509_push(intermediates.get(), certificate.get()) == 0) {
            return false;
        }
        // The stack owns it now.
        static_cast<void>(certificate.release());
    }
    if (X509_STORE_CTX_init(context.get(), store.get(), leaf.get(), intermediates.get()) != 1) {
        return false;
    }
    X509_STORE_CTX_set_purpose(context.get(), X509_PURPOSE_SSL_SERVER);
    const QByteArray hostName = host.toLatin1();
    X509_VERIFY_PARAM* parameters = X509_STORE_CTX_get0_param(context.get());
    // The leaf must also name this host and be valid for the TLS server purpose.
    if (X509_VERIFY_PARAM_set1_host(parameters, hostName.constData(), size_t(hostName.size())) != 1) {
        return false;
    }
    return X509_verify_cert(context.get()) == 1;
}
