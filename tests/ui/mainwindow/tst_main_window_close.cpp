#include "MainWindowFixture.h"
#include "monitor/RefreshCycle.h"

#include <QAction>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

class MainWindowClose : public QObject {
    Q_OBJECT

private slots:
    void windowCarriesTheBrandTitle();
    void closingRunsTheSaveHookOnce_data();
    void closingRunsTheSaveHookOnce();
    void closeEndsTheProgramWhereverTheWindowIs_data();
    void closeEndsTheProgramWhereverTheWindowIs();
    void refreshCycleStopsBeforeTheSave();
};

void MainWindowClose::windowCarriesTheBrandTitle()
{
    // Set up with the shipped brand, before the fixture puts its own in place.
    MainWindowFixture f;
    QCOMPARE(f.window().windowTitle(), QStringLiteral("Tallivox - v 1.0.3 - From the Tallivox project"));
}

void MainWindowClose::closingRunsTheSaveHookOnce_data()
{
    QTest::addColumn<bool>("throughExit");
    QTest::newRow("close box") << false;
    QTest::newRow("File > Exit") << true;
}

void MainWindowClose::closingRunsTheSaveHookOnce()
{
    QFETCH(bool, throughExit);
    MainWindowFixture f;
    frmMain& window = f.window();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy closing(&window, &frmMain::closing);

    auto* exit = window.findChild<QAction*>(QStringLiteral("mnuExit"));
    QVERIFY(exit);
    QCOMPARE(exit->text(), QStringLiteral("E&xit"));
    QCOMPARE(exit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
    if (throughExit) {
        exit->trigger();
    } else {
        QVERIFY(window.close());
    }
    QVERIFY(!window.isVisible());
    window.close(); // a second request, as the session ending after a close would give
    QCOMPARE(closing.count(), 1);
}

void MainWindowClose::closeEndsTheProgramWhereverTheWindowIs_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("shown") << QStringLiteral("shown");
    QTest::newRow("in the tray") << QStringLiteral("tray");
    QTest::newRow("restored from the tray") << QStringLiteral("restored");
    QTest::newRow("minimised without a tray") << QStringLiteral("minimised");
}

// The close arrives from the running event loop, as a signal or the session ending gives it; the loop must end
// although a hidden window never counts as the last one closed.
void MainWindowClose::closeEndsTheProgramWhereverTheWindowIs()
{
    QFETCH(QString, where);
    MainWindowFixture f(where != QLatin1String("minimised"));
    frmMain& window = f.window();
    window.Load();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (where != QLatin1String("shown")) {
        window.showMinimized();
        QTRY_VERIFY_WITH_TIMEOUT(window.isMinimized(), 5000);
    }
    if (where == QLatin1String("tray") || where == QLatin1String("restored")) {
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 5000);
        QVERIFY(window.inTray());
    }
    if (where == QLatin1String("restored")) {
        f.tray.release();
        QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), 5000);
    }
    QSignalSpy closing(&window, &frmMain::closing);
    QTimer::singleShot(0, &window, &QWidget::close);
    // Should the loop not end, the watchdog ends it with another code.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, this, [] { QCoreApplication::exit(3); });
    watchdog.start(10000);
    QCOMPARE(QApplication::exec(), 0);
    QCOMPARE(closing.count(), 1);
}

void MainWindowClose::refreshCycleStopsBeforeTheSave()
{
    MainWindowFixture f;
    f.addAccount(QStringLiteral("alpha"));
    frmMain& window = f.window();
    window.Load();
    const int navigations = f.wbStats.navigations().size();
    bool cycleStoppedAtSave = false;
    connect(&window, &frmMain::closing, this, [&] { cycleStoppedAtSave = window.cycle().stopped(); });
    window.close();
    QVERIFY(cycleStoppedAtSave);
    // Neither the page under way nor the minute tick moves the cycle any more.
    f.completeAccountPage(QStringLiteral("$1.00"), QStringLiteral("$1.00"), QStringLiteral("10:00"));
    f.clock.advanceMinutes(f.project.CheckInterval() + 1);
    QCOMPARE(f.wbStats.navigations().size(), navigations);
    QCOMPARE(window.cycle().AccountPosition(), 1);
}

QTEST_MAIN(MainWindowClose)
#include "tst_main_window_close.moc"
