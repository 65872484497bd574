#include "platform/web/CurlTransferSetup.h"

#include "platform/ConnectionSettings.h"
#include "platform/web/TrustedCaBundle.h"

#include <curl/curl.h>

#include <mutex>

CurlTransferSetup::~CurlTransferSetup()
{
    curl_slist_free_all(m_connectTo);
}

void CurlTransferSetup::initLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QString CurlTransferSetup::noProxyList()
{
    const QString fromEnvironment =
        qEnvironmentVariableIsSet("no_proxy") ? qEnvironmentVariable("no_proxy") : qEnvironmentVariable("NO_PROXY");
    if (fromEnvironment.trimmed() == QLatin1String("*")) {
        return fromEnvironment.trimmed();
    }
    QStringList hosts;
    for (const QString& host : fromEnvironment.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!host.trimmed().isEmpty()) {
            hosts << host.trimmed();
        }
    }
    hosts << QStringLiteral("localhost") << QStringLiteral("127.0.0.0/8") << QStringLiteral("::1");
    return hosts.join(QLatin1Char(','));
}

void CurlTransferSetup::apply(CURL* easy, const Timeouts& timeouts)
{
    const QStringList mappings = ConnectionSettings::connectToTexts();
    for (const QString& mapping : mappings) {
        m_connectTo = curl_slist_append(m_connectTo, mapping.toUtf8().constData());
    }
    curl_easy_setopt(easy, CURLOPT_CONNECT_TO, m_connectTo);
    // A mapping says exactly where a connection goes (tests and the demo send everything to loopback): a proxy
    // from the environment would take the request past it.
    if (!mappings.isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
    } else {
        // Otherwise libcurl takes the proxy from the environment (http_proxy, https_proxy, all_proxy), as browsers
        // on this desktop do; the exceptions it would read from no_proxy are given here with loopback added, which
        // never goes through a proxy.
        m_noProxy = noProxyList().toUtf8();
        curl_easy_setopt(easy, CURLOPT_NOPROXY, m_noProxy.constData());
    }

    // libcurl copies both names. Empty trust (an extra CA file that cannot be read) leaves libcurl's own bundle.
    const TrustedCaBundle::Trust trust = TrustedCaBundle::forExtraCaFile(ConnectionSettings::extraCaFile());
    curl_easy_setopt(easy, CURLOPT_CAPATH, trust.caFolder.isEmpty() ? nullptr : trust.caFolder.constData());
    if (!trust.isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, trust.caFile.isEmpty() ? nullptr : trust.caFile.constData());
    }

    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(timeouts.connect.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(timeouts.whole.count()));
}
