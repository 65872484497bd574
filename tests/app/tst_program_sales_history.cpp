/*
 * Runs the program against a local marketplace holding accounts alpha and beta and checks the
 * SQLite history file it keeps in its data folder. init gives each test a new service.
 * writeProject must come before startAgainst, which adds the service's mappings and CA and waits
 * until the program is ready. One test restarts the program with alpha's figures raised: a third
 * reading must be added, while unchanged beta adds none. The other fills the history file with
 * random bytes: both accounts must still be read and saved, and the file must stay byte for byte
 * as written.
 */
#include "MarketplaceService.h"
#include "ProgramProcess.h"
#include "TestFiles.h"

#include "history/SalesHistory.h"
#include "model/CBAccount.h"
#include "model/CBAccounts.h"
#include "model/TallivoxProject.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <csignal>

// The program as the user runs it, against the local marketplace: its sales history across restarts, and a history
// file that cannot be used.
class ProgramSalesHistory : public QObject {
    Q_OBJECT

private slots:
    void init();
    void readingsAreKeptAcrossRestarts();
    void aDamagedHistoryFileLeavesTheMonitoringAlone();

private:
    void writeProject(ProgramProcess& program);
    bool startAgainst(ProgramProcess& program);
    // Created again by init before each test, so each test talks to a service of its own.
    std::unique_ptr<MarketplaceService> m_service;
};

namespace {

const QString kAccountPage = QStringLiteral("/account/mainMenu.htm");

// A marketplace account whose password is "pw-" plus the login, as writeProject gives the program,
// shown with the service time 14:05:00 PST.
MarketplaceAccount ServiceAccount(const char* login, const char* payPeriod, const char* today)
{
    return {QLatin1String(login), QStringLiteral("pw-") + QLatin1String(login), QLatin1String(payPeriod),
            QLatin1String(today), QStringLiteral("14:05:00 PST")};
}

// The readings in the file as another reader sees them while the program runs.
int StoredReadings(const QString& fileName)
{
    // Stays -1 when the file cannot be opened read-only or the query on readings fails.
    int count = -1;
    {
        // A named connection, so it can be removed afterwards without touching the default one.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("look"));
        db.setDatabaseName(fileName);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery query(db);
        if (db.open() && query.exec(QStringLiteral("SELECT count(*) FROM readings")) && query.next()) {
            count = query.value(0).toInt();
        }
    }
    // removeDatabase comes after the inner block ends, so the QSqlDatabase and QSqlQuery using the
    // connection are already gone.
    QSqlDatabase::removeDatabase(QStringLiteral("look"));
    return count;
}

} // namespace

void ProgramSalesHistory::init()
{
    m_service = std::make_unique<MarketplaceService>();
    QString error;
    QVERIFY2(m_service->start(&error), qPrintable(error));
    m_service->setAccount(ServiceAccount("alpha", "$120.00", "$20.00"));
    m_service->setAccount(ServiceAccount("beta", "$80.00", "$8.00"));
}

void ProgramSalesHistory::writeProject(ProgramProcess& program)
{
    TallivoxProject project;
    for (const char* login : {"alpha", "beta"}) {
        auto account = std::make_shared<CBAccount>();
        // Nicks are the logins in upper case, e.g. alpha becomes ALPHA, which the readings are
        // later checked against.
        account->setAccountNick(QString::fromLatin1(login).toUpper());
        account->setAccountLogin(QLatin1String(login));
        account->setAccountPassword(QStringLiteral("pw-") + QLatin1String(login));
        account->setAccountPercentage(100);
        project.Accounts().Add(account);
    }
    project.setPlaySound(false);
    QVERIFY(project.SaveToXML(program.dataFile(QStringLiteral("accts.dat"))));
}

bool ProgramSalesHistory::startAgainst(ProgramProcess& program)
{
    for (const QString& mapping : m_service->connectToTexts()) {
        program.addConnectTo(mapping);
    }
    program.addArguments({QStringLiteral("--extra-ca"), m_service->caFile()});
    // Mappings and arguments are added on every call; the restart in readingsAreKeptAcrossRestarts
    // calls program.start() directly, so they are not added twice.
    return program.start() && program.waitUntilReady();
}

void ProgramSalesHistory::readingsAreKeptAcrossRestarts()
{
    ProgramProcess program;
    writeProject(program);
    const QString history = program.dataFile(QStringLiteral("history.sqlite"));
    QVERIFY2(startAgainst(program), program.standardError().constData());
    // Two readings after the first run: one for each account.
    QVERIFY2(program.waitFor([&history] { return StoredReadings(history) == 2; }, 30000),
             program.standardError().constData());
    QCOMPARE(program.stopWith(SIGTERM), 0);
    // Only owner (and current-user) read and write: no group or other bits and no execute bits.
    QCOMPARE(QFile::permissions(history), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

    // The second run finds Beta unchanged and Alpha with a sale.
    m_service->setAccount(ServiceAccount("alpha", "$150.00", "$50.00"));
    // Counted before the restart, so the wait below sees exactly the two pages read by the new
    // run.
    const int pagesBefore = m_service->requestCount(kAccountPage);
    QVERIFY2(program.start() && program.waitUntilReady(), program.standardError().constData());
    QVERIFY2(program.waitFor([this, pagesBefore] { return m_service->requestCount(kAccountPage) == pagesBefore + 2; },
                             30000),
             program.standardError().constData());
    // Three, not four: alpha's new figures add a reading, beta's unchanged ones add none.
    QVERIFY2(program.waitFor([&history] { return StoredReadings(history) == 3; }, 30000),
             program.standardError().constData());
    QCOMPARE(program.stopWith(SIGTERM), 0);

    SalesHistory kept(history);
    QVERIFY(kept.open());
    // An empty nick with a start one day back; the results hold both ALPHA and BETA.
    const std::vector<SalesReading> readings = kept.readings(QString(), QDateTime::currentDateTime().addDays(-1));
    QCOMPARE(readings.size(), size_t(3));
    // Alpha's two readings, 120 then 150, come before Beta's; serviceHour 14 matches the 14:05:00
    // service time.
    QCOMPARE(readings[0].nick, QStringLiteral("ALPHA"));
    QCOMPARE(readings[0].periodSales, 120.0);
    QCOMPARE(readings[0].serviceHour, 14);
    QCOMPARE(readings[1].periodSales, 150.0);
    QCOMPARE(readings[2].nick, QStringLiteral("BETA"));
}

void ProgramSalesHistory::aDamagedHistoryFileLeavesTheMonitoringAlone()
{
    ProgramProcess program;
    writeProject(program);
    // 32 KiB of random words from a fixed seed, so every run writes the same noise.
    QByteArray noise(32 * 1024, '\0');
    QRandomGenerator generator(22);
    // fillRange takes a count of 32-bit words, so 32768 bytes give 8192 words.
    generator.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    const QString history = program.dataFile(QStringLiteral("history.sqlite"));
    writeFile(history, noise);

    QVERIFY2(startAgainst(program), program.standardError().constData());
    // Both account pages read means the monitoring went on despite the unusable history.
    QVERIFY2(program.waitFor([this] { return m_service->requestCount(kAccountPage) == 2; }, 30000),
             program.standardError().constData());
    QCOMPARE(program.stopWith(SIGTERM), 0);

    TallivoxProject saved;
    QVERIFY(saved.LoadFromXML(program.dataFile(QStringLiteral("accts.dat"))));
    QCOMPARE(saved.Accounts().Items(1)->LastPeriodSales(), 120.0);
    QCOMPARE(saved.Accounts().Items(2)->LastPeriodSales(), 80.0);
    // The program leaves the damaged file exactly as it found it.
    QCOMPARE(readFile(history), noise);
}

QTEST_GUILESS_MAIN(ProgramSalesHistory)
#include "tst_program_sales_history.moc"
