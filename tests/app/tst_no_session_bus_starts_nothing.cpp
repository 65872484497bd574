#include "ProgramProcess.h"
#include "XSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTest>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kWaitMs = 20000;

// What D-Bus autolaunch brings along: the bus, the keyring with its prompter, the accessibility bus.
const QStringList kBusHelpers = {QStringLiteral("dbus-launch"),     QStringLiteral("dbus-daemon"),
                                 QStringLiteral("gnome-keyring-d"), QStringLiteral("gcr-prompter"),
                                 QStringLiteral("at-spi-bus-laun"), QStringLiteral("at-spi2-registr")};

// Every process below this one, by id, with its name. This process is a subreaper: whatever a child leaves behind
// (a daemon that forked itself away) comes back here rather than to init, and so is still counted.
QHash<qint64, QString> Descendants()
{
    QHash<qint64, qint64> parents;
    QHash<qint64, QString> names;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number) {
            continue;
        }
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        // "pid (name) state ppid ...": the name may hold spaces, so it ends at the last ')'.
        const QByteArray text = stat.readAll();
        const qsizetype open = text.indexOf('(');
        const qsizetype close = text.lastIndexOf(')');
        if (open < 0 || close < open) {
            continue;
        }
        const QList<QByteArray> rest = text.mid(close + 2).split(' ');
        if (rest.size() < 2) {
            continue;
        }
        parents.insert(pid, rest.at(1).toLongLong());
        names.insert(pid, QString::fromUtf8(text.mid(open + 1, close - open - 1)));
    }
    QHash<qint64, QString> below;
    const qint64 self = ::getpid();
    for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
        for (qint64 up = it.value(), steps = 0; up > 1 && steps < 64; up = parents.value(up, 0), ++steps) {
            if (up == self) {
                below.insert(it.key(), names.value(it.key()));
                break;
            }
        }
    }
    return below;
}

// Ends, whatever the test's outcome, every process below this one that was not there before.
class LeftoverReaper {
public:
    explicit LeftoverReaper(QHash<qint64, QString> before) : m_before(std::move(before)) {}
    ~LeftoverReaper()
    {
        const QHash<qint64, QString> now = Descendants();
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            if (!m_before.contains(it.key())) {
                ::kill(static_cast<pid_t>(it.key()), SIGKILL);
            }
        }
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {
        }
    }
    LeftoverReaper(const LeftoverReaper&) = delete;
    LeftoverReaper& operator=(const LeftoverReaper&) = delete;

private:
    QHash<qint64, QString> m_before;
};

} // namespace

// The built program in an X session that has no session bus at all (no address, no $XDG_RUNTIME_DIR/bus), with a
// notification area and an account whose password the keychain would hold: it starts no bus, no keyring and no
// accessibility bus, so no keyring prompt comes, and nothing it started is left after its end.
class NoSessionBusStartsNothing : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void nothingOfTheProgramOutlivesIt();
};

void NoSessionBusStartsNothing::initTestCase()
{
    QVERIFY(::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0);
}

void NoSessionBusStartsNothing::nothingOfTheProgramOutlivesIt()
{
    XSession desktop;
    QString error;
    XSession::Parts parts;
    parts.sessionBus = false;
    QVERIFY2(desktop.start(parts, &error), qPrintable(error));
    const QHash<qint64, QString> before = Descendants();

    ProgramProcess program;
    const LeftoverReaper reaper(before);
    desktop.applyTo(program.environment());
    QVERIFY(!program.environment().contains(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")));
    QVERIFY(!QFileInfo::exists(
        QDir(program.environment().value(QStringLiteral("XDG_RUNTIME_DIR"))).filePath(QStringLiteral("bus"))));
    // One account whose password the project file leaves to the keychain: the first refresh asks for it.
    QFile project(program.dataFile(QStringLiteral("accts.dat")));
    QVERIFY(project.open(QIODevice::WriteOnly));
    project.write("<?xml version=\"1.0\"?>\n<TallivoxProject><AutoUpdate>False</AutoUpdate><AccountItem>"
                  "<AccountLogin> 195  -1</AccountLogin><AccountNick> 195  -1</AccountNick>"
                  "<CredentialKey>account/kept-elsewhere</CredentialKey></AccountItem></TallivoxProject>\n");
    project.close();
    QVERIFY(program.start());
    QVERIFY2(program.waitUntilReady(), program.standardError().constData());

    // While it runs, and through a trip to the notification area and back, nothing of the bus comes up.
    QSet<QString> seen;
    const auto look = [&seen] {
        for (const QString& name : Descendants()) {
            seen.insert(name);
        }
    };
    quint64 window = 0;
    QVERIFY(
        program.waitFor([&] { return (window = desktop.findWindow(program.pid(), "Tallivox - v")) != 0; }, kWaitMs));
    QVERIFY(desktop.minimise(window));
    QRect place;
    QVERIFY(program.waitFor(
        [&] {
            look();
            return desktop.dockedIcon(QStringLiteral("tallivox"), &place) != 0 && !desktop.isViewable(window);
        },
        kWaitMs));
    desktop.runTool(QStringLiteral("xdotool"),
                    {QStringLiteral("mousemove"), QString::number(place.center().x()),
                     QString::number(place.center().y()), QStringLiteral("click"), QStringLiteral("1")});
    QVERIFY(program.waitFor(
        [&] {
            look();
            return desktop.isViewable(window);
        },
        kWaitMs));
    QTest::qWait(1000);
    look();
    // No keyring prompt took the screen: the program's window is the only one that shows.
    QCOMPARE(desktop.runTool(QStringLiteral("xdotool"),
                             {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                              QStringLiteral("keyring|Keyring|password|Password")}),
             QByteArray());
    QCOMPARE(program.stopWith(SIGTERM), 0);
    look();

    for (const QString& helper : kBusHelpers) {
        QVERIFY2(!seen.contains(helper), qPrintable(QStringList(seen.values()).join(QLatin1String(", "))));
    }
    // Reap whatever ended meanwhile, then compare: only what the test's desktop started is left.
    QTest::qWait(500);
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    const QHash<qint64, QString> after = Descendants();
    QStringList left;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key())) {
            left << QStringLiteral("%1 (%2)").arg(it.value()).arg(it.key());
        }
    }
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1String(", "))));
}

QTEST_GUILESS_MAIN(NoSessionBusStartsNothing)
#include "tst_no_session_bus_starts_nothing.moc"
