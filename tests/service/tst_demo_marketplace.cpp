// The marketplace as the demo runs it: an account whose wrong password is refused once, sales that grow at random,
// accounts handed over on standard input, an end that follows the parent's, and a CA that vouches for the
// program's own hosts only.

#include "CompletionRecorder.h"
#include "LocalMarketplace.h"
#include "Loopback.h"
#include "SalesGrowth.h"

#include "platform/web/DocumentBrowser.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The three outcomes of one sign-in: the service emitted signedIn, emitted signInRefused, or
// emitted neither within the wait.
enum class SignIn { Taken, Refused, NoAnswer };

// One sign-in through the document browser, as the monitor does it.
SignIn signIn(MarketplaceService& service, const QString& nick, const QString& password)
{
    // Each sign-in gets a fresh browser and recorder, so earlier pages and handlers play no part
    // in it.
    DocumentBrowser browser;
    CompletionRecorder recorder(browser);
    // The form is filled only on the login page, and not when that page's text contains "Invalid".
    // A refused page is therefore left alone instead of being submitted again in a loop.
    recorder.handler = [&](HtmlDocument& document) {
        if (document.url() != QLatin1String("https://www.clickbank.com/login.htm") ||
            document.bodyText().value_or(QString()).contains(QStringLiteral("Invalid"))) {
            return;
        }
        for (const HtmlElementInfo& element : document.allElements()) {
            if (element.name == QLatin1String("nick")) {
                document.setValue(element.index, nick);
            } else if (element.name == QLatin1String("pass")) {
                document.setValue(element.index, password);
            } else if (element.name == QLatin1String("login") && element.tagName == QLatin1String("input")) {
                document.click(element.index);
            }
        }
    };
    // Both spies are made before navigating, so a signal that fires during the page load is not
    // missed.
    QSignalSpy taken(&service, &MarketplaceService::signedIn);
    QSignalSpy refused(&service, &MarketplaceService::signInRefused);
    browser.Navigate(QStringLiteral("https://www.clickbank.com/login.htm"));
    // Waits up to 20 s for either signal. If both have arrived, the result is Taken, because only
    // taken is checked.
    if (!QTest::qWaitFor([&] { return !taken.isEmpty() || !refused.isEmpty(); }, 20000)) {
        return SignIn::NoAnswer;
    }
    return taken.isEmpty() ? SignIn::Refused : SignIn::Taken;
}

// The password is always "right", which is the one the tests use to sign in successfully.
MarketplaceAccount sample(const QString& nick, const QString& period, const QString& today)
{
    MarketplaceAccount account;
    account.nick = nick;
    account.password = QStringLiteral("right");
    account.payPeriod = period;
    account.today = today;
    return account;
}

// Stderr is merged into the output so that a failed verify's message can be shown. The result is
// true only if openssl finished within 20 s, exited normally and returned 0.
bool runOpenSsl(const QStringList& arguments, const QString& folder, QByteArray* output = nullptr)
{
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    const bool finished = openssl.waitForFinished(20000);
    if (output != nullptr) {
        *output = openssl.readAll();
    }
    return finished && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
}

} // namespace

class DemoMarketplaceTest : public QObject {
    Q_OBJECT

private slots:
    void aWrongPasswordIsRefusedOnceWhereTheAccountForgivesIt()
    {
        LocalMarketplace marketplace;
        QString error;
        QVERIFY2(marketplace.start(&error), qPrintable(error));
        MarketplaceService& service = marketplace.service();
        MarketplaceAccount forgiving = sample(QStringLiteral("recipeclub"), QStringLiteral("$1.00"), "$1.00");
        forgiving.forgiveWrongPassword = true;
        service.setAccount(forgiving);
        service.setAccount(sample(QStringLiteral("strict"), QStringLiteral("$1.00"), "$1.00"));

        // The same wrong password is refused once and then taken, as the account forgives a wrong
        // password after one refusal.
        QCOMPARE(signIn(service, QStringLiteral("recipeclub"), QStringLiteral("wrong")), SignIn::Refused);
        QCOMPARE(signIn(service, QStringLiteral("recipeclub"), QStringLiteral("wrong")), SignIn::Taken);
        QCOMPARE(signIn(service, QStringLiteral("recipeclub"), QStringLiteral("right")), SignIn::Taken);
        // Forgiving one account forgives nobody else.
        QCOMPARE(signIn(service, QStringLiteral("strict"), QStringLiteral("wrong")), SignIn::Refused);
        // A strict account keeps refusing a wrong password however often it is tried.
        QCOMPARE(signIn(service, QStringLiteral("strict"), QStringLiteral("wrong")), SignIn::Refused);
        QCOMPARE(signIn(service, QStringLiteral("strict"), QStringLiteral("right")), SignIn::Taken);
    }

    void moneyTextRoundTrips_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("written");
        // Each row gives the text, the cents it parses to, and how those cents are written back
        // out.
        QTest::newRow("zero") << "$0.00" << qint64(0) << "$0.00";
        QTest::newRow("grouped") << "$1,234.56" << qint64(123456) << "$1,234.56";
        QTest::newRow("millions") << "$1,000,000.05" << qint64(100000005) << "$1,000,000.05";
        // Without cents, "$27" parses to 2700 and is written back with two decimals as "$27.00".
        QTest::newRow("no cents") << "$27" << qint64(2700) << "$27.00";
        // Text that is not an amount parses to 0, so it is written back as "$0.00".
        QTest::newRow("not an amount") << "n/a" << qint64(0) << "$0.00";
    }

    void moneyTextRoundTrips()
    {
        QFETCH(QString, text);
        QFETCH(qint64, cents);
        QFETCH(QString, written);
        // The page's figures are American whatever the machine's language.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(SalesGrowth::centsFromText(text), cents);
        QCOMPARE(SalesGrowth::textFromCents(cents), written);
        // Puts the C locale back, so the next row and later tests do not run under German.
        QLocale::setDefault(QLocale::c());
    }

    // A fresh growth with each seed from 1 to 40 runs one round on the same service, and the
    // figures build up from round to round.
    void everyRoundSomeAccountsSellAndBothFiguresGrowByThePrice()
    {
        MarketplaceService service;
        const QStringList nicks = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        for (const QString& nick : nicks) {
            service.setAccount(sample(nick, QStringLiteral("$1,000.00"), QStringLiteral("$10.00")));
        }
        QSet<QString> everSold;
        for (quint32 seed = 1; seed <= 40; ++seed) {
            SalesGrowth growth(service, seed);
            const QList<MarketplaceAccount> before = service.accounts();
            const QStringList sold = growth.growOnce();
            // Every round must sell through at least one account.
            QVERIFY(!sold.isEmpty());
            const QList<MarketplaceAccount> after = service.accounts();
            // The list must keep its size and its order, with nick a, b, c at positions 0, 1, 2.
            QCOMPARE(after.size(), before.size());
            for (qsizetype i = 0; i < after.size(); ++i) {
                QCOMPARE(after[i].nick, nicks[i]);
                const qint64 periodGain =
                    SalesGrowth::centsFromText(after[i].payPeriod) - SalesGrowth::centsFromText(before[i].payPeriod);
                const qint64 todayGain =
                    SalesGrowth::centsFromText(after[i].today) - SalesGrowth::centsFromText(before[i].today);
                // A sale raises the pay period and today by the same number of cents.
                QCOMPARE(periodGain, todayGain);
                // Accounts named in the result must gain, and all the others must not.
                QCOMPARE(periodGain > 0, sold.contains(after[i].nick));
                // A single round adds at most 9700 cents, $97.00, to an account.
                QVERIFY(periodGain <= 9700);
            }
            everSold.unite(QSet<QString>(sold.begin(), sold.end()));
        }
        // Across the 40 seeds, each of the three accounts sells at least once.
        QCOMPARE(everSold.size(), nicks.size());
    }

    void theProgramTakesItsAccountsOnInputAndEndsWhenTheInputCloses()
    {
        QTemporaryDir folder;
        QProcess service;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // TMPDIR points into the test's own folder, so the program's work folder is made there,
        // where the test can find it and check that it is removed.
        environment.insert(QStringLiteral("TMPDIR"), folder.path());
        service.setProcessEnvironment(environment);
        service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The accounts are read from standard input ("-"), and the CA is written to ca.pem in the
        // test folder.
        service.start(QStringLiteral(TALLIVOX_MARKETPLACE),
                      {"--accounts", "-", "--exit-with-input", "--grow-sales", "60", "--ca-out",
                       folder.filePath(QStringLiteral("ca.pem"))});
        QVERIFY(service.waitForStarted(10000));
        // Tab-separated fields in the order nick, password, pay period, today, clock, then
        // "forgive", followed by an empty line.
        service.write("carol\tpw 1\t$2,000.10\t$3.50\t9:41:00 PST\tforgive\n\n");
        QVERIFY(service.waitForReadyRead(20000));
        // The program prints its first line, which starts with "http=", only after it has been
        // given the account.
        QVERIFY(service.readLine().startsWith("http="));

        // The CA may vouch for the program's own domains only: a certificate it signs for any other host fails.
        const QStringList made = QDir(folder.path()).entryList({QStringLiteral("tallivox-marketplace-*")}, QDir::Dirs);
        // Exactly one work folder must exist, the one this run made.
        QCOMPARE(made.size(), 1);
        // openssl runs in the work folder so that the relative "ca.pem" and "ca-key.pem" used when
        // signing are that folder's CA files.
        const QString work = folder.filePath(made.first());
        for (const QString& host : {QStringLiteral("www.clickbank.com"), QStringLiteral("www.tallivox.com"),
                                    QStringLiteral("www.example.org")}) {
            // A fresh P-256 key and a signing request whose common name is the host.
            QVERIFY(runOpenSsl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                                folder.filePath("other-key.pem"), "-out", folder.filePath("other.csr"), "-subj",
                                "/CN=" + host},
                               work));
            QFile extensions(folder.filePath(QStringLiteral("other.ext")));
            QVERIFY(extensions.open(QIODevice::WriteOnly));
            // The host is also written as a DNS subject alternative name in the certificate.
            extensions.write("subjectAltName=DNS:" + host.toLatin1() + "\n");
            extensions.close();
            // Signing must succeed for every host, including example.org, so any refusal comes
            // only from the verify step below.
            QVERIFY(runOpenSsl({"x509", "-req", "-in", folder.filePath("other.csr"), "-CA", "ca.pem", "-CAkey",
                                "ca-key.pem", "-CAcreateserial", "-out", folder.filePath("other.pem"), "-days", "1",
                                "-extfile", folder.filePath("other.ext")},
                               work));
            QByteArray verdict;
            // Checked against the CA file the program wrote out; openssl's output becomes the
            // failure message.
            const bool trusted = runOpenSsl(
                {"verify", "-CAfile", folder.filePath("ca.pem"), folder.filePath("other.pem")}, work, &verdict);
            QVERIFY2(trusted == !host.endsWith(QLatin1String("example.org")), verdict.constData());
        }

        // Because of --exit-with-input, closing standard input is what ends the program.
        service.closeWriteChannel();
        QVERIFY(service.waitForFinished(10000));
        QCOMPARE(service.exitStatus(), QProcess::NormalExit);
        // Ended on its own: its certificates went with it.
        QVERIFY(QDir(folder.path()).entryList({QStringLiteral("tallivox-marketplace-*")}, QDir::Dirs).isEmpty());
    }
};

// No GUI application is needed; the browser and the processes run without widgets.
QTEST_GUILESS_MAIN(DemoMarketplaceTest)
#include "tst_demo_marketplace.moc"
