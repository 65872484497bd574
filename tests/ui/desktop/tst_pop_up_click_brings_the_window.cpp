// A click on a pop-up brings the main window up from the notification area: the notification service's default
// action (a service of the test's own on a private session bus), or the tray entry's balloon where no service
// answers. On an X display of its own.

#include "EventBarrier.h"
#include "MainWindowFixture.h"

#include "ui/desktop/DesktopIntegration.h"
#include "ui/desktop/FreedesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QSignalSpy>
#include <QTest>

namespace {

constexpr int kAnswerWaitMs = 10000;
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// The part of the desktop's notification service that shows a pop-up and tells of a click on it.
class NotificationService final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QList<QStringList> actions;

public slots:
    uint Notify(const QString&, uint, const QString&, const QString&, const QString&, const QStringList& shownActions,
                const QVariantMap&, int)
    {
        actions << shownActions;
        // Numbered from 100, so that a click on someone else's pop-up (a lower number) is easy to make.
        return uint(99 + actions.size());
    }
    QStringList GetCapabilities() { return {QStringLiteral("body"), QStringLiteral("actions")}; }
};

// Every signal the service sent before has reached the program once its answer to this call has.
bool RoundTripToTheService()
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("GetCapabilities"));
    QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(call, kAnswerWaitMs));
    QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
    return finished.wait(kAnswerWaitMs) && !watcher.isError();
}

// The window minimised into the notification area, and a refresh that saw a sale: its pop-up goes out.
void SaleWhileInTheTray(MainWindowFixture& f)
{
    f.addAccount(QStringLiteral("Alpha"), 100, 0, 100);
    frmMain& window = f.window();
    window.Load();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.showMinimized();
    QTRY_VERIFY(window.inTray() && !window.isVisible());
    f.completeAccountPage(QStringLiteral("$125.00"), QStringLiteral("$40.00"), QStringLiteral("9:00"));
}

} // namespace

class PopUpClick : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { m_serviceBus.unregisterService(kService); }
    void theServicesDefaultActionBringsTheWindowUp();
    void theBalloonsClickBringsTheWindowUp();

private:
    void click(uint id, const QString& action);

    QDBusConnection m_serviceBus{QString()};
    NotificationService m_service;
};

void PopUpClick::initTestCase()
{
    UseTemporaryDataFolder();
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run inside private-session.sh");
    m_serviceBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("notification-service"));
    QVERIFY(m_serviceBus.isConnected());
    QVERIFY(m_serviceBus.registerObject(kPath, &m_service, QDBusConnection::ExportAllSlots));
}

void PopUpClick::click(uint id, const QString& action)
{
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kService, QStringLiteral("ActionInvoked"));
    signal << id << action;
    QVERIFY(m_serviceBus.send(signal));
}

void PopUpClick::theServicesDefaultActionBringsTheWindowUp()
{
    QVERIFY(m_serviceBus.registerService(kService));
    MainWindowFixture f;
    QSignalSpy answered(&f.program->desktop().notifier(), &FreedesktopNotifier::answered);
    SaleWhileInTheTray(f);
    QVERIFY(answered.wait(kAnswerWaitMs));
    QCOMPARE(answered.first().first().toBool(), true);
    QCOMPARE(m_service.actions.size(), 1);
    // The default action is what a click on the pop-up's body runs.
    QVERIFY(m_service.actions.first().contains(QStringLiteral("default")));
    frmMain& window = f.window();

    // Another program's pop-up clicked, and another action of ours: the window stays where it is.
    click(99, QStringLiteral("default"));
    click(100, QStringLiteral("other"));
    QVERIFY(RoundTripToTheService());
    QVERIFY(PostedWorkDone());
    QVERIFY(window.inTray());
    QVERIFY(!window.isVisible());

    click(100, QStringLiteral("default"));
    QTRY_VERIFY(window.isVisible() && !window.inTray());
    QVERIFY(!window.isMinimized());
    QVERIFY(f.tray.messages().isEmpty());
}

void PopUpClick::theBalloonsClickBringsTheWindowUp()
{
    MainWindowFixture f;
    QSignalSpy answered(&f.program->desktop().notifier(), &FreedesktopNotifier::answered);
    SaleWhileInTheTray(f);
    QVERIFY(answered.wait(kAnswerWaitMs));
    QCOMPARE(answered.first().first().toBool(), false);
    QCOMPARE(f.tray.messages().size(), 1);
    frmMain& window = f.window();
    QVERIFY(!window.isVisible());

    f.tray.clickBalloon();
    QTRY_VERIFY(window.isVisible() && !window.inTray());
    QVERIFY(!window.isMinimized());
}

QTEST_MAIN(PopUpClick)
#include "tst_pop_up_click_brings_the_window.moc"
