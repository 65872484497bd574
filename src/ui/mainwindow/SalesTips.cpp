/*
 * Builds the plain-word tips for the sales list's header and hourly column and for the totals
 * strip. Each function only formats what it is given and keeps no state; the caller passes the
 * current moment and counts. The header legend draws each status kind's picture and embeds it in
 * the rich text as a PNG data address.
 */
#include "ui/mainwindow/SalesTips.h"

#include "base/RegionalText.h"
#include "monitor/AccountStatus.h"
#include "ui/mainwindow/AccountStatusIcon.h"

#include <QBuffer>
#include <QIcon>
#include <QPixmap>

#include <utility>

namespace {

// A tip is rich text in a label of its own, which cannot be handed pictures: each goes inside as a data address.
QString PictureAddress(const QIcon& icon)
{
    // The icon is drawn at 16 pixels and saved as PNG into this in-memory byte array, then
    // base64-encoded into the address.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    icon.pixmap(16).save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

} // namespace

namespace SalesTips {

QString RefreshTimes(const QDateTime& lastEnd, const QDateTime& nextDue, const QDateTime& now)
{
    // An invalid `lastEnd` means no refresh has ended yet.
    const QString updated = lastEnd.isValid() ? QStringLiteral("Updated %1").arg(MomentText(lastEnd, now))
                                              : QStringLiteral("Not updated yet");
    // An invalid `nextDue` stands for automatic refresh being off.
    return nextDue.isValid() ? QStringLiteral("%1, next at %2").arg(updated, MomentText(nextDue, now))
                             : QStringLiteral("%1; automatic refresh is off").arg(updated);
}

QString NotCurrent(int notCurrent, int accounts)
{
    // The empty string tells the caller to leave this line out of the tip.
    if (accounts <= 0) {
        return QString();
    }
    if (notCurrent == 0) {
        return QStringLiteral("Every account is current");
    }
    // Traced: 1 of 3 gives "1 of 3 accounts is not current", 2 of 3 gives "accounts are", and 1 of
    // 1 gives "account is".
    return QStringLiteral("%1 of %2 %3 not current")
        .arg(notCurrent)
        .arg(accounts)
        .arg(accounts == 1     ? QStringLiteral("account is")
             : notCurrent == 1 ? QStringLiteral("accounts is")
                               : QStringLiteral("accounts are"));
}

QString Hourly(int serviceHour)
{
    // A service hour of 0 means no refresh has read it yet, so there is no divisor to name.
    return serviceHour == 0 ? QStringLiteral("Shown once a refresh has read the service's hour")
                            : QStringLiteral("Today's share divided by the service's hour, %1").arg(serviceHour);
}

QString StatusLegend()
{
    using Kind = AccountStatus::Kind;
    // One line per picture; kinds that share a picture share a line.
    const std::pair<Kind, QString> lines[] = {
        {Kind::Read, QStringLiteral("Read at the last refresh")},
        {Kind::Refused, QStringLiteral("Sign-in or API key refused")},
        {Kind::NotRecognised, QStringLiteral("Page or answer not understood")},
        {Kind::NoAnswer, QStringLiteral("No answer from the service")},
        {Kind::HeldBack, QStringLiteral("Waiting: for the keychain, or to ask the service again")},
        {Kind::NotRead, QStringLiteral("Not read yet")},
    };
    QString legend = QStringLiteral("<table>");
    // Each meaning is HTML-escaped so that it shows as literal text inside the rich-text table.
    for (const auto& [kind, meaning] : lines) {
        legend += QStringLiteral("<tr><td><img src=\"%1\" width=16 height=16></td><td>%2</td></tr>")
                      .arg(PictureAddress(AccountStatusIcon(kind)), meaning.toHtmlEscaped());
    }
    return legend + QStringLiteral("</table>");
}

} // namespace SalesTips
