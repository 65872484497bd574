// The pop-up on a new sale, through a notification service of the test's own on a private session bus, and through
// the tray entry's balloon where no service answers.

#include "EventBarrier.h"
#include "MainWindowFixture.h"

#include "ui/desktop/DesktopIntegration.h"
#include "ui/desktop/FreedesktopNotifier.h"
#include "ui/desktop/SalePopup.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QSignalSpy>
#include <QTest>

namespace {

// Milliseconds the tests wait both for the notifier's answered signal and for a D-Bus reply.
constexpr int kAnswerWaitMs = 10000;
// The well-known name under which the test's service is registered. RoundTripToTheService also
// uses it as the interface name.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// The part of the desktop's notification service that the program speaks to, on a connection of its own.
class NotificationService final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // One record per Notify call, so tests can compare what the program asked to show.
    struct Shown {
        QString appName;
        QString summary;
        QString body;
        QSize iconSize;
        // True only when the image-data hint holds 8-bit, 4-channel pixels and the byte count
        // equals rowBytes × height; e.g. 48×48 with rowBytes 192 needs 9216 bytes.
        bool iconWhole = false;
    };
    // Grows with each Notify and is cleared in init(), so each test row starts from none.
    QList<Shown> shown;

public slots:
    // Exported over D-Bus through ExportAllSlots. The unnamed parameters (replaced id, icon name,
    // actions, timeout) are accepted and ignored.
    uint Notify(const QString& appName, uint, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap& hints, int)
    {
        Shown notification{appName, summary, body, {}, false};
        // Without an image-data hint, iconSize stays empty and iconWhole stays false.
        if (hints.contains(QStringLiteral("image-data"))) {
            const QDBusArgument image = hints.value(QStringLiteral("image-data")).value<QDBusArgument>();
            int width = 0;
            int height = 0;
            int rowBytes = 0;
            bool alpha = false;
            int bitsPerSample = 0;
            int channels = 0;
            QByteArray data;
            image.beginStructure();
            // Reads the image structure in its field order: width, height, row stride, has-alpha,
            // bits per sample, channels, then the pixel bytes.
            image >> width >> height >> rowBytes >> alpha >> bitsPerSample >> channels >> data;
            image.endStructure();
            notification.iconSize = QSize(width, height);
            notification.iconWhole = bitsPerSample == 8 && channels == 4 && data.size() == rowBytes * height;
        }
        shown << notification;
        // The id is the count so far, so within a test the first pop-up gets 1.
        return uint(shown.size());
    }
    // Also the test's barrier: it answers after every call that came before it.
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }
};

// Sends a call to the service over the program's own connection and waits for its answer: every Notify the program
// sent earlier has then been handled.
bool RoundTripToTheService()
{
    // The call goes over the program's session-bus connection, not m_serviceBus, so its reply
    // comes after any Notify the program sent earlier on that same connection.
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("GetCapabilities"));
    QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(call, kAnswerWaitMs));
    QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
    // False when no reply comes within kAnswerWaitMs or the reply is an error, e.g. when no one
    // owns the name.
    return finished.wait(kAnswerWaitMs) && !watcher.isError();
}

// Alpha (half share) and Beta (whole) with stored figures, and the refresh that the set-up starts read to its end.
// Alpha's pay period grows from 100 to 125, Beta's from 10 to `betaPeriod`; today 400 and 53 make $253.00.
void RefreshWithSales(MainWindowFixture& f, const QString& alphaPeriod, const QString& betaPeriod)
{
    // Only the two pay-period arguments vary between tests; the day figures and the time are fixed
    // here.
    f.completeAccountPage(alphaPeriod, QStringLiteral("$400.00"), QStringLiteral("9:00"));
    f.completeAccountPage(betaPeriod, QStringLiteral("$53.00"), QStringLiteral("9:00"));
}

void AddAlphaAndBeta(MainWindowFixture& f)
{
    // The program name is expected both as the pop-up's summary and app name, and as the prefix of
    // the balloon text.
    f.brand.setProgramName(QStringLiteral("Acme Sales"));
    f.addAccount(QStringLiteral("Alpha"), 50, 0, 100);
    f.addAccount(QStringLiteral("Beta"), 100, 0, 10);
}

} // namespace

class DesktopNotifications : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void textTellsEachAccountsGrowthAndTheDaysTotal_data();
    void textTellsEachAccountsGrowthAndTheDaysTotal();
    void saleShowsOnePopUpPerRefreshThroughTheService_data();
    void saleShowsOnePopUpPerRefreshThroughTheService();
    void noPopUpWhenSwitchedOffNothingGrewOrTheWindowIsActive_data();
    void noPopUpWhenSwitchedOffNothingGrewOrTheWindowIsActive();
    void withoutTheServiceTheTrayEntrysBalloonShowsIt_data();
    void withoutTheServiceTheTrayEntrysBalloonShowsIt();

private:
    // The test's own connection to the session bus, opened in initTestCase. It starts from an
    // empty name, and keeps the service a separate bus peer from the program's sessionBus()
    // connection.
    QDBusConnection m_serviceBus{QString()};
    // Exported once on m_serviceBus. Only the well-known name is claimed and released per test.
    NotificationService m_service;
};

void DesktopNotifications::initTestCase()
{
    UseTemporaryDataFolder();
    // Needs a session bus already running; the failure message names the script that provides a
    // private one.
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run inside private-session.sh");
    // A second, named connection, so the bus sees the service as a different peer from the
    // program.
    m_serviceBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("notification-service"));
    QVERIFY(m_serviceBus.isConnected());
    QVERIFY(m_serviceBus.registerObject(kPath, &m_service, QDBusConnection::ExportAllSlots));
}

void DesktopNotifications::init()
{
    // Drops the previous row's records before the name is claimed again.
    m_service.shown.clear();
    // Claimed for each test and released in cleanup(), so a test that drops the name early does
    // not affect the next one.
    QVERIFY(m_serviceBus.registerService(kService));
}

void DesktopNotifications::cleanup()
{
    // Also runs when the test already released the name; the result is not checked.
    m_serviceBus.unregisterService(kService);
}

void DesktopNotifications::textTellsEachAccountsGrowthAndTheDaysTotal_data()
{
    QTest::addColumn<QList<QString>>("nicks");
    QTest::addColumn<QList<double>>("growths");
    QTest::addColumn<double>("today");
    QTest::addColumn<QString>("text");
    // Each nickname pairs with the growth at the same index. Amounts show in dollars with two
    // decimals and comma thousands, e.g. 1234.567 gives $1,234.57.
    QTest::newRow("one account") << QList<QString>{"Alpha"} << QList<double>{12.5} << 253.0
                                 << "+$12.50 on Alpha. Today: $253.00";
    QTest::newRow("two accounts") << QList<QString>{"Alpha", "Beta"} << QList<double>{12.5, 3} << 253.0
                                  << "+$12.50 on Alpha, +$3.00 on Beta. Today: $253.00";
    QTest::newRow("thousands") << QList<QString>{"Big"} << QList<double>{1234.567} << 9876.5
                               << "+$1,234.57 on Big. Today: $9,876.50";
}

void DesktopNotifications::textTellsEachAccountsGrowthAndTheDaysTotal()
{
    QFETCH(QList<QString>, nicks);
    QFETCH(QList<double>, growths);
    QFETCH(double, today);
    QFETCH(QString, text);
    std::vector<std::pair<QString, double>> sales;
    // nicks and growths must have the same length in each row, since growths is indexed by nicks'
    // positions.
    for (qsizetype i = 0; i < nicks.size(); ++i) {
        sales.emplace_back(nicks[i], growths[i]);
    }
    // Checks the text alone, with no bus or window involved.
    QCOMPARE(SalePopup::Text(sales, today), text);
}

void DesktopNotifications::saleShowsOnePopUpPerRefreshThroughTheService_data()
{
    QTest::addColumn<QString>("betaPeriod");
    QTest::addColumn<QString>("text");
    // Alpha always grows from 100 to 125, which is +$12.50 at its half share. With Beta at $10.00
    // it has not grown and is left out; at $13.00 it grew $3.00 and is listed after Alpha.
    QTest::newRow("one account grew") << "$10.00"
                                      << "+$12.50 on Alpha. Today: $253.00";
    QTest::newRow("two accounts grew") << "$13.00"
                                       << "+$12.50 on Alpha, +$3.00 on Beta. Today: $253.00";
}

void DesktopNotifications::saleShowsOnePopUpPerRefreshThroughTheService()
{
    QFETCH(QString, betaPeriod);
    QFETCH(QString, text);
    MainWindowFixture f;
    AddAlphaAndBeta(f);
    frmMain& window = f.window();
    window.Load();
    // Connected before the refresh, so the answer cannot be missed.
    QSignalSpy answered(&f.program->desktop().notifier(), &FreedesktopNotifier::answered);

    RefreshWithSales(f, QStringLiteral("$125.00"), betaPeriod);
    // The answer's first argument is true here, with the service registered, and false in the tray
    // test, where no one owns the name.
    QVERIFY(answered.wait(kAnswerWaitMs));
    QCOMPARE(answered.first().first().toBool(), true);
    // Exactly one Notify per refresh, even when both accounts grew.
    QCOMPARE(m_service.shown.size(), 1);
    const NotificationService::Shown shown = m_service.shown.first();
    QCOMPARE(shown.summary, QStringLiteral("Acme Sales"));
    QCOMPARE(shown.appName, QStringLiteral("Acme Sales"));
    QCOMPARE(shown.body, text);
    // The program's icon goes with it, as whole rows of pixels.
    QVERIFY(!shown.iconSize.isEmpty());
    QVERIFY(shown.iconWhole);
    // The service took it, so no tray balloon is shown as well.
    QVERIFY(f.tray.messages().isEmpty());
}

void DesktopNotifications::noPopUpWhenSwitchedOffNothingGrewOrTheWindowIsActive_data()
{
    QTest::addColumn<bool>("switchedOn");
    QTest::addColumn<QString>("alphaPeriod");
    QTest::addColumn<bool>("windowActive");
    // Each row keeps exactly one reason for silence: notifications off, Alpha unchanged at 100,
    // Alpha dropped to 40 (a new period rather than a sale), or the window active. Beta stays at
    // 10 in every row.
    QTest::newRow("switched off") << false << "$125.00" << false;
    QTest::newRow("nothing grew") << true << "$100.00" << false;
    QTest::newRow("smaller: a new pay period") << true << "$40.00" << false;
    QTest::newRow("window active") << true << "$125.00" << true;
}

void DesktopNotifications::noPopUpWhenSwitchedOffNothingGrewOrTheWindowIsActive()
{
    QFETCH(bool, switchedOn);
    QFETCH(QString, alphaPeriod);
    QFETCH(bool, windowActive);
    MainWindowFixture f;
    AddAlphaAndBeta(f);
    f.project.setShowDesktopNotifications(switchedOn);
    frmMain& window = f.window();
    window.Load();
    if (windowActive) {
        window.show();
        window.activateWindow();
        // Activation happens asynchronously, so QTRY waits for it.
        QTRY_VERIFY(window.isActiveWindow());
    }
    // The menu's check mark follows the project setting before any refresh.
    QCOMPARE(window.menus().mnuShowNotifications->isChecked(), switchedOn);

    RefreshWithSales(f, alphaPeriod, QStringLiteral("$10.00"));
    // There is no answer to wait for here. Posted work is drained first and then the bus round
    // trip is made, so any Notify would have arrived before shown is checked.
    QVERIFY(PostedWorkDone());
    QVERIFY(RoundTripToTheService());
    QVERIFY(m_service.shown.isEmpty());
    QVERIFY(f.tray.messages().isEmpty());
}

void DesktopNotifications::withoutTheServiceTheTrayEntrysBalloonShowsIt_data()
{
    QTest::addColumn<bool>("trayAvailable");
    QTest::newRow("in the tray") << true;
    QTest::newRow("no tray: on the task bar") << false;
}

void DesktopNotifications::withoutTheServiceTheTrayEntrysBalloonShowsIt()
{
    QFETCH(bool, trayAvailable);
    // Releases the name claimed in init(), so no service answers and the program falls back to the
    // tray entry.
    m_serviceBus.unregisterService(kService);
    // The argument decides whether a tray is available; without one, minimising leaves the window
    // on the task bar.
    MainWindowFixture f(trayAvailable);
    AddAlphaAndBeta(f);
    frmMain& window = f.window();
    window.Load();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.showMinimized();
    // In the tray the window is hidden; without a tray it is only minimised.
    QTRY_VERIFY(window.inTray() == trayAvailable && (trayAvailable ? !window.isVisible() : window.isMinimized()));
    QSignalSpy answered(&f.program->desktop().notifier(), &FreedesktopNotifier::answered);

    RefreshWithSales(f, QStringLiteral("$125.00"), QStringLiteral("$13.00"));
    QVERIFY(answered.wait(kAnswerWaitMs));
    // False: no service answered, which is what sends the text to the balloon instead.
    QCOMPARE(answered.first().first().toBool(), false);
    const QString balloon = QStringLiteral("Acme Sales: +$12.50 on Alpha, +$3.00 on Beta. Today: $253.00");
    // The balloon joins the program name and the pop-up text with ": ". Without a tray no balloon
    // is recorded at all.
    QCOMPARE(f.tray.messages(), trayAvailable ? QStringList{balloon} : QStringList());
    // Still showing once the refresh has renewed the entry for the sale.
    QCOMPARE(f.tray.balloon(), trayAvailable ? balloon : QString());
}

QTEST_MAIN(DesktopNotifications)
#include "tst_desktop_notifications.moc"
