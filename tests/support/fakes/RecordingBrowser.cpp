/*
 * Records browser calls as text and hands out increasing navigation ids.
 */
#include "RecordingBrowser.h"

quint64 RecordingBrowser::Navigate(const QString& url)
{
    m_calls << QStringLiteral("navigate ") + url;
    // Ids start at 1 and go up by one for every navigation.
    return ++m_lastNavigationId;
}

QStringList RecordingBrowser::navigations() const
{
    QStringList urls;
    for (const QString& call : m_calls) {
        if (call.startsWith(QLatin1String("navigate "))) {
            // Skips the nine characters of the "navigate " prefix.
            urls << call.mid(9);
        }
    }
    return urls;
}
