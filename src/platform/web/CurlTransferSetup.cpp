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
    }

    // No CA folder: libcurl would read it again on every connection.
    curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    m_caBundle = TrustedCaBundle::fileFor(ConnectionSettings::extraCaFile());
    if (!m_caBundle.isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, m_caBundle.constData());
    }

    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(timeouts.connect.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(timeouts.whole.count()));
}
