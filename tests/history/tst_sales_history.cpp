/*
 * Exercises SalesHistory, a SQLite-backed store of sales readings, against a fresh temporary
 * folder for each test function. Readings are built around one fixed morning and stored with
 * record(). The tests expect record() to return true and emit readingStored only when a reading
 * differs from that account's latest one. readings(), accounts() and currentPeriodStart() read the
 * readings back. Other tests damage, lock or replace the file, then expect open() or record() to
 * fail and failed to be emitted exactly once, naming the file. The file on disk must be left
 * untouched.
 */
#include "TestFiles.h"
#include "history/SalesHistory.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

class SalesHistoryStore : public QObject {
    Q_OBJECT

private slots:
    void init();
    void readingsSurviveARestart();
    void onlyChangedReadingsAreStored_data();
    void onlyChangedReadingsAreStored();
    void aLowerPayPeriodStartsANewPeriod();
    void anAccountKeepsItsHistoryWhenItGetsItsKey();
    void theFileIsOwnerOnlyWithAWriteAheadLog();
    void aDamagedFileTurnsTheHistoryOffAndSaysSoOnce();
    void aLockedFileTurnsTheHistoryOffAndSaysSoOnce();
    void aLinkOrFolderInTheFilesPlaceIsReportedAndLeftAlone_data();
    void aLinkOrFolderInTheFilesPlaceIsReportedAndLeftAlone();

private:
    // Lies inside m_dir, which init() replaces before each test function, so every test starts
    // without a history file.
    QString fileName() const { return m_dir->filePath(QStringLiteral("history.sqlite")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

const QDateTime kMorning(QDate(2026, 12, 10), QTime(9, 0));

// minutesLater counts from kMorning at 09:00. serviceHour is the hour of readAt, so a reading 90
// minutes later falls in hour 10 and one 180 minutes later in hour 12.
SalesReading reading(const QString& key, const QString& nick, double period, double today, int minutesLater = 0,
                     double share = 100)
{
    SalesReading result;
    result.readAt = kMorning.addSecs(minutesLater * 60);
    result.credentialKey = key;
    result.nick = nick;
    result.periodSales = period;
    result.daySales = today;
    result.serviceHour = result.readAt.time().hour();
    result.sharePercent = share;
    return result;
}

// Gives null when open() fails, so callers check the pointer with QVERIFY before using it.
std::unique_ptr<SalesHistory> opened(const QString& fileName)
{
    auto history = std::make_unique<SalesHistory>(fileName);
    if (!history->open()) {
        return nullptr;
    }
    return history;
}

} // namespace

void SalesHistoryStore::init()
{
    // Replacing the pointer destroys the previous temporary folder together with its files.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void SalesHistoryStore::readingsSurviveARestart()
{
    {
        const auto history = opened(fileName());
        QVERIFY(history);
        QVERIFY(history->record(reading(QStringLiteral("account-a"), QStringLiteral("Alpha"), 120.5, 20.25)));
        QVERIFY(history->record(reading(QString(), QStringLiteral("Beta"), 80, 8, 1, 50)));
    }
    const auto history = opened(fileName());
    QVERIFY(history);
    // Starting a day before kMorning covers every reading here, and an empty key asks for all
    // accounts.
    const std::vector<SalesReading> back = history->readings(QString(), kMorning.addDays(-1));
    QCOMPARE(back.size(), size_t(2));
    QCOMPARE(back[0].credentialKey, QStringLiteral("account-a"));
    QCOMPARE(back[0].nick, QStringLiteral("Alpha"));
    QCOMPARE(back[0].readAt, kMorning);
    QCOMPARE(back[0].periodSales, 120.5);
    QCOMPARE(back[0].daySales, 20.25);
    QCOMPARE(back[0].serviceHour, 9);
    QCOMPARE(back[0].sharePercent, 100.0);
    QCOMPARE(back[1].credentialKey, QString());
    QCOMPARE(back[1].nick, QStringLiteral("Beta"));
    QCOMPARE(back[1].sharePercent, 50.0);
    // An account saved without a credential key still gets an account id of its own.
    QVERIFY(back[0].accountId != back[1].accountId);

    // The file also remembers the latest readings: the same figures after the restart are not stored again.
    QVERIFY(!history->record(reading(QStringLiteral("account-a"), QStringLiteral("Alpha"), 120.5, 20.25, 30)));
    // Only two accounts exist, so the unchanged reading at minute 30 added none.
    const std::vector<SalesHistory::Account> accounts = history->accounts();
    QCOMPARE(accounts.size(), size_t(2));
    QCOMPARE(accounts[0].nick, QStringLiteral("Alpha"));
    QCOMPARE(accounts[1].nick, QStringLiteral("Beta"));
}

void SalesHistoryStore::onlyChangedReadingsAreStored_data()
{
    QTest::addColumn<std::vector<SalesReading>>("readings");
    QTest::addColumn<int>("stored");

    const QString key = QStringLiteral("account-a");
    const QString nick = QStringLiteral("Alpha");
    // Minutes 0, 90 and 180 fall in service hours 9, 10 and 12. The figures never change, so only
    // the first reading is stored.
    QTest::newRow("same figures later, in another service hour")
        << std::vector{reading(key, nick, 10, 5), reading(key, nick, 10, 5, 90), reading(key, nick, 10, 5, 180)} << 1;
    QTest::newRow("a sale") << std::vector{reading(key, nick, 10, 5), reading(key, nick, 15, 10, 30)} << 2;
    QTest::newRow("the service's new day")
        << std::vector{reading(key, nick, 10, 5), reading(key, nick, 10, 0, 30)} << 2;
    QTest::newRow("renamed") << std::vector{reading(key, nick, 10, 5), reading(key, QStringLiteral("A"), 10, 5, 30)}
                             << 2;
    QTest::newRow("another share") << std::vector{reading(key, nick, 10, 5), reading(key, nick, 10, 5, 30, 50)} << 2;
    // Each reading is compared only with the account's latest one. Returning to 10 and 5 after 15
    // and 10 is therefore a change, and all three are stored.
    QTest::newRow("back to earlier figures")
        << std::vector{reading(key, nick, 10, 5), reading(key, nick, 15, 10, 30), reading(key, nick, 10, 5, 60)} << 3;
    // The comparison is made per account, so equal figures under two keys are both stored.
    QTest::newRow("two accounts with the same figures")
        << std::vector{reading(key, nick, 10, 5), reading(QStringLiteral("account-b"), QStringLiteral("Beta"), 10, 5)}
        << 2;
}

void SalesHistoryStore::onlyChangedReadingsAreStored()
{
    QFETCH(std::vector<SalesReading>, readings);
    QFETCH(int, stored);

    const auto history = opened(fileName());
    QVERIFY(history);
    // Counts readingStored emissions. The test expects the same number as the rows read back
    // afterwards.
    QSignalSpy storedSpy(history.get(), &SalesHistory::readingStored);
    for (const SalesReading& one : readings) {
        history->record(one);
    }
    QCOMPARE(storedSpy.count(), stored);
    QCOMPARE(history->readings(QString(), kMorning.addDays(-1)).size(), size_t(stored));
}

void SalesHistoryStore::aLowerPayPeriodStartsANewPeriod()
{
    const QString key = QStringLiteral("account-a");
    const QString nick = QStringLiteral("Alpha");
    const auto history = opened(fileName());
    QVERIFY(history);
    // An empty store has no period start, even when asked for all accounts.
    QCOMPARE(history->currentPeriodStart(QString()), std::nullopt);
    QVERIFY(history->record(reading(key, nick, 100, 10)));
    QVERIFY(history->record(reading(key, nick, 120, 30, 60)));
    // Without a new period yet, the current one runs from the first reading.
    QCOMPARE(history->currentPeriodStart(key), kMorning);
    // A day later the pay period drops from 120 to 30. That reading starts a new period, which the
    // newPeriod flag and currentPeriodStart show below.
    QVERIFY(history->record(reading(key, nick, 30, 30, 24 * 60)));
    QVERIFY(history->record(reading(key, nick, 40, 40, 25 * 60)));
    QVERIFY(history->record(reading(QStringLiteral("account-b"), QStringLiteral("Beta"), 5, 5, 26 * 60)));

    const std::vector<SalesReading> back = history->readings(key, kMorning.addDays(-1));
    QCOMPARE(back.size(), size_t(4));
    QCOMPARE(back[0].newPeriod, false);
    QCOMPARE(back[1].newPeriod, false);
    QCOMPARE(back[2].newPeriod, true);
    QCOMPARE(back[3].newPeriod, false);
    QCOMPARE(history->currentPeriodStart(key), kMorning.addDays(1));
    // For all accounts the expected start is account-a's new period at 24 hours, not account-b's
    // only reading at 26 hours.
    QCOMPARE(history->currentPeriodStart(QString()), kMorning.addDays(1));
    // account-b's period never dropped, so it runs from its single reading, 26 hours after
    // kMorning.
    QCOMPARE(history->currentPeriodStart(QStringLiteral("account-b")), kMorning.addSecs(26 * 3600));
    QCOMPARE(history->currentPeriodStart(QStringLiteral("account-unknown")), std::nullopt);

    // Reading from the second day on brings the last reading before it first, for the growth on that day.
    const std::vector<SalesReading> fromSecondDay = history->readings(key, kMorning.addDays(1));
    // The readings at 24 and 25 hours come with the 60-minute reading of 120 before them, three in
    // all.
    QCOMPARE(fromSecondDay.size(), size_t(3));
    QCOMPARE(fromSecondDay[0].periodSales, 120.0);
}

void SalesHistoryStore::anAccountKeepsItsHistoryWhenItGetsItsKey()
{
    const auto history = opened(fileName());
    QVERIFY(history);
    // Stored without a key. The next reading with the same nick and figures under account-a counts
    // as the same reading.
    QVERIFY(history->record(reading(QString(), QStringLiteral("Alpha"), 10, 5)));
    // The same figures under the key the account was given at the next save are the same reading.
    QVERIFY(!history->record(reading(QStringLiteral("account-a"), QStringLiteral("Alpha"), 10, 5, 30)));
    QVERIFY(history->record(reading(QStringLiteral("account-a"), QStringLiteral("Alpha"), 12, 7, 60)));

    const std::vector<SalesHistory::Account> accounts = history->accounts();
    QCOMPARE(accounts.size(), size_t(1));
    // The one account now goes by the key it was later given.
    QCOMPARE(accounts[0].identity, QStringLiteral("account-a"));
    const std::vector<SalesReading> back = history->readings(QStringLiteral("account-a"), kMorning.addDays(-1));
    QCOMPARE(back.size(), size_t(2));
}

void SalesHistoryStore::theFileIsOwnerOnlyWithAWriteAheadLog()
{
    const auto history = opened(fileName());
    QVERIFY(history);
    QVERIFY(history->record(reading(QStringLiteral("account-a"), QStringLiteral("Alpha"), 10, 5)));

    // Both the Owner and User flags are expected, because the current user owns the file.
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    QCOMPARE(QFile::permissions(fileName()), ownerOnly);
    // After a write the database runs in write-ahead mode, so the -wal file beside it must exist
    // and be owner-only as well.
    QVERIFY(QFile::exists(fileName() + QStringLiteral("-wal")));
    QCOMPARE(QFile::permissions(fileName() + QStringLiteral("-wal")), ownerOnly);
    {
        // A separate connection name keeps this connection apart from the history's own. The block
        // ends the database and query objects before removeDatabase is called.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("look"));
        db.setDatabaseName(fileName());
        QVERIFY(db.open());
        QSqlQuery query(QStringLiteral("PRAGMA journal_mode"), db);
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("wal"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("look"));
}

void SalesHistoryStore::aDamagedFileTurnsTheHistoryOffAndSaysSoOnce()
{
    // A fixed seed of 22 gives the same 64 KiB of noise on every run. fillRange fills size / 4
    // words of 32 bits.
    QByteArray noise(64 * 1024, '\0');
    QRandomGenerator generator(22);
    generator.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    writeFile(fileName(), noise);

    SalesHistory history(fileName());
    QSignalSpy failed(&history, &SalesHistory::failed);
    QVERIFY(!history.open());
    QVERIFY(!history.isAvailable());
    QVERIFY(!history.record(reading(QStringLiteral("account-a"), QStringLiteral("Alpha"), 10, 5)));
    QVERIFY(history.readings(QString(), kMorning).empty());
    QVERIFY(history.accounts().empty());
    // Opening, recording and both reads all fail, yet the notice comes only once.
    QCOMPARE(failed.count(), 1);
    QVERIFY2(failed.at(0).at(0).toString().contains(QLatin1String("history.sqlite")),
             qPrintable(failed.at(0).at(0).toString()));
    // The user's file stays as it was, for whoever wants to rescue it.
    QCOMPARE(readFile(fileName()), noise);
}

void SalesHistoryStore::aLockedFileTurnsTheHistoryOffAndSaysSoOnce()
{
    const auto history = opened(fileName());
    QVERIFY(history);
    QSignalSpy failed(history.get(), &SalesHistory::failed);
    QVERIFY(history->record(reading(QStringLiteral("account-a"), QStringLiteral("Alpha"), 10, 5)));
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(fileName());
        QVERIFY(other.open());
        QSqlQuery lock(other);
        // An exclusive transaction on a second connection keeps the history's writes from getting
        // through.
        QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));

        QVERIFY(!history->record(reading(QStringLiteral("account-a"), QStringLiteral("Alpha"), 12, 7, 30)));
        // The second failed write must not emit failed again, as the count below shows.
        QVERIFY(!history->record(reading(QStringLiteral("account-a"), QStringLiteral("Alpha"), 14, 9, 60)));
        QVERIFY(!history->isAvailable());
        QCOMPARE(failed.count(), 1);
        // Releases the lock before the file is opened again.
        QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    // What was stored before the lock is still there at the next start.
    const auto reopened = opened(fileName());
    QVERIFY(reopened);
    // Only the reading recorded before the lock was taken.
    QCOMPARE(reopened->readings(QString(), kMorning.addDays(-1)).size(), size_t(1));
}

QTEST_GUILESS_MAIN(SalesHistoryStore)
#include "tst_sales_history.moc"

void SalesHistoryStore::aLinkOrFolderInTheFilesPlaceIsReportedAndLeftAlone_data()
{
    // kind chooses what takes the file's place. reason is the text the failure notice has to
    // contain.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("link to a file") << "file link"
                                    << "it is a link";
    QTest::newRow("link to a folder") << "folder link"
                                      << "it is a link";
    QTest::newRow("link to nothing") << "dangling link"
                                     << "it is a link";
    QTest::newRow("folder") << "folder"
                            << "it is a folder";
}

// A link planted where the history belongs would have what it points at made owner-only, or created; a folder
// would have its mode changed. Each is reported once and left exactly as it was.
void SalesHistoryStore::aLinkOrFolderInTheFilesPlaceIsReportedAndLeftAlone()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    // A folder link points at a folder named elsewhere, and the other kinds at elsewhere.txt. For
    // a dangling link nothing is ever created there.
    const QString target = m_dir->filePath(kind == QLatin1String("folder link") ? QStringLiteral("elsewhere")
                                                                                : QStringLiteral("elsewhere.txt"));
    // A mode that is not owner-only, so any change the history made to it would show.
    const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    if (kind == QLatin1String("file link")) {
        writeFile(target, "someone else's file");
        // Readable by group and others, so making it owner-only would change the mode compared
        // later.
        QVERIFY(
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    } else if (kind == QLatin1String("folder link")) {
        QVERIFY(QDir().mkdir(target));
        QVERIFY(QFile::setPermissions(target, open));
    }
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(fileName()));
        QVERIFY(QFile::setPermissions(fileName(), open));
    } else {
        QVERIFY(QFile::link(target, fileName()));
    }
    const QFileInfo before(target);
    // For a plain folder the mode to keep is the folder's own; for a link it is the target's.
    const QFile::Permissions modeBefore =
        kind == QLatin1String("folder") ? QFileInfo(fileName()).permissions() : before.permissions();

    SalesHistory history(fileName());
    QSignalSpy failed(&history, &SalesHistory::failed);
    // Open must refuse the path without following the link or touching the folder.
    QVERIFY(!history.open());
    QVERIFY(!history.record(reading(QStringLiteral("account-a"), QStringLiteral("Alpha"), 10, 5)));
    QCOMPARE(failed.count(), 1);
    const QString notice = failed.at(0).at(0).toString();
    QVERIFY2(notice.contains(QLatin1String("history.sqlite")) && notice.contains(reason), qPrintable(notice));

    if (kind == QLatin1String("folder")) {
        QCOMPARE(QFileInfo(fileName()).permissions(), modeBefore);
        QVERIFY(QDir(fileName()).isEmpty());
    } else {
        QVERIFY(QFileInfo(fileName()).isSymLink());
        // Only a dangling link's target is absent, and it must still be absent afterwards.
        QCOMPARE(QFileInfo::exists(target), kind != QLatin1String("dangling link"));
        if (kind != QLatin1String("dangling link")) {
            QCOMPARE(QFileInfo(target).permissions(), modeBefore);
        }
        if (kind == QLatin1String("file link")) {
            // The file behind the link keeps its contents byte for byte.
            QCOMPARE(readFile(target), QByteArray("someone else's file"));
        }
    }
    // SQLite made nothing beside it either.
    QVERIFY(!QFileInfo::exists(fileName() + QStringLiteral("-wal")));
}
