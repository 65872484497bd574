// The update check: the day rule at start, the manual check, and every kind of answer from the maker's update
// server, played by the local service under the maker's host name over https.

#include "CompletionRecorder.h"
#include "LocalMarketplace.h"
#include "Loopback.h"
#include "ManualClock.h"
#include "RecordingBrowser.h"
#include "ScriptedPrompts.h"

#include "maker/UpdateCheck.h"
#include "model/TallivoxProject.h"
#include "platform/Hosts.h"
#include "platform/web/DocumentBrowser.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// A build without an update host still tests the check, against the maker's web host.
const QString kUpdateHost = QLatin1String(*kMakerUpdateHost != '\0' ? kMakerUpdateHost : kMakerWebHost);
// The query path carries the program's own version, 1-0-3, and is always https.
const QString kQuery = QStringLiteral("https://%1/tallivox/updates/1-0-3.asp").arg(kUpdateHost);
const QDateTime kNow(QDate(2026, 12, 13), QTime(9, 0));
// Old enough that the start-up check asks. Tests compare against it to see whether the last check
// moved.
const QDateTime kLongAgo(QDate(2020, 5, 1), QTime(12, 0));

// One check against the service, with everything it touches.
struct Check {
    // Members are built in declaration order, so project, prompts, wbUpdate and clock exist before
    // check is built from them. Setting the last check to kLongAgo makes the start-up check ask.
    explicit Check(const QString& host = kUpdateHost) : check(project, prompts, wbUpdate, clock, host)
    {
        project.setLastUpdateCheck(kLongAgo);
    }

    // Waits until the browser has completed a document, and so the check has read it.
    bool waitForAnswer() { return recorder.waitForCount(1, 20000); }

    // The titles of the messages shown so far, in order.
    QStringList titles() const
    {
        QStringList all;
        for (const Prompts::Message& message : prompts.messages()) {
            all << message.title;
        }
        return all;
    }

    TallivoxProject project;
    ScriptedPrompts prompts;
    DocumentBrowser wbUpdate;
    ManualClock clock{kNow};
    UpdateCheck check;
    // Declared after wbUpdate because it is built from it.
    CompletionRecorder recorder{wbUpdate};
};

} // namespace

class UpdateCheckTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void theStartUpCheckAsksOnlyAfterTwoCalendarDays_data();
    void theStartUpCheckAsksOnlyAfterTwoCalendarDays();
    void theMenuCheckAsksEvenWithoutAutoUpdate();

    void answersFromTheUpdateServer_data();
    void answersFromTheUpdateServer();
    void everyManualCheckSaysWhenTheVersionIsCurrent();
    void yesOffersTheAnswerPageItself();
    void aServerNobodyReachesIsNoNewsOfAnUpdate_data();
    void aServerNobodyReachesIsNoNewsOfAnUpdate();
    void aPageOutsideTheRootAddressIsNoAnswer_data();
    void aPageOutsideTheRootAddressIsNoAnswer();
    void aBuildWithoutAnUpdateHostNeverAsks();

private:
    LocalMarketplace m_marketplace;
    // Refers to the service owned by m_marketplace, which is declared first and so exists first.
    MarketplaceService& m_service = m_marketplace.service();
};

void UpdateCheckTest::initTestCase()
{
    QString error;
    // The local service starts once and serves every test function.
    QVERIFY2(m_marketplace.start(&error), qPrintable(error));
}

void UpdateCheckTest::init()
{
    // Resets the answer before each function, so a row that changed it does not carry over.
    m_service.setUpdateAnswer(QStringLiteral("current"));
}

void UpdateCheckTest::theStartUpCheckAsksOnlyAfterTwoCalendarDays_data()
{
    QTest::addColumn<bool>("autoUpdate");
    QTest::addColumn<QDateTime>("lastCheck");
    QTest::addColumn<bool>("asks");

    // A new project's default date is old enough to ask.
    QTest::newRow("first start: the default date") << true << TallivoxProject().LastUpdateCheck() << true;
    QTest::newRow("today, earlier") << true << QDateTime(kNow.date(), QTime(0, 1)) << false;
    QTest::newRow("yesterday just before midnight")
        << true << QDateTime(kNow.date().addDays(-1), QTime(23, 59)) << false;
    // With kNow at 09:00 on 13 December, 00:00 on the 12th is 33 hours back but only one calendar
    // day, so no check.
    QTest::newRow("yesterday just after midnight") << true << QDateTime(kNow.date().addDays(-1), QTime(0, 0)) << false;
    // 23:59 on the 11th is barely longer ago, but two calendar days back, so it asks. The rule
    // counts dates, not hours.
    QTest::newRow("two days back, 33 hours ago") << true << QDateTime(kNow.date().addDays(-2), QTime(23, 59)) << true;
    // Two days ahead (the 15th) also asks; one day ahead does not.
    QTest::newRow("two days ahead: without sign") << true << kNow.addDays(2) << true;
    QTest::newRow("tomorrow") << true << kNow.addDays(1) << false;
    QTest::newRow("AutoUpdate off") << false << TallivoxProject().LastUpdateCheck() << false;
}

void UpdateCheckTest::theStartUpCheckAsksOnlyAfterTwoCalendarDays()
{
    QFETCH(bool, autoUpdate);
    QFETCH(QDateTime, lastCheck);
    QFETCH(bool, asks);
    TallivoxProject project;
    ScriptedPrompts prompts;
    RecordingBrowser wbUpdate;
    ManualClock clock(kNow);
    UpdateCheck check(project, prompts, wbUpdate, clock, kUpdateHost);
    project.setAutoUpdate(autoUpdate);
    project.setLastUpdateCheck(lastCheck);

    check.CheckAtStartup();
    // RecordingBrowser only records the address it was sent to. When the check does not ask,
    // nothing is recorded.
    QCOMPARE(wbUpdate.navigations(), asks ? QStringList{kQuery} : QStringList());
    // A start-up check leaves UpdateAsked false; a menu check sets it, as the next test shows.
    QVERIFY(!check.UpdateAsked());
    QVERIFY(prompts.messages().isEmpty());
}

void UpdateCheckTest::theMenuCheckAsksEvenWithoutAutoUpdate()
{
    TallivoxProject project;
    ScriptedPrompts prompts;
    RecordingBrowser wbUpdate;
    ManualClock clock(kNow);
    UpdateCheck check(project, prompts, wbUpdate, clock, kUpdateHost);
    // Neither AutoUpdate off nor a check made this very moment stops the menu check.
    project.setAutoUpdate(false);
    project.setLastUpdateCheck(kNow);

    check.CheckNow();
    QCOMPARE(wbUpdate.navigations(), QStringList{kQuery});
    QVERIFY(check.UpdateAsked());
}

void UpdateCheckTest::answersFromTheUpdateServer_data()
{
    QTest::addColumn<bool>("manual");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("answered");

    QTest::newRow("current, automatic: nothing shown") << false << "current" << 200 << "" << true;
    // "current" matches in any case.
    QTest::newRow("CURRENT, automatic") << false << "CURRENT" << 200 << "" << true;
    QTest::newRow("Current, asked") << true << "Current" << 200 << "No Update Available" << true;
    QTest::newRow("a newer version, automatic") << false << "Version 1.0.4 is out" << 200 << "Update Software?" << true;
    QTest::newRow("a newer version, asked") << true << "Version 1.0.4 is out" << 200 << "Update Software?" << true;
    // Any page that is not "current", even an empty one, is treated as news of an update.
    QTest::newRow("empty page") << true << "" << 200 << "Update Software?" << true;
    QTest::newRow("not found for this version, asked")
        << true << "Page not found" << 404 << "Update Check Failed" << false;
    // A status other than 200 is a failed check even when the page says current. Only an asked
    // check shows that failure.
    QTest::newRow("server error saying current, asked") << true << "current" << 500 << "Update Check Failed" << false;
    QTest::newRow("server error, automatic: nothing shown") << false << "Internal error" << 503 << "" << false;
}

void UpdateCheckTest::answersFromTheUpdateServer()
{
    QFETCH(bool, manual);
    QFETCH(QString, text);
    QFETCH(int, status);
    QFETCH(QString, box);
    QFETCH(bool, answered);
    m_service.setUpdateAnswer(text, status);
    Check c;
    QSignalSpy accepted(&c.check, &UpdateCheck::updateAccepted);
    // Queues No as the answer to the next message.
    c.prompts.answerNextMessage(Prompts::Answer::No);

    const int requestsBefore = m_service.requestCount(QStringLiteral("/tallivox/updates/1-0-3.asp"));
    manual ? c.check.CheckNow() : c.check.CheckAtStartup();
    QVERIFY(c.waitForAnswer());
    // Counting requests to the path before and after shows that exactly one request was made.
    QCOMPARE(m_service.requestCount(QStringLiteral("/tallivox/updates/1-0-3.asp")), requestsBefore + 1);

    QCOMPARE(c.titles(), box.isEmpty() ? QStringList() : QStringList{box});
    if (box == QLatin1String("Update Software?")) {
        const Prompts::Message& question = c.prompts.messages().constFirst();
        QCOMPARE(question.icon, Prompts::Icon::Question);
        QCOMPARE(question.buttons, Prompts::Buttons::YesNo);
        QCOMPARE(question.defaultButton, Prompts::Answer::Yes);
    } else if (!box.isEmpty()) {
        QCOMPARE(c.prompts.messages().constFirst().icon, Prompts::Icon::Exclamation);
        QCOMPARE(c.prompts.messages().constFirst().buttons, Prompts::Buttons::Ok);
    }
    // Any answer moves the last check to now; a failed one leaves the day rule counting from the last answer.
    QCOMPARE(c.project.LastUpdateCheck(), answered ? kNow : kLongAgo);
    // Once an answer has come, no asked check is left waiting.
    QVERIFY(!c.check.UpdateAsked());
    // No keeps the program running.
    QCOMPARE(accepted.count(), 0);
}

void UpdateCheckTest::everyManualCheckSaysWhenTheVersionIsCurrent()
{
    Check c;
    for (int n = 1; n <= 2; ++n) {
        c.check.CheckNow();
        // Waits for the nth completed page, so the second check has its own answer and its own
        // message.
        QVERIFY(c.recorder.waitForCount(n, 20000));
        QCOMPARE(c.titles().size(), n);
        QCOMPARE(c.titles().constLast(), QStringLiteral("No Update Available"));
        QCOMPARE(c.prompts.messages().constLast().text,
                 QStringLiteral("You have the latest version of this program already!"));
    }
}

void UpdateCheckTest::yesOffersTheAnswerPageItself()
{
    m_service.setUpdateAnswer(QStringLiteral("Tallivox 2.0 is here"));
    Check c;
    QSignalSpy accepted(&c.check, &UpdateCheck::updateAccepted);
    c.prompts.answerNextMessage(Prompts::Answer::Yes);
    c.check.CheckAtStartup();
    QVERIFY(c.waitForAnswer());
    QCOMPARE(accepted.count(), 1);
    // The signal's first argument is the page to open, and it is the query page itself.
    const QUrl page = accepted.constFirst().constFirst().toUrl();
    QCOMPARE(page, QUrl(kQuery));
    QCOMPARE(page.scheme(), QStringLiteral("https"));
    QCOMPARE(c.project.LastUpdateCheck(), kNow);
}

void UpdateCheckTest::aServerNobodyReachesIsNoNewsOfAnUpdate_data()
{
    QTest::addColumn<bool>("manual");
    QTest::newRow("asked: says so") << true;
    QTest::newRow("automatic: says nothing") << false;
}

void UpdateCheckTest::aServerNobodyReachesIsNoNewsOfAnUpdate()
{
    QFETCH(bool, manual);
    // A host nothing maps: the catch-all sends it to a closed port.
    Check c(QStringLiteral("updates.unreachable.example"));
    manual ? c.check.CheckNow() : c.check.CheckAtStartup();
    QVERIFY(c.waitForAnswer());
    // A status of 0 means no HTTP answer came back at all.
    QCOMPARE(c.recorder.completions.constFirst().httpStatus, 0);
    QCOMPARE(c.titles(), manual ? QStringList{QStringLiteral("Update Check Failed")} : QStringList());
    QCOMPARE(c.project.LastUpdateCheck(), kLongAgo);
    QVERIFY(!c.check.UpdateAsked());
}

void UpdateCheckTest::aPageOutsideTheRootAddressIsNoAnswer_data()
{
    QTest::addColumn<QByteArray>("location");
    QTest::newRow("another host naming the root in its query")
        << QByteArray("https://www.clickbank.com/elsewhere.htm?from=https://" + kUpdateHost.toLatin1() + "/");
    QTest::newRow("the maker's host over plain http")
        << QByteArray("http://" + kUpdateHost.toLatin1() + "/elsewhere.htm");
}

void UpdateCheckTest::aPageOutsideTheRootAddressIsNoAnswer()
{
    QFETCH(QByteArray, location);
    m_service.setPage(QStringLiteral("/elsewhere.htm"), "text/html", "<html><body>Get version 9 here</body></html>");
    // Sends the query on to location, a page outside the root address.
    m_service.setRedirect(QUrl(kQuery), location, 1);
    Check c;
    c.check.CheckNow();
    QVERIFY(c.waitForAnswer());
    // The first ten characters of location are enough to tell the two targets apart. The browser
    // has to end up at the redirect target.
    QVERIFY(c.recorder.completions.constFirst().url.startsWith(QString::fromLatin1(location.left(10))));
    QCOMPARE(c.recorder.completions.constFirst().httpStatus, 200);
    // Nothing offered, nothing moved; the asked check still waits for an answer under the root address.
    QCOMPARE(c.titles(), QStringList());
    QCOMPARE(c.project.LastUpdateCheck(), kLongAgo);
    // The asked check stays pending, because the page it got was not an answer.
    QVERIFY(c.check.UpdateAsked());
}

void UpdateCheckTest::aBuildWithoutAnUpdateHostNeverAsks()
{
    TallivoxProject project;
    ScriptedPrompts prompts;
    RecordingBrowser wbUpdate;
    ManualClock clock(kNow);
    // An empty host stands for a build without an update host.
    UpdateCheck check(project, prompts, wbUpdate, clock, QString());

    check.CheckAtStartup();
    check.CheckNow();
    // The browser gets no call of any kind.
    QCOMPARE(wbUpdate.calls(), QStringList());
    // Only the menu check says something, pointing to the package manager; the start-up check
    // stays silent.
    QCOMPARE(prompts.messages().size(), 1);
    QCOMPARE(prompts.messages().constFirst().title, QStringLiteral("Check for Software Update"));
    QVERIFY(prompts.messages().constFirst().text.contains(QStringLiteral("package manager")));
    QVERIFY(!check.UpdateAsked());
    // The last check keeps the default date of a new project.
    QCOMPARE(project.LastUpdateCheck(), TallivoxProject().LastUpdateCheck());
}

QTEST_MAIN(UpdateCheckTest)
#include "tst_update_check.moc"
