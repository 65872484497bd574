/*
 * Drives paged API requests for one account: read() walks quickstats pages and sums them into
 * m_sums until finished(), and readTodaysOrders() gathers orders pages into m_orders until
 * ordersRead(). Both share the m_reading counter. Each request captures it, and anything that
 * bumps it (cancel, a new reading of either kind, or the end of a reading) makes every later
 * answer to the older requests be ignored, so starting either kind abandons the other.
 */
#include "monitor/ApiAccountReader.h"

#include "model/CBAccount.h"
#include "monitor/ApiAnswers.h"
#include "monitor/ServiceCalendar.h"
#include "platform/ApiTransport.h"
#include "platform/Hosts.h"

#include <QUrlQuery>

namespace {

// The API's status for a page that has more pages after it; both readers then ask for the next
// page number.
constexpr int kPartialContent = 206;

} // namespace

ApiAccountReader::ApiAccountReader(ApiTransport& transport, QObject* parent) : QObject(parent), m_transport(transport)
{
}

QString ApiAccountReader::QuickStatsAddress(const QString& nick, const QDate& first, const QDate& last)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("account"), nick);
    query.addQueryItem(QStringLiteral("startDate"), first.toString(Qt::ISODate));
    query.addQueryItem(QStringLiteral("endDate"), last.toString(Qt::ISODate));
    // The dates go in ISO yyyy-MM-dd form and the query is fully percent-encoded, so a nick with
    // spaces or symbols stays one value.
    return QStringLiteral("https://") + QLatin1String(kServiceApiHost) + QStringLiteral("/rest/1.3/quickstats/list?") +
           query.toString(QUrl::FullyEncoded);
}

void ApiAccountReader::read(const CBAccount& account, const QDateTime& now)
{
    cancel();
    m_nick = account.AccountLogin().trimmed();
    m_key = account.AccountApiKey().trimmed().toUtf8();
    m_today = ServiceCalendar::Today(now);
    // The period's first day is derived from today's service date and the account's weekly flag
    // and start setting, so both ends of the range are service dates.
    m_first = ServiceCalendar::PayPeriodStart(m_today, account.PayPeriodWeekly(), account.PayPeriodStart());
    m_hour = qint16(ServiceCalendar::Hour(now));
    // Sums start at zero with outcome Read and the hour at which the reading started; each page
    // then adds to them.
    m_sums = Reading();
    m_sums.outcome = Reading::Outcome::Read;
    m_sums.serviceHour = m_hour;
    requestPage(1);
}

void ApiAccountReader::cancel()
{
    ++m_reading;
}

void ApiAccountReader::requestPage(int page)
{
    const quint64 reading = m_reading;
    m_transport.get({QuickStatsAddress(m_nick, m_first, m_today), m_key, page}, [this, reading,
                                                                                 page](const ApiAnswer& answer) {
        if (reading != m_reading) {
            return;
        }
        Reading result;
        // A status of 0 is taken as no answer at all, and the transport's reason is passed on;
        // every failure sends a fresh Reading, so its figures are zero.
        if (answer.status == 0) {
            result.outcome = Reading::Outcome::NoAnswer;
            result.failure = answer.failure;
            finish(result);
            return;
        }
        if (answer.status == 403) {
            result.outcome = Reading::Outcome::Refused;
            finish(result);
            return;
        }
        // Any status other than 0, 200, 206 or 403 counts as not understood, just like a body that
        // cannot be read.
        const std::optional<QList<ApiAnswers::DaySale>> days = answer.status == 200 || answer.status == kPartialContent
                                                                   ? ApiAnswers::QuickStats(answer.body, m_nick)
                                                                   : std::nullopt;
        if (!days) {
            result.outcome = Reading::Outcome::NotUnderstood;
            finish(result);
            return;
        }
        for (const ApiAnswers::DaySale& day : *days) {
            // Only the days asked for count: a row outside them is the service's affair.
            if (day.day >= m_first && day.day <= m_today) {
                m_sums.payPeriod += day.sale;
            }
            if (day.day == m_today) {
                m_sums.today += day.sale;
            }
        }
        if (answer.status == kPartialContent) {
            // This page's days are already added, but a 206 on page kMaxPages gives a fresh
            // not-understood reading, so no partial sums reach finished().
            if (page >= kMaxPages) {
                result.outcome = Reading::Outcome::NotUnderstood;
                finish(result);
                return;
            }
            requestPage(page + 1);
            return;
        }
        finish(m_sums);
    });
}

QString ApiAccountReader::OrdersAddress(const QString& nick, const QDate& day)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("startDate"), day.toString(Qt::ISODate));
    query.addQueryItem(QStringLiteral("endDate"), day.toString(Qt::ISODate));
    query.addQueryItem(QStringLiteral("type"), QStringLiteral("SALE"));
    query.addQueryItem(QStringLiteral("vendor"), nick);
    return QStringLiteral("https://") + QLatin1String(kServiceApiHost) + QStringLiteral("/rest/1.3/orders2/list?") +
           query.toString(QUrl::FullyEncoded);
}

void ApiAccountReader::readTodaysOrders(const CBAccount& account, const QDateTime& now)
{
    cancel();
    m_nick = account.AccountLogin().trimmed();
    m_key = account.AccountApiKey().trimmed().toUtf8();
    m_today = ServiceCalendar::Today(now);
    m_orders.clear();
    requestOrdersPage(1);
}

void ApiAccountReader::requestOrdersPage(int page)
{
    const quint64 reading = m_reading;
    m_transport.get({OrdersAddress(m_nick, m_today), m_key, page}, [this, reading, page](const ApiAnswer& answer) {
        if (reading != m_reading) {
            return;
        }
        const std::optional<QList<ApiAnswers::Order>> orders =
            answer.status == 200 || answer.status == kPartialContent ? ApiAnswers::Orders(answer.body) : std::nullopt;
        // One unreadable page drops every order already gathered: the signal carries nothing
        // rather than a part.
        if (!orders) {
            ++m_reading;
            emit ordersRead(std::nullopt);
            return;
        }
        m_orders += *orders;
        // A 206 that is still coming on page kMaxPages ends the paging, and the orders gathered so
        // far are sent as the whole.
        if (answer.status == kPartialContent && page < kMaxPages) {
            requestOrdersPage(page + 1);
            return;
        }
        // Bumped before the emit, as in finish(), so a reading started from a connected slot keeps
        // its own number and is not abandoned by the end of this one.
        ++m_reading;
        emit ordersRead(m_orders);
    });
}

void ApiAccountReader::finish(Reading reading)
{
    ++m_reading;
    emit finished(reading);
}
