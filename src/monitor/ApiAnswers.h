#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The reporting API's JSON answers, read as tolerantly as its users describe them: an array of one element may come
// as the element itself, and a value that is missing as an object. Anything else that is not as expected gives
// nothing: an answer that cannot be used is never read as figures of zero.
namespace ApiAnswers {

struct DaySale {
    QDate day; // the service's day, the date part of quickStatDate as written
    double sale = 0.0;
};

struct OrderLine {
    QString productTitle;
    double accountAmount = 0.0;
};

struct Order {
    QString receipt;
    QDateTime time;
    QList<OrderLine> lines;
};

// quickstats/accounts: the nicknames the key may read.
std::optional<QStringList> AccountNicks(const QByteArray& body);
// quickstats/list: the rows of `nick` on this page (none is an answer too: a page without days).
std::optional<QList<DaySale>> QuickStats(const QByteArray& body, const QString& nick);
// orders2/list: the orders on this page.
std::optional<QList<Order>> Orders(const QByteArray& body);

} // namespace ApiAnswers
