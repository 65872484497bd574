/*
 * Serves the reporting API from in-memory grants, daily figures and sales. handle() checks scheme,
 * method, key, path, the nickname's grant, the daily quota and the dates in that order, then
 * writes JSON built by hand. grant() and revoke() maintain the key-to-nicknames table. addSale()
 * updates both the sale list and its Pacific day's total, so quickstats and orders agree. Every
 * array and amount goes through list() and amount(), which apply the two quirk switches. Long
 * results are paged by a Page header and answered with 206 while rows remain.
 */
#include "MarketplaceApi.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QJsonValue>
#include <QTimeZone>
#include <QUrlQuery>

namespace {

using Status = QHttpServerResponder::StatusCode;

// Every route is matched as a full path under this prefix; any other path gets 404.
const QString kRoot = QStringLiteral("/rest/1.3/");

// Content-Length is always taken from the body, so answers are never chunked.
void answer(QHttpServerResponder& responder, Status status, const QByteArray& contentType, const QByteArray& body)
{
    responder.writeStatusLine(status);
    responder.writeHeader("Content-Type", contentType);
    responder.writeHeader("Content-Length", QByteArray::number(body.size()));
    responder.writeBody(body);
}

// Errors come as plain text, whatever the client accepts.
void refuse(QHttpServerResponder& responder, Status status, const QByteArray& text)
{
    answer(responder, status, "text/plain", text);
}

// Escapes a string as JSON by serialising a one-element array and cutting off the brackets. For ab
// it yields "ab" with its quotes, and any embedded quotes or backslashes come out escaped.
QByteArray text(const QString& value)
{
    return QJsonDocument::fromVariant(QVariantList{value}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
}

// The day a sale counts for: a sale at 03:00 UTC falls on the previous Pacific day.
QDate pacificDate(const QDateTime& time)
{
    return time.toTimeZone(QTimeZone("America/Los_Angeles")).date();
}

} // namespace

void MarketplaceApi::grant(const QByteArray& key, const QString& nick)
{
    // operator[] creates the key's set on the first grant; granting the same nick twice changes
    // nothing.
    m_keys[key].insert(nick);
}

QStringList MarketplaceApi::nicks() const
{
    // A nick granted to several keys appears only once.
    QSet<QString> all;
    for (const QSet<QString>& granted : m_keys) {
        all.unite(granted);
    }
    QStringList sorted(all.cbegin(), all.cend());
    sorted.sort();
    return sorted;
}

void MarketplaceApi::revoke(const QByteArray& key)
{
    // Only the key goes. The nick's figures, sales and quota use stay, and the nick leaves nicks()
    // only when no other key grants it.
    m_keys.remove(key);
}

void MarketplaceApi::setDaySale(const QString& nick, QDate day, double sale)
{
    // Replaces the day's figure; a later addSale on that day adds to it.
    m_days[nick].insert(day, sale);
}

void MarketplaceApi::addSale(const QString& nick, const Sale& sale)
{
    m_sales[nick].append(sale);
    // operator[] starts a missing day at 0, so sales on the same Pacific day add up.
    m_days[nick][pacificDate(sale.time)] += sale.accountAmount;
}

QByteArray MarketplaceApi::list(const QList<QByteArray>& items) const
{
    // Only a one-item list is affected; an empty list stays [] even with the quirk on.
    if (m_arraysOfOneAsObjects && items.size() == 1) {
        return items.first();
    }
    return "[" + items.join(',') + "]";
}

QByteArray MarketplaceApi::amount(double value) const
{
    // Under the quirk any zero is written as this nil object, whether it is a real zero sale or
    // one of the fixed refund and chargeback fields.
    if (value == 0.0 && m_missingValuesAsObjects) {
        return R"({"@nil":"true"})";
    }
    // Up to 15 significant digits with no trailing zeros: 12.5 gives 12.5, and 100 gives 100.
    return QByteArray::number(value, 'g', 15);
}

QByteArray MarketplaceApi::accountsAnswer(const QSet<QString>& nicks) const
{
    // Sorted, so the answer does not depend on set order.
    QStringList sorted(nicks.cbegin(), nicks.cend());
    sorted.sort();
    QList<QByteArray> items;
    for (const QString& nick : std::as_const(sorted)) {
        items << R"({"nickName":)" + text(nick) + "}";
    }
    return R"({"accountData":)" + list(items) + "}";
}

// Writes rows for days start+first through start+first+count-1 and stops after `end`. With a 5-day
// range, first = 3 and count = 100, only the 4th and 5th days come out. Days without a figure read
// 0.
QByteArray MarketplaceApi::quickStatsRows(const QString& nick, QDate start, QDate end, int first, int count) const
{
    QList<QByteArray> rows;
    const QMap<QDate, double> days = m_days.value(nick);
    for (int i = first; i < first + count; ++i) {
        const QDate day = start.addDays(i);
        if (day > end) {
            break;
        }
        rows << R"({"quickStatDate":")" + day.toString(Qt::ISODate).toLatin1() + R"(T00:00:00Z","sale":)" +
                    amount(days.value(day)) + R"(,"refund":)" + amount(0) + R"(,"chargeback":)" + amount(0) + "}";
    }
    // The nick's entry is itself a one-item list, so under the quirk accountData becomes an
    // object.
    return R"({"accountData":)" + list({R"({"nickName":)" + text(nick) + R"(,"quickStats":)" + list(rows) + "}"}) + "}";
}

QByteArray MarketplaceApi::ordersRows(const QList<Sale>& sales) const
{
    QList<QByteArray> orders;
    for (const Sale& sale : sales) {
        // Under the missing-values quirk an empty title is written as an empty object instead of
        // "".
        const QByteArray title =
            sale.productTitle.isEmpty() && m_missingValuesAsObjects ? QByteArray("{}") : text(sale.productTitle);
        orders << R"({"transactionTime":")" + sale.time.toUTC().toString(Qt::ISODate).toLatin1() + R"(","receipt":)" +
                      text(sale.receipt) + R"(,"transactionType":"SALE","lineItemData":)" +
                      list(
                          {R"({"productTitle":)" + title + R"(,"accountAmount":)" + amount(sale.accountAmount) + "}"}) +
                      "}";
    }
    return R"({"orderData":)" + list(orders) + "}";
}

void MarketplaceApi::handle(const QHttpServerRequest& request, QHttpServerResponder& responder, bool secure)
{
    // The key is recorded before any check, so refused, plain-HTTP and wrong-method requests also
    // appear in receivedKeys.
    const QByteArray key = request.value("Authorization");
    m_receivedKeys << key;
    if (!secure) {
        refuse(responder, Status::Forbidden, "HTTPS required");
        return;
    }
    if (request.method() != QHttpServerRequest::Method::Get) {
        refuse(responder, Status::MethodNotAllowed, "Only GET");
        return;
    }
    const QString path = request.url().path();
    const QUrlQuery query(request.url());
    const auto granted = m_keys.constFind(key);
    // An empty header is refused even if something was granted to an empty key.
    if (key.isEmpty() || granted == m_keys.cend()) {
        refuse(responder, Status::Forbidden, "Forbidden");
        return;
    }
    // The accounts list needs no dates and counts against no quota.
    if (path == kRoot + QStringLiteral("quickstats/accounts")) {
        answer(responder, Status::Ok, "application/json", accountsAnswer(*granted));
        return;
    }
    const bool quickStats = path == kRoot + QStringLiteral("quickstats/list");
    const bool orders = path == kRoot + QStringLiteral("orders2/list");
    if (!quickStats && !orders) {
        refuse(responder, Status::NotFound, "Not Found");
        return;
    }
    // Quickstats name the nick in `account` and orders name it in `vendor`; a missing parameter
    // gives an empty nick, which is refused unless granted.
    const QString nick = query.queryItemValue(quickStats ? QStringLiteral("account") : QStringLiteral("vendor"));
    if (!granted->contains(nick)) {
        refuse(responder, Status::Forbidden, "Forbidden");
        return;
    }
    // The quota counts every request made for the account, by this program or any other.
    if (++m_used[nick] > m_dailyQuota) {
        refuse(responder, Status::Forbidden, "Forbidden: daily request limit reached");
        return;
    }
    const QDate start = QDate::fromString(query.queryItemValue(QStringLiteral("startDate")), Qt::ISODate);
    const QDate end = QDate::fromString(query.queryItemValue(QStringLiteral("endDate")), Qt::ISODate);
    if (!start.isValid() || !end.isValid() || end < start) {
        refuse(responder, Status::BadRequest, "startDate and endDate must be given together as yyyy-mm-dd");
        return;
    }
    // A missing or non-numeric Page header counts as page 1; page 3 with 100 rows per page starts
    // at row 200.
    const int page = qMax(1, request.value("Page").trimmed().toInt());
    const int first = (page - 1) * m_rowsPerPage;
    if (quickStats) {
        // Broken answers are given only after the key, quota and date checks pass, and each one
        // uses up a counted request.
        if (m_brokenTimes > 0) {
            --m_brokenTimes;
            answer(responder, Status::Ok, "application/json", m_brokenBody);
            return;
        }
        // Days in the range with both ends included. With 250 days and 100 rows per page, pages 1
        // and 2 get 206 and page 3 gets 200; a page past the end gets 200 with no rows.
        const int total = int(start.daysTo(end)) + 1;
        answer(responder, first + m_rowsPerPage < total ? Status::PartialContent : Status::Ok, "application/json",
               quickStatsRows(nick, start, end, first, m_rowsPerPage));
        return;
    }
    // Every order kept here is a SALE.
    QList<Sale> inRange;
    // Sales are filtered by Pacific day and keep the order in which they were added.
    for (const Sale& sale : m_sales.value(nick)) {
        const QDate day = pacificDate(sale.time);
        if (day >= start && day <= end) {
            inRange << sale;
        }
    }
    // mid() past the end gives an empty list, which is answered with 200.
    answer(responder, first + m_rowsPerPage < inRange.size() ? Status::PartialContent : Status::Ok, "application/json",
           ordersRows(inRange.mid(first, m_rowsPerPage)));
}
