#include "history/SalesHistory.h"

#include "platform/system/PrivateFile.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

const auto kReadingColumns =
    QStringLiteral("r.read_at, r.nick, r.period_sales, r.day_sales, r.service_hour, r.share_percent, r.new_period");

// The reading in the query's columns from `first` on, in the order of kReadingColumns.
SalesReading ReadingAt(const QSqlQuery& query, int first)
{
    SalesReading reading;
    // In UTC: a local time costs a time-zone look-up for every row, and the window reads tens of thousands.
    reading.readAt = QDateTime::fromMSecsSinceEpoch(query.value(first).toLongLong(), Qt::UTC);
    reading.nick = query.value(first + 1).toString();
    reading.periodSales = query.value(first + 2).toDouble();
    reading.daySales = query.value(first + 3).toDouble();
    reading.serviceHour = query.value(first + 4).toInt();
    reading.sharePercent = query.value(first + 5).toDouble();
    reading.newPeriod = query.value(first + 6).toBool();
    return reading;
}

// A reading kept under a nickname has no key of its own.
QString KeyOf(const QString& identity)
{
    return identity.startsWith(QLatin1String("nick:")) ? QString() : identity;
}

} // namespace

SalesHistory::SalesHistory(const QString& sFileName, QObject* parent)
    : QObject(parent), m_fileName(sFileName),
      m_connection(QStringLiteral("history-%1").arg(reinterpret_cast<quintptr>(this)))
{
}

SalesHistory::~SalesHistory()
{
    // Queries go before their connection.
    m_insertAccount.reset();
    m_insertReading.reset();
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

bool SalesHistory::open()
{
    // SQLite makes its file, and the journal files after it, with the process's default permissions: the sales
    // figures are the user's own, so the file exists owner-only before SQLite sees it. Qt's driver cannot refuse to
    // follow a link, so a link or a folder in the file's place is found here and left alone.
    QString refusal;
    if (!PrivateFile::prepare(m_fileName, &refusal)) {
        fail(refusal);
        return false;
    }

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    if (!db.isValid()) {
        fail(QStringLiteral("Qt's SQLite driver is missing"));
        return false;
    }
    db.setDatabaseName(m_fileName);
    // A file another program holds locked fails within a moment instead of freezing the window.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=250"));
    if (!db.open()) {
        fail(db.lastError().text());
        return false;
    }
    m_available = true;
    return createSchema() && loadLatestReadings() && prepareWrites();
}

bool SalesHistory::prepareWrites()
{
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    m_insertAccount = std::make_unique<QSqlQuery>(db);
    m_insertReading = std::make_unique<QSqlQuery>(db);
    // Times in milliseconds: two runs of the program may read an account within one second.
    if (!m_insertAccount->prepare(QStringLiteral("INSERT INTO accounts(identity) VALUES (?)")) ||
        !m_insertReading->prepare(
            QStringLiteral("INSERT OR REPLACE INTO readings(account, read_at, nick, period_sales, day_sales, "
                           "service_hour, share_percent, new_period) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"))) {
        fail(m_insertAccount->lastError().isValid() ? m_insertAccount->lastError().text()
                                                    : m_insertReading->lastError().text());
        return false;
    }
    return true;
}

bool SalesHistory::createSchema()
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    // A file of random bytes fails here, at its first statement.
    if (!query.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !query.next() ||
        query.value(0).toString() != QLatin1String("wal")) {
        fail(query.lastError().isValid() ? query.lastError().text() : QStringLiteral("no WAL journal"));
        return false;
    }
    const QString statements[] = {
        QStringLiteral("PRAGMA synchronous=NORMAL"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS accounts(id INTEGER PRIMARY KEY, identity TEXT NOT NULL UNIQUE)"),
        // Clustered by account and time (milliseconds since 1970, UTC): the window reads one account's span, or
        // every account's, in that order.
        QStringLiteral("CREATE TABLE IF NOT EXISTS readings(account INTEGER NOT NULL REFERENCES accounts(id), "
                       "read_at INTEGER NOT NULL, nick TEXT NOT NULL, period_sales REAL NOT NULL, "
                       "day_sales REAL NOT NULL, service_hour INTEGER NOT NULL, share_percent REAL NOT NULL, "
                       "new_period INTEGER NOT NULL DEFAULT 0, PRIMARY KEY(account, read_at)) WITHOUT ROWID"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS period_starts ON readings(account, read_at) WHERE new_period"),
        // The receipts of sales already announced, by the vendor nickname the service gives them under.
        QStringLiteral("CREATE TABLE IF NOT EXISTS announced_receipts(vendor TEXT NOT NULL, receipt TEXT NOT NULL, "
                       "announced_at INTEGER NOT NULL, PRIMARY KEY(vendor, receipt)) WITHOUT ROWID"),
    };
    for (const QString& statement : statements) {
        if (!query.exec(statement)) {
            fail(query.lastError().text());
            return false;
        }
    }
    return true;
}

bool SalesHistory::loadLatestReadings()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery accounts(db);
    accounts.setForwardOnly(true);
    QSqlQuery latest(db);
    latest.setForwardOnly(true);
    // One look-up in the table's order per account, rather than one pass over every reading.
    if (!accounts.exec(QStringLiteral("SELECT id, identity FROM accounts")) ||
        !latest.prepare(QStringLiteral("SELECT %1 FROM readings r WHERE r.account = ? ORDER BY r.read_at DESC LIMIT 1")
                            .arg(kReadingColumns))) {
        fail(accounts.lastError().isValid() ? accounts.lastError().text() : latest.lastError().text());
        return false;
    }
    while (accounts.next()) {
        const qint64 id = accounts.value(0).toLongLong();
        latest.bindValue(0, id);
        if (!latest.exec()) {
            fail(latest.lastError().text());
            return false;
        }
        if (latest.next()) {
            SalesReading reading = ReadingAt(latest, 0);
            const QString identity = accounts.value(1).toString();
            reading.credentialKey = KeyOf(identity);
            reading.accountId = id;
            m_latest.insert(identity, reading);
        }
    }
    return true;
}

std::optional<SalesReading> SalesHistory::latestFor(const SalesReading& reading)
{
    const QString identity = reading.accountIdentity();
    if (const auto found = m_latest.constFind(identity); found != m_latest.cend()) {
        return *found;
    }
    if (reading.credentialKey.isEmpty()) {
        return std::nullopt;
    }
    // An account read before the project was first saved with a keychain had no key yet: its readings go on under
    // the key it has now.
    const QString byNick = SalesReading{QDateTime(), QString(), reading.nick}.accountIdentity();
    const auto found = m_latest.constFind(byNick);
    if (found == m_latest.cend()) {
        return std::nullopt;
    }
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("UPDATE accounts SET identity = ? WHERE id = ?"));
    query.addBindValue(identity);
    query.addBindValue(found->accountId);
    if (!query.exec()) {
        fail(query.lastError().text());
        return std::nullopt;
    }
    // A copy: the entry is erased below. NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
    const SalesReading latest = *found;
    m_latest.erase(found);
    m_latest.insert(identity, latest);
    return latest;
}

bool SalesHistory::record(const SalesReading& reading)
{
    if (!m_available) {
        return false;
    }
    const std::optional<SalesReading> latest = latestFor(reading);
    if (!m_available || (latest && reading.repeats(*latest))) {
        return false;
    }
    SalesReading stored = reading;
    stored.newPeriod = latest && reading.periodSales < latest->periodSales;

    // A new account's two rows go in together; a known account's one row needs no transaction of its own.
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    const bool together = !latest;
    const auto failed = [this, &db, together](const QSqlQuery& query) {
        const QString cause = query.lastError().text();
        if (together) {
            db.rollback();
        }
        fail(cause);
        return false;
    };
    if (together && !db.transaction()) {
        fail(db.lastError().text());
        return false;
    }
    qint64 accountId = latest ? latest->accountId : 0;
    if (!latest) {
        m_insertAccount->bindValue(0, reading.accountIdentity());
        if (!m_insertAccount->exec()) {
            return failed(*m_insertAccount);
        }
        accountId = m_insertAccount->lastInsertId().toLongLong();
    }
    QSqlQuery& insert = *m_insertReading;
    insert.bindValue(0, accountId);
    insert.bindValue(1, stored.readAt.toMSecsSinceEpoch());
    insert.bindValue(2, stored.nick);
    insert.bindValue(3, stored.periodSales);
    insert.bindValue(4, stored.daySales);
    insert.bindValue(5, stored.serviceHour);
    insert.bindValue(6, stored.sharePercent);
    insert.bindValue(7, stored.newPeriod ? 1 : 0);
    if (!insert.exec()) {
        return failed(insert);
    }
    if (together && !db.commit()) {
        fail(db.lastError().text());
        return false;
    }
    stored.accountId = accountId;
    m_latest.insert(reading.accountIdentity(), stored);
    emit readingStored(stored);
    return true;
}

std::vector<SalesHistory::Account> SalesHistory::accounts()
{
    std::vector<Account> result;
    if (!m_available) {
        return result;
    }
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT a.identity, (SELECT nick FROM readings r WHERE r.account = a.id "
                                   "ORDER BY r.read_at DESC LIMIT 1) FROM accounts a ORDER BY a.id"))) {
        fail(query.lastError().text());
        return result;
    }
    while (query.next()) {
        result.push_back(Account{query.value(0).toString(), query.value(1).toString()});
    }
    return result;
}

std::vector<SalesReading> SalesHistory::readings(const QString& identity, const QDateTime& since)
{
    std::vector<SalesReading> result;
    if (!m_available) {
        return result;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery rows(db);
    rows.setForwardOnly(true);
    const QString oneAccount = identity.isEmpty() ? QString() : QStringLiteral(" WHERE a.identity = ?");
    rows.prepare(QStringLiteral("SELECT a.id, a.identity, %1 FROM accounts a JOIN readings r ON r.account = a.id "
                                "AND r.read_at >= ?%2 ORDER BY a.id, r.read_at")
                     .arg(kReadingColumns, oneAccount));
    const qint64 sinceMs = since.toMSecsSinceEpoch();
    rows.addBindValue(sinceMs);
    if (!identity.isEmpty()) {
        rows.addBindValue(identity);
    }
    QSqlQuery before(db);
    before.setForwardOnly(true);
    if (!rows.exec() ||
        !before.prepare(QStringLiteral("SELECT %1 FROM readings r WHERE r.account = ? AND r.read_at < ? "
                                       "ORDER BY r.read_at DESC LIMIT 1")
                            .arg(kReadingColumns))) {
        fail(rows.lastError().isValid() ? rows.lastError().text() : before.lastError().text());
        return {};
    }
    qint64 account = -1;
    QString key;
    while (rows.next()) {
        const qint64 id = rows.value(0).toLongLong();
        if (id != account) {
            account = id;
            key = KeyOf(rows.value(1).toString());
            // The account's last reading before the span, from which the growth on its first day is counted.
            before.bindValue(0, id);
            before.bindValue(1, sinceMs);
            if (!before.exec()) {
                fail(before.lastError().text());
                return {};
            }
            if (before.next()) {
                SalesReading reading = ReadingAt(before, 0);
                reading.credentialKey = key;
                reading.accountId = id;
                result.push_back(std::move(reading));
            }
        }
        SalesReading reading = ReadingAt(rows, 2);
        reading.credentialKey = key;
        reading.accountId = id;
        result.push_back(std::move(reading));
    }
    return result;
}

std::optional<QDateTime> SalesHistory::currentPeriodStart(const QString& identity)
{
    if (!m_available) {
        return std::nullopt;
    }
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    const QString oneAccount = identity.isEmpty() ? QString() : QStringLiteral(" AND a.identity = :identity");
    query.prepare(QStringLiteral("SELECT coalesce((SELECT max(r.read_at) FROM readings r JOIN accounts a "
                                 "ON a.id = r.account WHERE r.new_period%1), (SELECT min(r.read_at) FROM readings r "
                                 "JOIN accounts a ON a.id = r.account WHERE 1%1))")
                      .arg(oneAccount));
    if (!identity.isEmpty()) {
        query.bindValue(QStringLiteral(":identity"), identity);
    }
    if (!query.exec() || !query.next()) {
        fail(query.lastError().text());
        return std::nullopt;
    }
    if (query.value(0).isNull()) {
        return std::nullopt;
    }
    return QDateTime::fromMSecsSinceEpoch(query.value(0).toLongLong());
}

void SalesHistory::fail(const QString& cause)
{
    m_available = false;
    if (m_failureTold) {
        return;
    }
    m_failureTold = true;
    emit failed(QStringLiteral("The sales history is off for this run: %1 cannot be used (%2). Monitoring goes on.")
                    .arg(QFileInfo(m_fileName).fileName(), cause.trimmed()));
}

QStringList SalesHistory::takeNewReceipts(const QString& vendor, const QStringList& receipts, const QDateTime& at)
{
    const QString folded = vendor.trimmed().toCaseFolded();
    QStringList fresh;
    if (!m_available) {
        for (const QString& receipt : receipts) {
            const QString key = folded + QLatin1Char('\n') + receipt;
            if (!m_receiptsWithoutFile.contains(key)) {
                m_receiptsWithoutFile.insert(key);
                fresh << receipt;
            }
        }
        return fresh;
    }
    QSqlQuery insert(QSqlDatabase::database(m_connection, false));
    // A receipt already there is ignored: the insert changes no row.
    insert.prepare(QStringLiteral("INSERT OR IGNORE INTO announced_receipts(vendor, receipt, announced_at) "
                                  "VALUES (?, ?, ?)"));
    for (const QString& receipt : receipts) {
        insert.bindValue(0, folded);
        insert.bindValue(1, receipt);
        insert.bindValue(2, at.toMSecsSinceEpoch());
        if (!insert.exec()) {
            fail(insert.lastError().text());
            return takeNewReceipts(vendor, receipts, at);
        }
        if (insert.numRowsAffected() > 0) {
            fresh << receipt;
        }
    }
    return fresh;
}
