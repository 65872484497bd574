// The marketplace as a separate program, as process tests, benchmarks and the demo run it: it announces where it
// listens and how to reach it, serves the accounts of its file under the real host names and answers as the maker's
// servers.

#include "CompletionRecorder.h"
#include "Loopback.h"
#include "ProcessSettings.h"
#include "TestFiles.h"

#include "platform/ConnectionSettings.h"
#include "platform/web/DocumentBrowser.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Starts the program with `arguments` and puts the mappings and the CA it announces into effect, alone.
bool startService(QProcess& service, const QTemporaryDir& folder, const QStringList& arguments)
{
    ResetProcessSettings();
    InstallCatchAllMapping();
    const QString caFile = folder.filePath(QStringLiteral("ca.pem"));
    service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // --ca-out is always added, so the announced ca= field must name exactly this file.
    service.start(QStringLiteral(TALLIVOX_MARKETPLACE), arguments + QStringList{"--ca-out", caFile});
    if (!service.waitForReadyRead(20000)) {
        return false;
    }
    const QStringList fields = QString::fromUtf8(service.readLine()).trimmed().split(QLatin1Char(' '));
    if (!fields.value(0).startsWith(QLatin1String("http=")) || !fields.value(1).startsWith(QLatin1String("https=")) ||
        fields.value(2) != QStringLiteral("ca=") + caFile) {
        return false;
    }
    for (const QString& field : fields.mid(3)) {
        const std::optional<ConnectTo> mapping =
            field.startsWith(QLatin1String("--connect-to=")) ? ConnectTo::parse(field.mid(13), nullptr) : std::nullopt;
        if (!mapping) {
            return false;
        }
        ConnectionSettings::addConnectTo(*mapping);
    }
    // The announced CA is handed to the connection settings, so the browser accepts the program's
    // certificates.
    ConnectionSettings::setExtraCaFile(caFile);
    return true;
}

} // namespace

class MarketplaceProgramTest : public QObject {
    Q_OBJECT

private slots:
    void theProgramServesTheAccountsOfItsFile_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("landing");
        // Each row gives the extra fields appended to the account line, and the part of the URL
        // where sign-in must land.
        QTest::newRow("figures") << QByteArray() << "clickbank.com/account/";
        // Three tabs make "redesigned" the eighth field, the page kind; the same position holds
        // "sideways" in unknownPageKindIsRefused.
        QTest::newRow("redesigned") << QByteArray("\t\t\tredesigned") << "clickbank.com/vendor/dashboard.htm";
    }

    void theProgramServesTheAccountsOfItsFile()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, landing);
        QTemporaryDir folder;
        const QString accounts = folder.filePath(QStringLiteral("accounts.txt"));
        // The first line, starting with "#", names the fields; the account follows on the second
        // line.
        writeFile(accounts, "# nick, password, pay period, today, clock\ncarol\tpw 1\t$2,000.10\t$3.50\t9:41:00 PST" +
                                page + "\n");
        QProcess service;
        QVERIFY(startService(service, folder, {"--accounts", accounts, "--quoted"}));
        DocumentBrowser browser;
        CompletionRecorder recorder(browser);
        // The form is filled only at the https login address.
        recorder.handler = [](HtmlDocument& document) {
            if (document.url() != QLatin1String("https://www.clickbank.com/login.htm")) {
                return;
            }
            for (const HtmlElementInfo& element : document.allElements()) {
                if (element.name == QLatin1String("nick")) {
                    document.setValue(element.index, "carol");
                } else if (element.name == QLatin1String("pass")) {
                    document.setValue(element.index, "pw 1");
                } else if (element.name == QLatin1String("login") && element.tagName == QLatin1String("input")) {
                    document.click(element.index);
                }
            }
        };
        // Navigation starts over plain http, yet the handler acts only at https. The sign-in can
        // therefore happen only if the program moves the browser to https.
        browser.Navigate(QStringLiteral("http://www.clickbank.com/login.htm"));
        // Index of the first completed page whose URL contains the landing part, or -1.
        const int account = recorder.waitForUrl(landing, 20000);
        // The program is killed before the checks, so a failing check does not leave it running.
        service.kill();
        service.waitForFinished(5000);
        QVERIFY(account >= 0);
        const QString markup = recorder.completions[account].markup;
        if (!page.isEmpty()) {
            // A redesigned page must not show the figures' table cells.
            QVERIFY2(!markup.contains(QStringLiteral("tableColumnNumeric")), qPrintable(markup));
            return;
        }
        // The figures appear exactly as written in the file, here "$2,000.10", "$3.50" and
        // "9:41:00 PST".
        QVERIFY2(markup.contains(QStringLiteral("<td class=tableColumnNumeric>$2,000.10</td>")), qPrintable(markup));
        QVERIFY(markup.contains(QStringLiteral("<td align=right>$3.50</td>")));
        QVERIFY(markup.contains(QStringLiteral("<td>9:41:00 PST</td>")));
    }

    void unknownPageKindIsRefused()
    {
        QTemporaryDir folder;
        const QString accounts = folder.filePath(QStringLiteral("accounts.txt"));
        // The eighth field is "sideways", an unknown page kind, so the program must refuse the
        // file at start.
        writeFile(accounts, "carol\tpw\t$1.00\t$1.00\t9:41:00 PST\t\t\tsideways\n");
        QProcess service;
        // startService is not used, because no announcement line comes from a program that exits.
        service.start(QStringLiteral(TALLIVOX_MARKETPLACE), {"--accounts", accounts});
        QVERIFY(service.waitForFinished(20000));
        // Exit code 2, with the page kind named on stderr.
        QCOMPARE(service.exitCode(), 2);
        QVERIFY(service.readAllStandardError().contains("unknown page kind: sideways"));
    }

    void theProgramAnswersAsTheMakersServers()
    {
        QTemporaryDir folder;
        QProcess service;
        QVERIFY(startService(service, folder,
                             {"--update-answer", "Version 2 is out", "--update-status", "404", "--feedback-answer",
                              "Stored, thank you"}));
        DocumentBrowser browser;
        CompletionRecorder recorder(browser);
        browser.Navigate(QStringLiteral("https://www.tallivox.com/tallivox/updates/1-0-3.asp"));
        QVERIFY(recorder.waitForCount(1, 20000));
        browser.Navigate(
            QStringLiteral("https://feedback.tallivox.com/userfeedback.asp?appname=Tallivox&Email=&comment=a%26b"));
        QVERIFY(recorder.waitForCount(2, 20000));
        // The line may already be buffered, so it is checked before waiting for more output.
        QVERIFY(service.canReadLine() || service.waitForReadyRead(5000));
        const QByteArray printed = service.readLine();
        service.kill();
        service.waitForFinished(5000);

        // The update page keeps the configured status, 404, and the configured text.
        QCOMPARE(recorder.completions[0].httpStatus, 404);
        QCOMPARE(recorder.completions[0].text, QStringLiteral("Version 2 is out"));
        QCOMPARE(recorder.completions[1].httpStatus, 200);
        QCOMPARE(recorder.completions[1].text, QStringLiteral("Stored, thank you"));
        // The feedback query is printed as it arrived, with %26 still encoded.
        QCOMPARE(printed, QByteArray("feedback appname=Tallivox&Email=&comment=a%26b\n"));
    }
};

QTEST_GUILESS_MAIN(MarketplaceProgramTest)
#include "tst_marketplace_program.moc"
