#pragma once

#include "monitor/ApiAnswers.h"
#include "platform/LoadFailure.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <optional>

class ApiTransport;
class CBAccount;

// Reads one account through the marketplace's reporting API: one quickstats/list request from the first day of the
// current pay period to today, in the service's (Pacific) dates, and its further pages while the API answers 206.
// The same three figures as the account page: the pay period's sales, today's sales and the service hour.
class ApiAccountReader final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ApiAccountReader)

public:
    struct Reading {
        enum class Outcome { Read, Refused, NotUnderstood, NoAnswer };
        Outcome outcome = Outcome::NoAnswer;
        LoadFailure failure = LoadFailure::None;
        double payPeriod = 0.0;
        double today = 0.0;
        qint16 serviceHour = 0;
    };

    // A reading past this many pages is not understood: a pay period has at most 14 days.
    static constexpr int kMaxPages = 20;

    ApiAccountReader(ApiTransport& transport, QObject* parent = nullptr);

    // Starts reading `account` as of `now`; one under way is abandoned. finished() follows from the event loop.
    void read(const CBAccount& account, const QDateTime& now);
    void cancel();

    // Reads today's SALE orders of `account` (every page); ordersRead() follows, with nothing when they could not
    // be read. A read() or cancel() abandons it.
    void readTodaysOrders(const CBAccount& account, const QDateTime& now);
    static QString OrdersAddress(const QString& nick, const QDate& day);

    // The address of quickstats/list for `nick` over those days.
    static QString QuickStatsAddress(const QString& nick, const QDate& first, const QDate& last);

signals:
    void finished(const ApiAccountReader::Reading& reading);
    void ordersRead(const std::optional<QList<ApiAnswers::Order>>& orders);

private:
    void requestPage(int page);
    void requestOrdersPage(int page);
    void finish(Reading reading);

    ApiTransport& m_transport;
    quint64 m_reading = 0;
    QString m_nick;
    QByteArray m_key;
    QDate m_first;
    QDate m_today;
    qint16 m_hour = 0;
    Reading m_sums;
    QList<ApiAnswers::Order> m_orders;
};
