#include "platform/mail/OutboxMailTransport.h"

#include "base/SaveFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

MailResult OutboxMailTransport::deliver(const QByteArray& envelopeFrom, const QList<QByteArray>& envelopeTo,
                                        const QByteArray& message)
{
    Q_UNUSED(envelopeFrom)
    MailResult result;
    if (envelopeTo.isEmpty()) {
        result.error = QStringLiteral("no recipient");
        return result;
    }
    if (!QDir().mkpath(m_folder)) {
        result.error = QStringLiteral("cannot create %1").arg(m_folder);
        return result;
    }
    // Named by time, so that a folder listing shows the mails in order; the count keeps two in one millisecond
    // (or two runs of the program) apart.
    const QString name = QStringLiteral("%1-%2.eml")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")))
                             .arg(++m_count, 3, 10, QLatin1Char('0'));
    const QString fileName = QDir(m_folder).filePath(name);
    if (QFileInfo::exists(fileName) || !SaveFileAtomically(fileName, message, FilePrivacy::Personal)) {
        result.error = QStringLiteral("cannot write %1").arg(fileName);
        return result;
    }
    result.sent = true;
    return result;
}
