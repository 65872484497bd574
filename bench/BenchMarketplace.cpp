/*
 * Runs the marketplace service as a child process over an accounts file written into a temporary
 * folder, then takes its CA file and host mappings from the first line it prints. childOptions()
 * hands these to benchmark children as options, and useInThisProcess() applies them here; both are
 * empty until start() has read that line.
 */
#include "BenchMarketplace.h"

#include "platform/ConnectionSettings.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

BenchMarketplace::BenchMarketplace()
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

BenchMarketplace::~BenchMarketplace()
{
    // Kills the service and waits up to five seconds for it, before the folder holding the
    // accounts file is removed.
    m_process.kill();
    m_process.waitForFinished(5000);
}

bool BenchMarketplace::start(const QStringList& accountLines, const QStringList& options,
                             const QProcessEnvironment& environment)
{
    QFile accounts(m_folder.filePath(QStringLiteral("accounts.txt")));
    if (!accounts.open(QIODevice::WriteOnly)) {
        return false;
    }
    for (const QString& line : accountLines) {
        accounts.write(line.toUtf8() + '\n');
    }
    accounts.close();
    m_process.setProcessEnvironment(environment);
    m_process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tallivox-marketplace"),
                    QStringList{"--accounts", accounts.fileName()} + options);
    // The service's first line of output, awaited for up to 20 seconds, carries its CA file and
    // mappings.
    if (!m_process.waitForReadyRead(20000)) {
        std::fprintf(stderr, "the marketplace service did not start\n");
        return false;
    }
    m_mappings = QStringList{QStringLiteral("::127.0.0.1:9")};
    for (const QString& text : QString::fromUtf8(m_process.readLine()).trimmed().split(QLatin1Char(' '))) {
        if (text.startsWith(QLatin1String("ca="))) {
            m_caFile = text.mid(3);
        } else if (text.startsWith(QLatin1String("--connect-to="))) {
            m_mappings << text.mid(13);
        }
    }
    return true;
}

QStringList BenchMarketplace::childOptions() const
{
    QStringList options;
    for (const QString& mapping : m_mappings) {
        options << QStringLiteral("--connect-to") << mapping;
    }
    return options << QStringLiteral("--extra-ca") << m_caFile;
}

void BenchMarketplace::useInThisProcess() const
{
    UseLoopbackConnections(m_mappings, m_caFile);
}

void UseLoopbackConnections(const QStringList& mappings, const QString& caFile)
{
    for (const QString& text : mappings) {
        // A text that ConnectTo::parse rejects is skipped without notice.
        if (const std::optional<ConnectTo> mapping = ConnectTo::parse(text, nullptr)) {
            ConnectionSettings::addConnectTo(*mapping);
        }
    }
    ConnectionSettings::setExtraCaFile(caFile);
}
