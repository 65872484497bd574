/*
 * Builds error addresses from a reason word and maps them back to a LoadFailure.
 */
#include "platform/LoadFailure.h"

namespace {

const QString kErrorAddressStart = QStringLiteral("about:neterror?e=");

} // namespace

QString ErrorAddress(const QString& reason)
{
    return kErrorAddressStart + reason;
}

LoadFailure LoadFailureOf(const QString& url)
{
    if (!url.startsWith(kErrorAddressStart)) {
        return LoadFailure::None;
    }
    // The reason is everything after the prefix, compared exactly: "about:neterror?e=dns" gives
    // CannotConnect, while "timeout2" or "TLS" give Other.
    const QStringView reason = QStringView(url).mid(kErrorAddressStart.size());
    if (reason == u"timeout") {
        return LoadFailure::TimedOut;
    }
    if (reason == u"dns" || reason == u"refused") {
        return LoadFailure::CannotConnect;
    }
    if (reason == u"tls") {
        return LoadFailure::CertificateRefused;
    }
    return LoadFailure::Other;
}
