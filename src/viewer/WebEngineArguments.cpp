#include "viewer/WebEngineArguments.h"

namespace {

QString hostAndPort(const QString& host, int port)
{
    // An IPv6 address takes brackets, so that its colons do not read as a port.
    const bool bare = host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('['));
    const QString name = bare ? QStringLiteral("[%1]").arg(host) : host;
    return port == 0 ? name : QStringLiteral("%1:%2").arg(name).arg(port);
}

// One mapping in the engine's form: "MAP pattern replacement", where the pattern may carry a port and a
// replacement without one keeps the request's port.
QString mapRule(const ConnectTo& mapping)
{
    const QString pattern = hostAndPort(mapping.host.isEmpty() ? QStringLiteral("*") : mapping.host, mapping.port);
    return QStringLiteral("MAP %1 %2").arg(pattern, hostAndPort(mapping.address, mapping.addressPort));
}

} // namespace

QStringList WebEngineArguments(const QList<ConnectTo>& mappings, bool runningAsRoot)
{
    QStringList arguments;
    QStringList rules;
    for (const ConnectTo& mapping : mappings) {
        // A mapping that keeps the request's own address changes at most its port.
        ConnectTo rule = mapping;
        if (rule.address.isEmpty()) {
            if (rule.host.isEmpty() || rule.addressPort == 0) {
                continue;
            }
            rule.address = rule.host;
        }
        rules << mapRule(rule);
    }
    if (!mappings.isEmpty()) {
        // The engine takes the first rule that matches: the mappings come most specific first.
        arguments << QStringLiteral("--host-resolver-rules=%1").arg(rules.join(QStringLiteral(", ")))
                  << QStringLiteral("--no-proxy-server");
    }
    if (runningAsRoot) {
        arguments << QStringLiteral("--no-sandbox");
    }
    return arguments;
}
