#pragma once

#include "history/SalesReading.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class QSqlQuery;

#include <memory>
#include <optional>
#include <vector>

// The sales history: every reading of an account that differs from its previous one, in an SQLite file of the data
// folder. Monitoring never depends on it: a file that is damaged, locked or cannot be made leaves the history off
// for the rest of the run, said once through failed(), and every call then does nothing.
class SalesHistory final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SalesHistory)

public:
    struct Account {
        QString identity;
        // The nickname of its latest reading: a removed account keeps the name it had.
        QString nick;
    };

    explicit SalesHistory(const QString& sFileName, QObject* parent = nullptr);
    ~SalesHistory() override;

    // Opens the file, making it (owner-only) when it is missing. False, after failed(), when it cannot be used.
    bool open();
    bool isAvailable() const { return m_available; }

    // Stores the reading unless it repeats the account's previous one. True when it was stored.
    bool record(const SalesReading& reading);

    std::vector<Account> accounts();
    // The readings of one account (all accounts for an empty identity) taken at `since` or later, each account's
    // preceded by its last reading before `since`; ordered by account, then time.
    std::vector<SalesReading> readings(const QString& identity, const QDateTime& since);
    // When the latest pay period of the account (of any account for an empty identity) began: the latest reading
    // that started a new one, else the first reading; none without readings.
    std::optional<QDateTime> currentPeriodStart(const QString& identity);

    // Of the receipts of a vendor's new sales, those never announced before, which are then kept as announced: each
    // sale is announced once, across restarts too. Without the file, for the rest of the run.
    QStringList takeNewReceipts(const QString& vendor, const QStringList& receipts, const QDateTime& at);

signals:
    // The history went off; emitted once, with a line for the user.
    void failed(const QString& text);
    void readingStored(const SalesReading& reading);

private:
    bool createSchema();
    bool loadLatestReadings();
    // The account's latest reading; an account first seen by its nickname takes on the key it has now.
    std::optional<SalesReading> latestFor(const SalesReading& reading);
    void fail(const QString& cause);
    bool prepareWrites();

    QString m_fileName;
    QString m_connection;
    bool m_available = false;
    bool m_failureTold = false;
    // Each account's latest reading, by identity.
    QHash<QString, SalesReading> m_latest;
    // Prepared once: SQLite parses a statement anew at every prepare, about a third of a record's time.
    std::unique_ptr<QSqlQuery> m_insertAccount;
    std::unique_ptr<QSqlQuery> m_insertReading;
    // Receipts announced while the file could not be used.
    QSet<QString> m_receiptsWithoutFile;
};
