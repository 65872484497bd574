#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

class QHttpServerRequest;
class QHttpServerResponder;

// The marketplace's reporting API as its users describe it, under its own host name: read-only keys, each able to
// read some nicknames; daily figures (quickstats) and orders, in pages of at most 100 rows asked for with a `Page`
// header and answered with 206 while more follow; 403 with a plain-text body for a wrong key and for a used-up daily
// quota. The quirks users report can be switched on: an array of one element written as the element itself, and a
// value that is missing written as an object.
class MarketplaceApi final {
public:
    // A sale as the orders list shows it. `time` is in UTC; the day it counts for is its Pacific date.
    struct Sale {
        QDateTime time;
        QString receipt;
        QString productTitle;
        double accountAmount = 0.0;
    };

    // `key` may read `nick` (one key may read several nicknames).
    void grant(const QByteArray& key, const QString& nick);
    void revoke(const QByteArray& key);

    // The account's `sale` figure for one of the service's days, replacing what it was.
    void setDaySale(const QString& nick, QDate day, double sale);
    // A new sale: it shows in the orders list and adds its amount to its Pacific day's figure.
    void addSale(const QString& nick, const Sale& sale);
    double daySale(const QString& nick, QDate day) const { return m_days.value(nick).value(day); }

    // Every nickname some key may read, sorted.
    QStringList nicks() const;

    // Requests a nickname may answer in a day (25,000 at the service); past it, 403.
    void setDailyQuota(int requests) { m_dailyQuota = requests; }
    void resetQuotaUse() { m_used.clear(); }
    // Rows of one page (100 at the service).
    void setRowsPerPage(int rows) { m_rowsPerPage = qMax(1, rows); }
    void setArraysOfOneAsObjects(bool bNew) { m_arraysOfOneAsObjects = bNew; }
    void setMissingValuesAsObjects(bool bNew) { m_missingValuesAsObjects = bNew; }
    // The next `times` answers to quickstats/list are `body` with status 200, as is (an answer no reader can use).
    void setBrokenAnswer(const QByteArray& body, int times)
    {
        m_brokenBody = body;
        m_brokenTimes = times;
    }

    // Every Authorization header the API host received, in order.
    const QList<QByteArray>& receivedKeys() const { return m_receivedKeys; }

    void handle(const QHttpServerRequest& request, QHttpServerResponder& responder, bool secure);

private:
    QByteArray accountsAnswer(const QSet<QString>& nicks) const;
    QByteArray quickStatsRows(const QString& nick, QDate start, QDate end, int first, int count) const;
    QByteArray ordersRows(const QList<Sale>& sales) const;
    // `items` as a JSON array, or as the one item alone when that quirk is on.
    QByteArray list(const QList<QByteArray>& items) const;
    QByteArray amount(double value) const;

    QHash<QByteArray, QSet<QString>> m_keys;
    QHash<QString, QMap<QDate, double>> m_days;
    QHash<QString, QList<Sale>> m_sales;
    QHash<QString, int> m_used;
    QList<QByteArray> m_receivedKeys;
    int m_dailyQuota = 25000;
    int m_rowsPerPage = 100;
    bool m_arraysOfOneAsObjects = false;
    bool m_missingValuesAsObjects = false;
    QByteArray m_brokenBody;
    int m_brokenTimes = 0;
};
