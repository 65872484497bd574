#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// The local marketplace in a process of its own, for the benchmarks: no side's figures include its work.
class BenchMarketplace final {
public:
    BenchMarketplace();
    ~BenchMarketplace();
    Q_DISABLE_COPY_MOVE(BenchMarketplace)

    // Starts the service over an accounts file of `accountLines`, with `options` (for example "--log-requests")
    // and `environment`; false, said on standard error, when it does not come up.
    bool start(const QStringList& accountLines, const QStringList& options = {},
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

    // Its standard error goes to the benchmark's unless a caller sets another channel mode before start().
    QProcess& process() { return m_process; }

    // The service's mappings and CA file as options of a child: "--connect-to M" for each, the first of them sending
    // every host the service does not serve to a closed loopback port, then "--extra-ca F".
    QStringList childOptions() const;
    // The same for this process's own connections.
    void useInThisProcess() const;

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    QStringList m_mappings;
    QString m_caFile;
};

// Where a benchmark child's connections go: `mappings` and the extra CA file, from the options above.
void UseLoopbackConnections(const QStringList& mappings, const QString& caFile);
