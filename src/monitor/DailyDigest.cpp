/*
 * Decides at each check whether the digest is due and builds its text from DayFigures' rows and
 * each account's status; the text goes out through digestDue, and the sending is left to whoever
 * listens.
 */
#include "monitor/DailyDigest.h"

#include "base/MoneyText.h"
#include "model/CBAccount.h"
#include "model/TallivoxProject.h"
#include "monitor/ServiceCalendar.h"
#include "platform/Clock.h"

#include <QLocale>
#include <QStringList>

namespace {

QString Figure(const std::optional<double>& amount)
{
    // An absent figure shows as "-" rather than as 0.
    return amount ? MoneyText(*amount) : QStringLiteral("-");
}

} // namespace

DailyDigest::DailyDigest(TallivoxProject& project, const Clock& clock, StatusOf statusOf, QObject* parent)
    : QObject(parent), m_project(project), m_clock(clock), m_statusOf(std::move(statusOf))
{
}

void DailyDigest::check()
{
    AlertSettings& alerts = m_project.Alerts();
    const QDateTime now = m_clock.now();
    // The sent-on day and the hour are the clock's local ones, while the text speaks of the
    // service day.
    if (!alerts.dailyDigest || alerts.digestSentOn == now.date() || now.time().hour() != alerts.digestHour) {
        return;
    }
    // Marked sent before the emit, so the digest counts as sent today even if the mail then fails.
    alerts.digestSentOn = now.date();
    emit digestDue(Text(ServiceCalendar::Today(now), DayFigures::Rows(m_project.Accounts(), now), m_statusOf));
}

QString DailyDigest::Text(const QDate& serviceDay, const std::vector<DayFigures::Row>& rows, const StatusOf& statusOf)
{
    QStringList lines;
    lines << QStringLiteral("Daily digest for %1").arg(QLocale().toString(serviceDay, QLocale::LongFormat))
          << QString();
    QStringList notCurrent;
    for (const DayFigures::Row& row : rows) {
        lines << QStringLiteral("%1: today %2, pay period %3")
                     .arg(row.account->AccountNick(), Figure(row.today), Figure(row.period));
        // Without a status source each account gets the default NotRead status, so every one of
        // them is listed as not current.
        const AccountStatus status = statusOf ? statusOf(row.account) : AccountStatus();
        if (!status.current()) {
            notCurrent << QStringLiteral("%1: %2").arg(row.account->AccountNick(), status.describe());
        }
    }
    lines << QString() << QStringLiteral("Total today: %1").arg(MoneyText(DayFigures::DayTotal(rows)));
    if (notCurrent.isEmpty()) {
        lines << QStringLiteral("Every account is current.");
    } else {
        lines << QStringLiteral("Not current:") << notCurrent;
    }
    // CRLF line ends, as mail text uses.
    return lines.join(QStringLiteral("\r\n"));
}
