// The marketplace as a separate program, as process tests, benchmarks and the demo run it: it announces where it
// listens and how to reach it, and serves the accounts of its file under the real host names.

#include "CompletionRecorder.h"
#include "Loopback.h"
#include "TestFiles.h"

#include "platform/ConnectionSettings.h"
#include "platform/web/DocumentBrowser.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class MarketplaceProgramTest : public QObject {
    Q_OBJECT

private slots:
    void theProgramServesTheAccountsOfItsFile()
    {
        InstallCatchAllMapping();
        QTemporaryDir folder;
        const QString accounts = folder.filePath(QStringLiteral("accounts.txt"));
        writeFile(accounts, "# nick, password, pay period, today, clock\ncarol\tpw 1\t$2,000.10\t$3.50\t9:41:00 PST\n");
        QProcess service;
        service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        service.start(QStringLiteral(TALLIVOX_MARKETPLACE),
                      {"--accounts", accounts, "--quoted", "--ca-out", folder.filePath(QStringLiteral("ca.pem"))});
        QVERIFY(service.waitForReadyRead(20000));
        const QStringList fields = QString::fromUtf8(service.readLine()).trimmed().split(QLatin1Char(' '));
        QVERIFY(fields.value(0).startsWith(QLatin1String("http=")));
        QVERIFY(fields.value(1).startsWith(QLatin1String("https=")));
        QCOMPARE(fields.value(2), QStringLiteral("ca=") + folder.filePath(QStringLiteral("ca.pem")));
        for (const QString& field : fields.mid(3)) {
            QVERIFY(field.startsWith(QLatin1String("--connect-to=")));
            const std::optional<ConnectTo> mapping = ConnectTo::parse(field.mid(13), nullptr);
            QVERIFY(mapping.has_value());
            ConnectionSettings::addConnectTo(*mapping);
        }
        ConnectionSettings::setExtraCaFile(folder.filePath(QStringLiteral("ca.pem")));

        DocumentBrowser browser;
        CompletionRecorder recorder(browser);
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
        browser.Navigate(QStringLiteral("http://www.clickbank.com/login.htm"));
        const int account = recorder.waitForUrl(QStringLiteral("clickbank.com/account/"), 20000);
        service.kill();
        service.waitForFinished(5000);
        QVERIFY(account >= 0);
        const QString markup = recorder.completions[account].markup;
        QVERIFY2(markup.contains(QStringLiteral("<td class=tableColumnNumeric>$2,000.10</td>")), qPrintable(markup));
        QVERIFY(markup.contains(QStringLiteral("<td align=right>$3.50</td>")));
        QVERIFY(markup.contains(QStringLiteral("<td>9:41:00 PST</td>")));
    }
};

QTEST_GUILESS_MAIN(MarketplaceProgramTest)
#include "tst_marketplace_program.moc"
