// The update check and the feedback dialog as the main window reaches them: the check at set-up, the two menu
// entries, and Yes to an update, which opens its page and closes the window.

#include "DialogWatch.h"
#include "FixtureDocument.h"
#include "MainWindowFixture.h"

#include "maker/UpdateCheck.h"
#include "monitor/RefreshCycle.h"
#include "ui/dialogs/frmSuggest.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// The one address every test here expects the update browser to be sent to, built from the build's
// update host; navigations are compared to it whole.
const QString kQuery = QStringLiteral("https://%1/tallivox/updates/1-0-3.asp").arg(QLatin1String(kMakerUpdateHost));

} // namespace

// Stands in for the desktop's web browser: records the pages the program asks it to open.
class PageOpener : public QObject {
    Q_OBJECT

public:
    // Each address handed over, in the order the program asked.
    QList<QUrl> opened;

public slots:
    // Found by name: the slot name "open" given to QDesktopServices::setUrlHandler must match it,
    // and the URL arrives as its one argument.
    void open(const QUrl& url) { opened << url; }
};

// Drives the update check and the feedback entry through a fresh window per test, reading the
// update browser's recorded navigations.
class MainWindowUpdateAndFeedback : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void theSetUpAsksForAnUpdateByTheDayRule_data();
    void theSetUpAsksForAnUpdateByTheDayRule();
    void theSetUpAsksOnceTheFirstSignInHasLeft_data();
    void theSetUpAsksOnceTheFirstSignInHasLeft();
    void checkForSoftwareUpdateAsks();
    void theSuggestionBoxOpensWithTheEmailBoxFocused();
    void yesOpensTheUpdatePageAndClosesTheWindow_data();
    void yesOpensTheUpdatePageAndClosesTheWindow();
};

void MainWindowUpdateAndFeedback::initTestCase()
{
    UseTemporaryDataFolder();
    // QSKIP in initTestCase skips every test of the class, so a build whose host constant is empty
    // runs none of them.
    if (*kMakerUpdateHost == '\0') {
        QSKIP("this build has no update host");
    }
}

void MainWindowUpdateAndFeedback::theSetUpAsksForAnUpdateByTheDayRule_data()
{
    QTest::addColumn<bool>("autoUpdate");
    QTest::addColumn<int>("daysSinceLastCheck");
    QTest::addColumn<bool>("asks");
    // A negative day count leaves the last check unset, as for a program that has never checked.
    QTest::newRow("first start") << true << -1 << true;
    // A check one day back is enough to keep the set-up from asking.
    QTest::newRow("checked yesterday") << true << 1 << false;
    // With AutoUpdate off, the set-up asks nothing even though no check was ever made.
    QTest::newRow("AutoUpdate off") << false << -1 << false;
}

void MainWindowUpdateAndFeedback::theSetUpAsksForAnUpdateByTheDayRule()
{
    QFETCH(bool, autoUpdate);
    QFETCH(int, daysSinceLastCheck);
    QFETCH(bool, asks);
    MainWindowFixture f;
    f.project.setAutoUpdate(autoUpdate);
    if (daysSinceLastCheck >= 0) {
        // The stored check is placed that many days before the fixture clock's now.
        f.project.setLastUpdateCheck(f.clock.now().addDays(-daysSinceLastCheck));
    }
    f.window().Load();
    // Exactly one navigation to the query, or none at all.
    QCOMPARE(f.wbUpdate.navigations(), asks ? QStringList{kQuery} : QStringList());
    // The menu entry's tick mirrors the setting as loaded.
    QCOMPARE(f.window().menus().mnuAutoUpdate->isChecked(), autoUpdate);
}

void MainWindowUpdateAndFeedback::theSetUpAsksOnceTheFirstSignInHasLeft_data()
{
    QTest::addColumn<QStringList>("accounts");
    QTest::newRow("no accounts") << QStringList{};
    QTest::newRow("one account") << QStringList{"Alpha"};
    QTest::newRow("three accounts") << QStringList{"Alpha", "Beta", "Gamma"};
}

void MainWindowUpdateAndFeedback::theSetUpAsksOnceTheFirstSignInHasLeft()
{
    QFETCH(QStringList, accounts);
    MainWindowFixture f;
    f.project.setAutoUpdate(true);
    for (const QString& nick : accounts) {
        f.addAccount(nick);
    }
    // The requests of the two browsers as the first sign-in's request has left: the query right behind it.
    QList<qsizetype> atFirstSignIn;
    // Only the first signInStarted records, so later sign-ins in this or later refreshes cannot
    // overwrite it. The window as context object ends the connection along with it.
    QObject::connect(&f.window().cycle(), &RefreshCycle::signInStarted, &f.window(), [&f, &atFirstSignIn](int) {
        if (atFirstSignIn.isEmpty()) {
            atFirstSignIn = {f.wbStats.navigations().size(), f.wbUpdate.navigations().size()};
        }
    });
    f.window().Load();
    QCOMPARE(f.wbUpdate.navigations(), QStringList{kQuery});
    // Only one stats request goes out: the cycle signs in to the next account only after the
    // current page completes.
    QCOMPARE(f.wbStats.navigations().size(), accounts.isEmpty() ? 0 : 1);
    QCOMPARE(f.window().cycle().refreshing(), !accounts.isEmpty());

    // Neither the rest of this refresh nor later ones ask again.
    for (int i = 0; i < accounts.size(); ++i) {
        f.completeAccountPage(QStringLiteral("$10.00"), QStringLiteral("$1.00"), QStringLiteral("14:05:33 PST"));
    }
    QVERIFY(!f.window().cycle().refreshing());
    // A second refresh started by hand; its first page is answered only when there is an account
    // to ask for.
    f.window().cycle().StartRefresh();
    if (!accounts.isEmpty()) {
        f.completeAccountPage(QStringLiteral("$10.00"), QStringLiteral("$1.00"), QStringLiteral("14:06:33 PST"));
    }
    QCOMPARE(f.wbUpdate.navigations(), QStringList{kQuery});
    // With accounts, the first sign-in finds one stats request and the query already sent. With
    // none, no sign-in starts and nothing is recorded.
    const QList<qsizetype> expected = accounts.isEmpty() ? QList<qsizetype>() : QList<qsizetype>{1, 1};
    QCOMPARE(atFirstSignIn, expected);
}

void MainWindowUpdateAndFeedback::checkForSoftwareUpdateAsks()
{
    MainWindowFixture f;
    // AutoUpdate off keeps the set-up silent, so the one navigation checked comes from the menu
    // entry alone.
    f.project.setAutoUpdate(false);
    f.window().Load();
    QAction* entry = f.window().menus().mnuUpdate;
    QCOMPARE(entry->text(), QStringLiteral("Check for Software Update"));
    QCOMPARE(entry->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_U));
    entry->trigger();
    QCOMPARE(f.wbUpdate.navigations(), QStringList{kQuery});
    QVERIFY(f.window().updateCheck().UpdateAsked());
}

void MainWindowUpdateAndFeedback::theSuggestionBoxOpensWithTheEmailBoxFocused()
{
    MainWindowFixture f;
    f.window().Load();
    f.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window()));
    QAction* entry = f.window().menus().mnuSuggest;
    QCOMPARE(entry->text(), QStringLiteral("Bug Report/Suggestion Box"));
    QCOMPARE(entry->shortcut(), QKeySequence(Qt::Key_F2));

    QString shown;
    bool emailFocused = false;
    bool windowModal = false;
    // Runs when a frmSuggest opens. Everything is read while the dialog is still up, and Escape
    // then closes it.
    DialogWatch watch(DialogWatch::ofType<frmSuggest>(), [&](QWidget* opened) {
        auto* dialog = static_cast<frmSuggest*>(opened);
        shown = dialog->windowTitle();
        windowModal = dialog->windowModality() == Qt::WindowModal;
        // The widget that has the focus whenever the dialog is the active window.
        emailFocused = dialog->focusWidget() == dialog->txtEmail();
        QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
    });
    entry->trigger(); // returns at once: the dialog runs no event loop of its own
    QVERIFY(watch.wait());
    QVERIFY(windowModal);
    QCOMPARE(shown, QStringLiteral("Bug Report/Suggestion Box"));
    QVERIFY(emailFocused);
    // Escape closes only the dialog; the main window stays.
    QVERIFY(f.window().isVisible());
}

void MainWindowUpdateAndFeedback::yesOpensTheUpdatePageAndClosesTheWindow_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void MainWindowUpdateAndFeedback::yesOpensTheUpdatePageAndClosesTheWindow()
{
    QFETCH(bool, yes);
    PageOpener opener;
    // Routes every https address QDesktopServices is asked to open to the PageOpener instead of a
    // browser. The handler is process-wide, so it is removed at the end.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &opener, "open");
    MainWindowFixture f;
    f.window().Load();
    f.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window()));
    // Counts frmMain::closing so the Yes case can be seen to close the window once.
    QSignalSpy closing(&f.window(), &frmMain::closing);
    // The answer is set before the update page arrives, because the prompt comes up as the page
    // completes.
    f.prompts.answerNextMessage(yes ? Prompts::Answer::Yes : Prompts::Answer::No);

    // The answer page of a newer version, at the address asked.
    FixtureDocument answer(kQuery, QStringLiteral("<p>Version 1.1 is out</p>"));
    // Completing the update browser with this page is what raises the "Update Software?" prompt.
    f.wbUpdate.complete(answer);

    // There is only one message, whichever the answer.
    QCOMPARE(f.prompts.messages().size(), 1);
    QCOMPARE(f.prompts.messages().constFirst().title, QStringLiteral("Update Software?"));
    // Yes hands the query address itself to the desktop; No opens nothing.
    QCOMPARE(opener.opened, yes ? QList<QUrl>{QUrl(kQuery)} : QList<QUrl>());
    // The close is the one Exit makes, which saves the project.
    QCOMPARE(closing.count(), yes ? 1 : 0);
    // Yes leaves the window hidden; No keeps it visible.
    QCOMPARE(f.window().isVisible(), !yes);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

QTEST_MAIN(MainWindowUpdateAndFeedback)
#include "tst_main_window_update_and_feedback.moc"
