/*
 * Keeps process-wide connection overrides: the --connect-to mappings and an extra CA file name.
 * Both live in one function-local Settings object, and every access takes its mutex, so any thread
 * may read or change them. Mappings are parsed from HOST:PORT:ADDRESS:PORT text and converted back
 * by toText. They are kept ordered from most to least specific. reset clears the mappings and the
 * file name together.
 */
#include "platform/ConnectionSettings.h"

#include <QMutex>
#include <QRegularExpression>

#include <algorithm>

namespace {

struct Settings {
    QMutex mutex;
    QList<ConnectTo> mappings;
    QString extraCaFile;
};

Settings& settings()
{
    // A function-local static is built on first use, and C++ makes that construction happen once
    // even when threads race to it.
    static Settings instance;
    return instance;
}

// A host weighs 2 and a port 1. Host and port give 3, host alone 2, port alone 1, neither 0.
int specificity(const ConnectTo& mapping)
{
    return (mapping.host.isEmpty() ? 0 : 2) + (mapping.port == 0 ? 0 : 1);
}

// Splits "a:b:c:d" at the colons that are not inside [IPv6] brackets.
QStringList splitFields(const QString& text)
{
    QStringList fields;
    QString field;
    bool inBrackets = false;
    // Colons inside brackets stay in the field: ":443:[::1]:8443" splits into "", "443", "[::1]"
    // and "8443".
    for (const QChar c : text) {
        if (c == QLatin1Char('[')) {
            inBrackets = true;
        } else if (c == QLatin1Char(']')) {
            inBrackets = false;
        }
        if (c == QLatin1Char(':') && !inBrackets) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    fields << field;
    return fields;
}

bool validHost(const QString& host)
{
    // Labels of letters, digits and "_", with "-" only inside a label and an optional dot after
    // each. An empty host is also accepted and matches any host.
    static const QRegularExpression name(QStringLiteral(R"(^([A-Za-z0-9_]([A-Za-z0-9_-]*[A-Za-z0-9_])?\.?)+$)"));
    static const QRegularExpression ipv6(QStringLiteral(R"(^\[[0-9A-Fa-f:.]+\]$)"));
    return host.isEmpty() || name.match(host).hasMatch() || ipv6.match(host).hasMatch();
}

std::optional<int> parsePort(const QString& text)
{
    // An empty port field becomes 0, which matches any port and is written back as an empty field.
    if (text.isEmpty()) {
        return 0;
    }
    bool ok = false;
    const int port = text.toInt(&ok);
    // The leading "+" is refused because toInt would accept "+443", and toText would then not give
    // back the same text.
    if (!ok || port < 1 || port > 65535 || text.startsWith(QLatin1Char('+'))) {
        return std::nullopt;
    }
    return port;
}

QString portText(int port)
{
    return port == 0 ? QString() : QString::number(port);
}

} // namespace

bool ConnectTo::matches(const QString& requestHost, int requestPort) const
{
    // Host names compare without regard to case. An empty host or port 0 acts as a wildcard.
    return (host.isEmpty() || host.compare(requestHost, Qt::CaseInsensitive) == 0) &&
           (port == 0 || port == requestPort);
}

QString ConnectTo::toText() const
{
    return host + QLatin1Char(':') + portText(port) + QLatin1Char(':') + address + QLatin1Char(':') +
           portText(addressPort);
}

std::optional<ConnectTo> ConnectTo::parse(const QString& text, QString* error)
{
    const QStringList fields = splitFields(text);
    // error may be null. The message is only built when there is somewhere to put it.
    auto fail = [&](const QString& why) -> std::optional<ConnectTo> {
        if (error != nullptr) {
            *error =
                QStringLiteral("malformed --connect-to \"%1\": %2 (expected HOST:PORT:ADDRESS:PORT)").arg(text, why);
        }
        return std::nullopt;
    };
    if (fields.size() != 4) {
        return fail(QStringLiteral("it needs exactly four fields"));
    }
    ConnectTo mapping;
    mapping.host = fields[0];
    mapping.address = fields[2];
    if (!validHost(mapping.host) || !validHost(mapping.address)) {
        return fail(QStringLiteral("a host is not a host name or an address"));
    }
    const std::optional<int> port = parsePort(fields[1]);
    const std::optional<int> addressPort = parsePort(fields[3]);
    if (!port || !addressPort) {
        return fail(QStringLiteral("a port must be a number from 1 to 65535, or empty"));
    }
    mapping.port = *port;
    mapping.addressPort = *addressPort;
    return mapping;
}

void ConnectionSettings::addConnectTo(const ConnectTo& mapping)
{
    QMutexLocker lock(&settings().mutex);
    QList<ConnectTo>& mappings = settings().mappings;
    // The new mapping goes before the first less specific one, so mappings of equal weight keep
    // the order they were added in. Adding a host-only mapping (2) to [host and port (3), port
    // only (1)] places it between them.
    const auto at = std::find_if(mappings.begin(), mappings.end(), [&](const ConnectTo& existing) {
        return specificity(existing) < specificity(mapping);
    });
    mappings.insert(at, mapping);
}

QList<ConnectTo> ConnectionSettings::connectTo()
{
    QMutexLocker lock(&settings().mutex);
    // The caller gets a copy made under the lock, so later changes do not reach it.
    return settings().mappings;
}

QStringList ConnectionSettings::connectToTexts()
{
    QStringList texts;
    // connectTo() is called here while no lock is held. Taking the non-recursive mutex again
    // inside a locked section would deadlock.
    for (const ConnectTo& mapping : connectTo()) {
        texts << mapping.toText();
    }
    return texts;
}

void ConnectionSettings::setExtraCaFile(const QString& fileName)
{
    QMutexLocker lock(&settings().mutex);
    settings().extraCaFile = fileName;
}

QString ConnectionSettings::extraCaFile()
{
    QMutexLocker lock(&settings().mutex);
    return settings().extraCaFile;
}

void ConnectionSettings::reset()
{
    QMutexLocker lock(&settings().mutex);
    // Both values clear under one lock, so no reader sees one cleared and the other not.
    settings().mappings.clear();
    settings().extraCaFile.clear();
}
