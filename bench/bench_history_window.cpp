// Opening the sales history window over a simulated year of 100 accounts, against a bare query that reads the same
// rows, in one run; and the size of the history file after that year. Run by hand:
//   build/bin/bench_history_window [--accounts 100] [--days 365] [--rounds 5] [--out FILE]
// --out keeps the simulated history in FILE (which must not exist yet), to look at it in the program.
#include "history/SalesHistory.h"
#include "platform/Clock.h"
#include "platform/Prompts.h"
#include "ui/frmHistory.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class FixedClock final : public Clock {
public:
    explicit FixedClock(const QDateTime& now) : m_now(now) {}
    QDateTime now() const override { return m_now; }
    void startMinuteTimer() override {}

private:
    QDateTime m_now;
};

class SilentPrompts final : public Prompts {
public:
    Answer showMessage(const Message&) override { return Answer::Ok; }
    QString askText(const Input&) override { return {}; }
};

int Option(const QStringList& arguments, const QString& name, int fallback)
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1).toInt() : fallback;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The file with whatever journal SQLite left beside it.
qint64 HistoryBytes(const QString& fileName)
{
    qint64 bytes = 0;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        bytes += QFileInfo(fileName + QLatin1String(suffix)).size();
    }
    return bytes;
}

// Every account read every 30 minutes for `days` days up to `end`: a sale in one reading of four, the service's day
// starting over at midnight, a new pay period every 14 days. The history keeps only the readings that changed.
int SimulateYear(SalesHistory& history, int accounts, int days, const QDateTime& end)
{
    QRandomGenerator random(22);
    const QDateTime start = end.addDays(-days);
    const int readingsPerDay = 48;
    struct Figures {
        double period = 0;
        double today = 0;
    };
    std::vector<Figures> figures(static_cast<size_t>(accounts));
    int stored = 0;
    for (int step = 0; step < days * readingsPerDay; ++step) {
        const QDateTime at = start.addSecs(static_cast<qint64>(step) * 30 * 60);
        const bool newDay = step % readingsPerDay == 0;
        const bool newPeriod = step % (14 * readingsPerDay) == 0;
        for (int n = 0; n < accounts; ++n) {
            Figures& account = figures[static_cast<size_t>(n)];
            if (newDay) {
                account.today = 0;
            }
            if (newPeriod) {
                account.period = 0;
            }
            if (random.bounded(4) == 0) {
                const double sale = 10 + random.bounded(9000) / 100.0;
                account.today += sale;
                account.period += sale;
            }
            SalesReading reading;
            reading.readAt = at;
            reading.credentialKey = QStringLiteral("account-%1").arg(n);
            reading.nick = QStringLiteral("Vendor %1").arg(n);
            reading.periodSales = account.period;
            reading.daySales = account.today;
            reading.serviceHour = at.time().hour();
            reading.sharePercent = 50 + n % 51;
            stored += history.record(reading) ? 1 : 0;
        }
    }
    return stored;
}

// The rows the window reads for the last `days` days of every account, through the same driver, with nothing done
// with them but reading each value once.
double BareQueryMs(const QString& fileName, const QDateTime& since, int* rows)
{
    QElapsedTimer timer;
    timer.start();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
        db.setDatabaseName(fileName);
        db.open();
        QSqlQuery query(db);
        query.setForwardOnly(true);
        query.prepare(QStringLiteral("SELECT r.* FROM accounts a JOIN readings r ON r.account = a.id "
                                     "AND r.read_at >= ? ORDER BY a.id, r.read_at"));
        query.addBindValue(since.toMSecsSinceEpoch());
        query.exec();
        *rows = 0;
        while (query.next()) {
            for (int column = 0; column < 8; ++column) {
                query.value(column);
            }
            ++*rows;
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bare"));
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// From nothing to the window drawn with its chart and table: the history opened, the window made, read and painted.
double OpenWindowMs(const QString& fileName, const Clock& clock, frmHistory::Range range)
{
    QElapsedTimer timer;
    timer.start();
    SalesHistory history(fileName);
    history.open();
    SilentPrompts prompts;
    frmHistory window(history, clock, prompts);
    window.showRange(range);
    window.reload();
    window.grab();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const int accounts = Option(arguments, QStringLiteral("--accounts"), 100);
    const int days = Option(arguments, QStringLiteral("--days"), 365);
    const int rounds = std::max(1, Option(arguments, QStringLiteral("--rounds"), 5));

    QTemporaryDir dir;
    const qsizetype out = arguments.indexOf(QStringLiteral("--out"));
    const QString fileName =
        out >= 0 && out + 1 < arguments.size() ? arguments.at(out + 1) : dir.filePath(QStringLiteral("history.sqlite"));
    const FixedClock clock(QDateTime::currentDateTime());
    QElapsedTimer filling;
    filling.start();
    int stored = 0;
    {
        SalesHistory history(fileName);
        if (!history.open()) {
            std::fprintf(stderr, "the history cannot be made as %s\n", qPrintable(fileName));
            return 1;
        }
        stored = SimulateYear(history, accounts, days, clock.now());
    }
    const qint64 offered = static_cast<qint64>(accounts) * days * 48;
    std::printf(
        "simulated %d days of %d accounts read every 30 minutes: %lld readings, %d stored (%.1f%%), in %.1f s\n", days,
        accounts, static_cast<long long>(offered), stored, 100.0 * stored / static_cast<double>(offered),
        static_cast<double>(filling.elapsed()) / 1000);
    const qint64 size = HistoryBytes(fileName);
    std::printf("history file after the simulated year: %.1f MB (%lld bytes, %.0f bytes a stored reading)\n",
                static_cast<double>(size) / 1e6, static_cast<long long>(size),
                static_cast<double>(size) / std::max(1, stored));

    const struct {
        const char* name;
        frmHistory::Range range;
        int days;
    } ranges[] = {{"last 30 days", frmHistory::Range::Last30Days, 30},
                  {"last 90 days", frmHistory::Range::Last90Days, 90}};
    for (const auto& range : ranges) {
        const QDateTime since(clock.now().date().addDays(1 - range.days), QTime(0, 0));
        std::vector<double> bare;
        std::vector<double> window;
        int rows = 0;
        for (int round = 0; round < rounds; ++round) {
            bare.push_back(BareQueryMs(fileName, since, &rows));
            window.push_back(OpenWindowMs(fileName, clock, range.range));
        }
        const double bareMs = Median(bare);
        const double windowMs = Median(window);
        std::printf("all accounts, %s (%d rows): bare query %.1f ms, history window %.1f ms, ratio %.2f (goal: 3 or "
                    "less)\n",
                    range.name, rows, bareMs, windowMs, windowMs / bareMs);
    }
    return 0;
}
