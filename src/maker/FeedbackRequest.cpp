/*
 * Builds the feedback text, the GET address that carries it to the feedback host, and the test on
 * the server's reply. CommentText joins its lines with CR LF. Address then replaces each CR LF
 * with "**" before encoding, so its caller passes it the composed text.
 */
#include "maker/FeedbackRequest.h"

#include "base/AppFolder.h"
#include "base/Version.h"
#include "platform/Hosts.h"
#include "platform/system/OperatingSystemName.h"

#include <QDir>
#include <QStringList>
#include <QUrl>

namespace {

QString queryValue(const QString& text)
{
    // toPercentEncoding encodes the text's UTF-8 bytes into pure ASCII, so reading the result as
    // Latin-1 loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

namespace FeedbackRequest {

QString CommentText(const QString& feedback)
{
    return QStringList{
        feedback,
        QStringLiteral("Program Version: %1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision),
        QStringLiteral("DLL Version: N/A"), QStringLiteral("Install Path: ") + QDir::toNativeSeparators(AppFolder()),
        QStringLiteral("OS: ") + OperatingSystemName()}
        .join(QStringLiteral("\r\n"));
}

QString Address(const QString& email, const QString& comment)
{
    return QStringLiteral("https://") + QLatin1String(kMakerFeedbackHost) +
           QStringLiteral("/userfeedback.asp?appname=Tallivox&Email=") + queryValue(email) +
           QStringLiteral("&comment=") + queryValue(QString(comment).replace(QStringLiteral("\r\n"), "**"));
}

bool Delivered(const QString& content)
{
    // Searches the whole answer without regard to case, so "data sent!" inside markup also counts.
    return content.contains(QLatin1String("Data Sent!"), Qt::CaseInsensitive);
}

} // namespace FeedbackRequest
