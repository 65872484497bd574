/*
 * Checks how the main window hides into the notification area and comes back out of it. Most tests
 * use the fixture's recording tray, which logs each add and remove with its picture and tip. A
 * test builds a MainWindowFixture, loads the window, minimises it through ShowAndMinimise and,
 * where it matters, feeds an account page through completeAccountPage. It then compares the
 * recorded calls with SameCalls and prints them through Describe on a mismatch. clearCalls between
 * stages keeps each comparison to the calls of one step. Two tests work outside the fixture: one
 * drives QtTrayIcon's QSystemTrayIcon child directly, and one builds a Program on the offscreen
 * desktop, which has no tray.
 */
#include "EventBarrier.h"
#include "MainWindowFixture.h"

#include "ui/desktop/QtTrayIcon.h"

#include <QAction>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>

namespace {

using Call = RecordingTrayIcon::Call;
using Picture = TrayIcon::Picture;

// Compares in order and only by kind, picture and tip. Lists of different length fail at once, so
// one extra or missing call fails even when the shared part matches.
bool SameCalls(const QList<Call>& actual, const QList<Call>& expected)
{
    if (actual.size() != expected.size()) {
        return false;
    }
    for (qsizetype i = 0; i < actual.size(); ++i) {
        if (actual[i].kind != expected[i].kind || actual[i].picture != expected[i].picture ||
            actual[i].tip != expected[i].tip) {
            return false;
        }
    }
    return true;
}

// Builds the failure text for QVERIFY2, one entry per call, for example add sales "tip"; remove
// normal "". Any kind other than Add prints as remove, and any picture other than Sales prints as
// normal.
QString Describe(const QList<Call>& calls)
{
    QStringList lines;
    for (const Call& call : calls) {
        lines << QStringLiteral("%1 %2 \"%3\"")
                     .arg(call.kind == Call::Kind::Add ? QStringLiteral("add") : QStringLiteral("remove"))
                     .arg(call.picture == Picture::Sales ? QStringLiteral("sales") : QStringLiteral("normal"))
                     .arg(call.tip);
    }
    return lines.join(QLatin1String("; "));
}

// Shows the set-up window and minimises it the way the user does.
void ShowAndMinimise(frmMain& window)
{
    // A window that is already visible is minimised as it stands; otherwise it is shown and
    // exposed first. A failed QVERIFY here returns only from this helper: the test is already
    // marked failed, but the caller carries on.
    if (!window.isVisible()) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    window.showMinimized();
}

} // namespace

class TrayIconTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void minimisingHidesIntoTheTrayWithTheDaysTotal_data();
    void minimisingHidesIntoTheTrayWithTheDaysTotal();
    void minimisingGoesToTheTrayWithMinimizeToTrayUnticked_data();
    void minimisingGoesToTheTrayWithMinimizeToTrayUnticked();
    void tipIsCutAt63Characters();
    void releaseRestoresTheWindowAndRemovesTheEntry();
    void saleWhileHiddenSwapsInTheSalesIconUnderTheProductName();
    void restoreAfterTheSwapGivesTheNormalIconBack();
    void saleWhileShownChangesNoIcon();
    void saleInTheTrayWithoutANotificationServiceShowsABalloon();
    void withoutATrayMinimisingKeepsATaskBarWindowThatShowsTheSale();
    void desktopTrayRestoresOnLeftOrRightReleaseOnly_data();
    void desktopTrayRestoresOnLeftOrRightReleaseOnly();
    void offscreenDesktopHasNoTray();
};

void TrayIconTest::initTestCase()
{
    // Pins the default locale so that money in the tips and messages reads as $1,250.00 on any
    // machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    UseTemporaryDataFolder();
}

void TrayIconTest::minimisingHidesIntoTheTrayWithTheDaysTotal_data()
{
    QTest::addColumn<int>("accountsRead");
    QTest::addColumn<QString>("tip");
    // Row 0 minimises before any page is read. Row 1 minimises after only account One has read its
    // page, so the tip shows a part-way total.
    QTest::newRow("before the first reading") << 0 << "Acme Sales - Total Daily Sales: $0.00";
    // The expected $1,250.00 is half of the $2,500.00 page figure, which matches the 50 given for
    // account One.
    QTest::newRow("in the middle of a refresh") << 1 << "Acme Sales - Total Daily Sales: $1,250.00";
}

void TrayIconTest::minimisingHidesIntoTheTrayWithTheDaysTotal()
{
    QFETCH(int, accountsRead);
    QFETCH(QString, tip);
    MainWindowFixture f;
    f.brand.setProgramName(QStringLiteral("Acme Sales"));
    f.addAccount(QStringLiteral("One"), 50, 0, 0);
    f.addAccount(QStringLiteral("Two"), 100, 0, 0);
    frmMain& window = f.window();
    window.Load();
    // Only one page is completed, which leaves account Two unread, as it would be in the middle of
    // a refresh.
    if (accountsRead > 0) {
        f.completeAccountPage(QStringLiteral("$0.00"), QStringLiteral("$2,500.00"), QStringLiteral("9:00"));
    }
    ShowAndMinimise(window);

    // Exactly one add is expected, under the normal picture, with the program name joined to the
    // day's total.
    QVERIFY2(SameCalls(f.tray.calls(), {{Call::Kind::Add, Picture::Normal, tip}}),
             qPrintable(Describe(f.tray.calls())));
    // The hide comes a moment after the minimise, so it is polled; the state checks after it hold
    // at once.
    QTRY_VERIFY(!window.isVisible());
    QVERIFY(window.isMinimized());
    QVERIFY(window.inTray());
}

void TrayIconTest::minimisingGoesToTheTrayWithMinimizeToTrayUnticked_data()
{
    QTest::addColumn<bool>("fromTheMenu");
    QTest::newRow("unticked in the stored settings") << false;
    QTest::newRow("unticked from the menu") << true;
}

void TrayIconTest::minimisingGoesToTheTrayWithMinimizeToTrayUnticked()
{
    QFETCH(bool, fromTheMenu);
    MainWindowFixture f;
    // The first row starts unticked in the stored settings. The second row starts ticked so that
    // the menu's trigger unticks it. Both rows then reach the same unticked state, which is
    // checked below.
    f.project.setMinimizeToTray(fromTheMenu);
    frmMain& window = f.window();
    window.Load();
    if (fromTheMenu) {
        window.menus().mnuMinimizeTray->trigger();
    }
    QVERIFY(!f.project.MinimizeToTray());
    QVERIFY(!window.menus().mnuMinimizeTray->isChecked());
    ShowAndMinimise(window);

    // Even with the setting unticked, minimising adds the entry. The tip carries the default
    // program name because none was set.
    QVERIFY2(SameCalls(f.tray.calls(), {{Call::Kind::Add, Picture::Normal, "Tallivox - Total Daily Sales: $0.00"}}),
             qPrintable(Describe(f.tray.calls())));
    QTRY_VERIFY(!window.isVisible());
    QVERIFY(window.inTray());
}

void TrayIconTest::tipIsCutAt63Characters()
{
    MainWindowFixture f;
    // This name is 49 characters, and the suffix " - Total Daily Sales: $0.00" adds 27 more, 76 in
    // all. The 63-character cut therefore ends right after "Daily".
    f.brand.setProgramName(QStringLiteral("The Extremely Long Affiliate Sales Monitor Deluxe"));
    frmMain& window = f.window();
    window.Load();
    ShowAndMinimise(window);
    QCOMPARE(f.tray.calls().size(), 1);
    const QString tip = f.tray.calls().first().tip;
    QCOMPARE(tip.size(), 63);
    QCOMPARE(tip,
             QStringLiteral("The Extremely Long Affiliate Sales Monitor Deluxe - Total Daily Sales: $0.00").left(63));
}

void TrayIconTest::releaseRestoresTheWindowAndRemovesTheEntry()
{
    MainWindowFixture f;
    frmMain& window = f.window();
    window.Load();
    ShowAndMinimise(window);
    QTRY_VERIFY(!window.isVisible());
    // Drops the add made by minimising, so the check below sees only what the release caused.
    f.tray.clearCalls();

    f.tray.release();
    QVERIFY2(SameCalls(f.tray.calls(), {{Call::Kind::Remove, Picture::Normal, {}}}),
             qPrintable(Describe(f.tray.calls())));
    // After the remove, no picture is shown in the tray.
    QVERIFY(!f.tray.shownPicture());
    QVERIFY(window.isVisible());
    QVERIFY(!window.isMinimized());
    QVERIFY(!window.inTray());
    // A release that arrives once the window is back does nothing.
    f.tray.release();
    // Still the single remove: the second release recorded nothing.
    QCOMPARE(f.tray.calls().size(), 1);
}

void TrayIconTest::saleWhileHiddenSwapsInTheSalesIconUnderTheProductName()
{
    MainWindowFixture f;
    f.brand.setProgramName(QStringLiteral("Acme Sales"));
    f.addAccount(QStringLiteral("One"), 100, 0, 100);
    f.addAccount(QStringLiteral("Two"), 100, 0, 100);
    frmMain& window = f.window();
    window.Load();
    ShowAndMinimise(window);
    QTRY_VERIFY(!window.isVisible());
    f.tray.clearCalls();

    // The first account shows a new sale: the entry comes back under the sales icon with the product's own name.
    f.completeAccountPage(QStringLiteral("$150.00"), QStringLiteral("$50.00"), QStringLiteral("9:00"));
    // The entry is taken away under its old picture and added back under Sales. The $50.00 is
    // account One's figure, since account Two is still unread.
    QVERIFY2(SameCalls(f.tray.calls(), {{Call::Kind::Remove, Picture::Normal, {}},
                                        {Call::Kind::Add, Picture::Sales, "Tallivox - Total Daily Sales: $50.00"}}),
             qPrintable(Describe(f.tray.calls())));
    QCOMPARE(window.shownPicture(), Picture::Sales);
    // A default-constructed QIcon's key differs, so after the swap the window carries a real icon
    // rather than an empty one.
    QVERIFY(window.windowIcon().cacheKey() != QIcon().cacheKey());

    // Every further account read while the sale is seen renews the entry with the running total.
    f.tray.clearCalls();
    f.completeAccountPage(QStringLiteral("$100.00"), QStringLiteral("$25.00"), QStringLiteral("9:00"));
    // This time the remove names Sales, the picture the entry had. $75.00 is the earlier $50.00
    // plus account Two's $25.00.
    QVERIFY2(SameCalls(f.tray.calls(), {{Call::Kind::Remove, Picture::Sales, {}},
                                        {Call::Kind::Add, Picture::Sales, "Tallivox - Total Daily Sales: $75.00"}}),
             qPrintable(Describe(f.tray.calls())));
    QCOMPARE(f.tray.shownPicture(), Picture::Sales);
}

void TrayIconTest::restoreAfterTheSwapGivesTheNormalIconBack()
{
    MainWindowFixture f;
    f.addAccount(QStringLiteral("One"), 100, 0, 100);
    frmMain& window = f.window();
    window.Load();
    // Kept so the test can show that the restore gives back this very icon and not merely some
    // other normal one.
    const qint64 normalIcon = window.windowIcon().cacheKey();
    ShowAndMinimise(window);
    QTRY_VERIFY(!window.isVisible());
    f.completeAccountPage(QStringLiteral("$150.00"), QStringLiteral("$50.00"), QStringLiteral("9:00"));
    QCOMPARE(f.tray.shownPicture(), Picture::Sales);
    QVERIFY(window.windowIcon().cacheKey() != normalIcon);
    f.tray.clearCalls();

    f.tray.release();
    QVERIFY2(SameCalls(f.tray.calls(), {{Call::Kind::Remove, Picture::Sales, {}}}),
             qPrintable(Describe(f.tray.calls())));
    QVERIFY(!f.tray.shownPicture());
    QCOMPARE(window.shownPicture(), Picture::Normal);
    QCOMPARE(window.windowIcon().cacheKey(), normalIcon);
    QVERIFY(window.isVisible());

    // Minimising again adds the entry under the normal icon.
    f.tray.clearCalls();
    // Called directly because the window is already visible, which is the only case
    // ShowAndMinimise would skip.
    window.showMinimized();
    QCOMPARE(f.tray.calls().size(), 1);
    QCOMPARE(f.tray.calls().first().picture, Picture::Normal);
}

void TrayIconTest::saleInTheTrayWithoutANotificationServiceShowsABalloon()
{
    // The tests' session bus goes nowhere: the pop-up falls back to the entry's balloon at once.
    MainWindowFixture f;
    f.brand.setProgramName(QStringLiteral("Acme Sales"));
    f.addAccount(QStringLiteral("One"), 100, 0, 100);
    frmMain& window = f.window();
    window.Load();
    ShowAndMinimise(window);
    QTRY_VERIFY(!window.isVisible());
    f.completeAccountPage(QStringLiteral("$150.00"), QStringLiteral("$50.00"), QStringLiteral("9:00"));
    // Lets the posted work run, so that the notification's fallback has taken place before the
    // messages are read.
    QVERIFY(PostedWorkDone());
    QCOMPARE(f.tray.messages(), QStringList{"Acme Sales: +$50.00 on One. Today: $50.00"});
    // The tray step renews the entry for the sale after the last account: the balloon must come after it, since
    // taking the entry away takes its balloon too.
    QCOMPARE(f.tray.balloon(), f.tray.messages().first());
    QCOMPARE(f.tray.shownPicture(), Picture::Sales);
}

void TrayIconTest::saleWhileShownChangesNoIcon()
{
    MainWindowFixture f;
    f.addAccount(QStringLiteral("One"), 100, 0, 100);
    frmMain& window = f.window();
    window.Load();
    // Shown and exposed but never minimised, so the window stays out of the tray for the whole
    // test.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const qint64 normalIcon = window.windowIcon().cacheKey();
    f.completeAccountPage(QStringLiteral("$150.00"), QStringLiteral("$50.00"), QStringLiteral("9:00"));
    // No tray calls at all: with the window on screen, a sale neither adds nor swaps an entry.
    QVERIFY(f.tray.calls().isEmpty());
    QCOMPARE(window.windowIcon().cacheKey(), normalIcon);
}

void TrayIconTest::withoutATrayMinimisingKeepsATaskBarWindowThatShowsTheSale()
{
    // Built with false; the checks below show there is then no tray for the window to hide into.
    MainWindowFixture f(false);
    f.addAccount(QStringLiteral("One"), 100, 0, 100);
    frmMain& window = f.window();
    window.Load();
    ShowAndMinimise(window);
    // The window hides into a tray a moment after the state change, if at all: that moment has passed.
    QVERIFY(PostedWorkDone());
    // Still visible and minimised: the window stayed on the task bar instead of hiding.
    QVERIFY(window.isVisible());
    QVERIFY(window.isMinimized());
    QVERIFY(f.tray.calls().isEmpty());
    // A sale while minimised on the task bar touches no tray either, but gives the window the sales icon, so that
    // the task bar shows it until the window is restored.
    const qint64 normalIcon = window.windowIcon().cacheKey();
    f.completeAccountPage(QStringLiteral("$150.00"), QStringLiteral("$50.00"), QStringLiteral("9:00"));
    QVERIFY(f.tray.calls().isEmpty());
    QCOMPARE(window.shownPicture(), Picture::Sales);
    QVERIFY(window.windowIcon().cacheKey() != normalIcon);

    // The restore comes back through the window system asynchronously, so the state is polled. The
    // normal icon must then be back while the tray stays untouched.
    window.showNormal();
    QTRY_VERIFY(!window.isMinimized());
    QCOMPARE(window.shownPicture(), Picture::Normal);
    QCOMPARE(window.windowIcon().cacheKey(), normalIcon);
    QVERIFY(f.tray.calls().isEmpty());
}

void TrayIconTest::desktopTrayRestoresOnLeftOrRightReleaseOnly_data()
{
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("restores");
    QTest::newRow("left button") << int(QSystemTrayIcon::Trigger) << true;
    QTest::newRow("right button, as the left") << int(QSystemTrayIcon::Context) << true;
    QTest::newRow("double click") << int(QSystemTrayIcon::DoubleClick) << false;
    QTest::newRow("middle button") << int(QSystemTrayIcon::MiddleClick) << false;
}

void TrayIconTest::desktopTrayRestoresOnLeftOrRightReleaseOnly()
{
    QFETCH(int, reason);
    QFETCH(bool, restores);
    // Every picture maps to a null icon, since the test needs only the click handling.
    QtTrayIcon tray([](TrayIcon::Picture) { return QIcon(); });
    QSignalSpy released(&tray, &TrayIcon::buttonReleased);
    // The platform tray icon is a child of the wrapper, so the test can emit its activation as a
    // host would.
    auto* icon = tray.findChild<QSystemTrayIcon*>();
    QVERIFY(icon);
    // As a StatusNotifierItem host reports a click: the release is handed on from the event loop, so that the
    // entry's removal never runs inside the entry's own event.
    emit icon->activated(QSystemTrayIcon::ActivationReason(reason));
    // Zero straight after the emit proves the release is handed on later rather than inside the
    // activation.
    QCOMPARE(released.count(), 0);
    QVERIFY(PostedWorkDone());
    // Left and right releases give one buttonReleased signal; double and middle clicks give none.
    QCOMPARE(released.count(), restores ? 1 : 0);
}

void TrayIconTest::offscreenDesktopHasNoTray()
{
    // The window's own notification area, on a desktop without one: minimising must not lose the window.
    QTemporaryDir data;
    // Starts from the fixture's setup but gives it a data folder of its own, with the trailing
    // slash the path is joined with.
    ProgramSetup setup = MainWindowFixture::Setup();
    setup.dataFolder = data.path() + QLatin1Char('/');
    ScriptedPrompts prompts;
    RecordingBrowser wbStats;
    RecordingBrowser wbUpdate;
    ManualClock clock;
    RecordingSaleSound sound;
    Program program(setup, ProgramSeams{&prompts, &wbStats, &wbUpdate, &clock, nullptr, &sound});
    frmMain& window = program.window();
    window.Load();
    // If the offscreen desktop did offer a tray, the checks below would test a different case, so
    // this precondition is checked first.
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    ShowAndMinimise(window);
    QVERIFY(PostedWorkDone());
    QVERIFY(window.isVisible());
    QVERIFY(window.isMinimized());
    // The window stays on the task bar, minimised and outside the tray, so it can still be
    // reached.
    QVERIFY(!window.inTray());
}

QTEST_MAIN(TrayIconTest)
#include "tst_tray_icon.moc"
