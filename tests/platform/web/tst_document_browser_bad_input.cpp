// Whatever a server sends, the document browser neither crashes nor hangs: each bad answer completes, quickly,
// as an error document at an address that is not the one asked for, with an empty body; and the browser goes on
// loading pages afterwards.

#include "CompletionRecorder.h"
#include "EventBarrier.h"
#include "LocalMarketplace.h"
#include "Loopback.h"
#include "ProcessSettings.h"

#include "platform/ConnectionSettings.h"
#include "platform/web/DocumentBrowser.h"

#include <QElapsedTimer>
#include <QTest>

// One LocalMarketplace is started for the whole case; init maps the host names before every test
// function and data row, and cleanup resets the process-wide settings after, so a CA file or
// mapping changed by one row does not carry into the next. The data-driven test checks that each
// bad answer completes within 5 s as about:neterror?e= plus its reason, with empty markup and
// text, and that the same browser then loads the sign-in page normally. The other tests check that
// a 404 with a body stays an ordinary document and that destroying a browser mid-load records
// nothing after it is gone.
class DocumentBrowserBadInputTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_marketplace.start(&error), qPrintable(error));
    }

    void init() { m_marketplace.mapHosts(); }

    void cleanup() { ResetProcessSettings(); }

    // reason is the suffix expected after "about:neterror?e="; trustService false leaves the
    // service's CA out, so only the certificate row fails at TLS.
    void badAnswersCompleteAsErrorDocuments_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("trustService");
        const QString site = QStringLiteral("https://www.clickbank.com");
        QTest::newRow("garbage served as a page") << site + "/garbage.htm"
                                                  << "not-a-page" << true;
        QTest::newRow("binary body") << site + "/binary.bin"
                                     << "not-a-page" << true;
        QTest::newRow("100,000 nested elements") << site + "/deep.htm"
                                                 << "too-deep" << true;
        QTest::newRow("a million elements") << site + "/million-elements.htm"
                                            << "too-many-elements" << true;
        QTest::newRow("redirect loop") << site + "/redirect-loop.htm"
                                       << "redirects" << true;
        QTest::newRow("over-size chunked body") << site + "/huge.htm"
                                                << "too-large" << true;
        QTest::newRow("HTTP error without a body") << site + "/empty-error.htm"
                                                   << "http-500" << true;
        QTest::newRow("certificate of an unknown CA") << site + "/login.htm"
                                                      << "tls" << false;
        // This host has no mapping, so the connection is refused.
        QTest::newRow("connection refused") << "http://unmapped.example.org/"
                                            << "refused" << true;
        // A file address is refused as an address, before any connection is tried.
        QTest::newRow("no http or https") << "file:///etc/passwd"
                                          << "address" << true;
    }

    void badAnswersCompleteAsErrorDocuments()
    {
        QFETCH(QString, url);
        QFETCH(QString, reason);
        QFETCH(bool, trustService);
        // An empty path adds no extra CA.
        ConnectionSettings::setExtraCaFile(trustService ? m_service.caFile() : QString());
        DocumentBrowser browser;
        CompletionRecorder recorder(browser);
        QElapsedTimer timer;
        timer.start();
        browser.Navigate(url);
        QVERIFY(recorder.waitForCount(1, 10000));
        // The wait allows 10 s but the load must end within 5 s, so a slow failure fails the test
        // instead of passing late.
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(recorder.completions[0].url, QStringLiteral("about:neterror?e=") + reason);
        QVERIFY(recorder.completions[0].markup.isEmpty());
        QVERIFY(recorder.completions[0].text.isEmpty());

        // The browser is none the worse for it.
        ConnectionSettings::setExtraCaFile(m_service.caFile());
        browser.Navigate(QStringLiteral("https://www.clickbank.com/login.htm"));
        QVERIFY(recorder.waitForCount(2, 10000));
        QCOMPARE(recorder.completions[1].url, QStringLiteral("https://www.clickbank.com/login.htm"));
        // The barrier makes sure no late completion from the bad load arrives after the good one.
        QVERIFY(recorder.nothingElseBefore(CompletionRecorder::kSentinelUrl));
        QCOMPARE(recorder.completions.size(), 2);
    }

    void anHttpErrorWithABodyIsAnOrdinaryDocument()
    {
        DocumentBrowser browser;
        CompletionRecorder recorder(browser);
        browser.Navigate(QStringLiteral("https://www.clickbank.com/no-such-page.htm"));
        QVERIFY(recorder.waitForCount(1));
        // A 404 with a body keeps the address asked for and its own title, unlike the bodiless
        // error above.
        QCOMPARE(recorder.completions[0].url, QStringLiteral("https://www.clickbank.com/no-such-page.htm"));
        QCOMPARE(recorder.completions[0].title, QStringLiteral("Not Found"));
    }

    void aBrowserDestroyedMidLoadStopsCleanly()
    {
        // Waits of 0, 20, 40, 60 and 80 ms put the destruction at different points of the large
        // page's load.
        for (int i = 0; i < 5; ++i) {
            auto browser = std::make_unique<DocumentBrowser>();
            CompletionRecorder recorder(*browser);
            browser->Navigate(QStringLiteral("https://www.clickbank.com/huge.htm"));
            QTest::qWait(20 * i);
            // The page may end at its size cap within the wait: what came before the browser went is its own.
            const qsizetype before = recorder.completions.size();
            browser.reset();
            // Whatever the load had posted before the browser went is delivered, or dropped, by now.
            QVERIFY(PostedWorkDone());
            // An unchanged count after the posted work has run shows nothing from the dead browser
            // was recorded.
            QCOMPARE(recorder.completions.size(), before);
        }
    }

private:
    LocalMarketplace m_marketplace;
    MarketplaceService& m_service = m_marketplace.service();
};

QTEST_GUILESS_MAIN(DocumentBrowserBadInputTest)
#include "tst_document_browser_bad_input.moc"
