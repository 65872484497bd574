// Opening the sales history window over a simulated year of 100 accounts, against a bare query that reads the same
// rows, in one run; and the size of the history file after that year. Run by hand:
//   build/bin/bench_history_window [--accounts 100] [--days 365] [--rounds 5] [--out FILE]
// --out keeps the simulated history in FILE (which must not exist yet), to look at it in the program.
#include "history/SalesHistory.h"
#include "platform/Clock.h"
#include "platform/Prompts.h"
#include "plugins/host/Plugins.h"
#include "ui/dialogs/frmHistory.h"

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
    void startTurnTimer(std::chrono::seconds) override {}
    void stopTurnTimer() override {}
    void startPauseTimer(std::chrono::milliseconds) override {}
    void stopPauseTimer() override {}

private:
    QDateTime m_now;
};

class SilentPrompts final : public Prompts {
public:
    Answer showMessage(const Message&) override { return Answer::Ok; }
    void openMessage(const Message&, QObject*, std::function<void(Answer)> closed) override { closed(Answer::Ok); }
    QString askText(const Input&) override { return {}; }
    void askSaveFile(const SaveFile&, QObject*, std::function<void(QString)> chosen) override { chosen({}); }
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

struct WindowTimes {
    double openMs = 0;     // the window made, read and drawn, on the history the program keeps open
    double withFileMs = 0; // the same with the history's file opened first, as at the program's start
    double switchMs = 0;   // then the span changed to the last 90 days and drawn again
};

WindowTimes OpenWindow(const QString& fileName, const Clock& clock, Plugins& plugins)
{
    WindowTimes times;
    QElapsedTimer timer;
    timer.start();
    SalesHistory history(fileName);
    history.open();
    const qint64 fileOpened = timer.nsecsElapsed();
    SilentPrompts prompts;
    frmHistory window(history, clock, prompts, plugins);
    window.reload();
    window.grab();
    times.withFileMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    times.openMs = static_cast<double>(timer.nsecsElapsed() - fileOpened) / 1e6;
    timer.restart();
    window.showRange(frmHistory::Range::Last90Days);
    window.grab();
    times.switchMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    return times;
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

    // Loaded once, as the program does when the window first opens; beside the benchmark, as beside the program.
    QElapsedTimer loading;
    loading.start();
    Plugins plugins;
    if (plugins.charts() == nullptr) {
        std::fprintf(stderr, "the chart plugin is not beside the benchmark\n");
        return 1;
    }
    std::printf("loading the chart plugin (once, at the window's first opening): %.1f ms\n",
                static_cast<double>(loading.nsecsElapsed()) / 1e6);

    const QDate today = clock.now().date();
    const QDateTime since30(today.addDays(-29), QTime(0, 0));
    const QDateTime since90(today.addDays(-89), QTime(0, 0));
    std::vector<double> bare30;
    std::vector<double> bare90;
    std::vector<double> open;
    std::vector<double> withFile;
    std::vector<double> switched;
    int rows30 = 0;
    int rows90 = 0;
    for (int round = 0; round < rounds; ++round) {
        bare30.push_back(BareQueryMs(fileName, since30, &rows30));
        bare90.push_back(BareQueryMs(fileName, since90, &rows90));
        const WindowTimes times = OpenWindow(fileName, clock, plugins);
        open.push_back(times.openMs);
        withFile.push_back(times.withFileMs);
        switched.push_back(times.switchMs);
    }
    std::printf("opening the window (all accounts, last 30 days, %d rows): bare query %.1f ms, history window %.1f ms, "
                "ratio %.2f (goal: 3 or less); with the history file opened first %.1f ms, ratio %.2f\n",
                rows30, Median(bare30), Median(open), Median(open) / Median(bare30), Median(withFile),
                Median(withFile) / Median(bare30));
    std::printf("changing to the last 90 days (%d rows): bare query %.1f ms, history window %.1f ms, ratio %.2f\n",
                rows90, Median(bare90), Median(switched), Median(switched) / Median(bare90));
    return 0;
}
