/*
 * Checks the main window's exact title text, and checks that closing the window by the close box
 * or by File > Exit emits closing exactly once, even when a second close request follows.
 */
#include "MainWindowFixture.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>

class MainWindowClose : public QObject {
    Q_OBJECT

private slots:
    void windowCarriesTheBrandTitle();
    void closingRunsTheSaveHookOnce_data();
    void closingRunsTheSaveHookOnce();
};

void MainWindowClose::windowCarriesTheBrandTitle()
{
    MainWindowFixture f;
    // Compared exactly, including the trailing "From " with nothing after it.
    QCOMPARE(f.window().windowTitle(), QStringLiteral("Tallivox - v 1.0.3 - From "));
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
    // Exit is reached by Ctrl+X.
    QCOMPARE(exit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
    if (throughExit) {
        exit->trigger();
    } else {
        QVERIFY(window.close());
    }
    QVERIFY(!window.isVisible());
    window.close(); // a second request, as the session ending after a close would give
    // A count of one shows that the second close() did not emit closing again.
    QCOMPARE(closing.count(), 1);
}

QTEST_MAIN(MainWindowClose)
#include "tst_main_window_close.moc"
