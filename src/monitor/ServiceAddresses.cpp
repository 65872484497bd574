/*
 * Recognises the service's pages by parsing each address with QUrl and comparing its scheme, host,
 * port and path as separate fields.
 */
#include "monitor/ServiceAddresses.h"

#include "platform/Hosts.h"

#include <QUrl>

QString ServiceSignInAddress()
{
    return QStringLiteral("http://") + QLatin1String(kServiceWebHost) + QStringLiteral("/login.htm");
}

bool IsServiceSignInPage(const QString& url)
{
    const QUrl address(url);
    return address.isValid() && address.scheme() == QLatin1String("https") &&
           address.host() == QLatin1String(kServiceWebHost) && address.path().startsWith(QLatin1String("/login.htm"));
}

bool IsServiceAccountPage(const QString& url)
{
    const QUrl address(url);
    if (!address.isValid() ||
        (address.scheme() != QLatin1String("https") && address.scheme() != QLatin1String("http"))) {
        return false;
    }
    const QString host = address.host();
    const QLatin1String domain(kServiceDomain);
    // The leading dot keeps a host that merely ends in the domain's letters, such as "x" directly
    // followed by the domain, from counting as a host under it.
    const bool serviceHost = host == domain || host.endsWith(QLatin1Char('.') + domain);
    return serviceHost && address.path().startsWith(QLatin1String("/account/"));
}

bool IsServiceSignInTarget(const QString& url)
{
    const QUrl address(url);
    return address.isValid() && address.scheme() == QLatin1String("https") &&
           address.host() == QLatin1String(kServiceWebHost) && address.port(443) == 443 && address.userInfo().isEmpty();
}
