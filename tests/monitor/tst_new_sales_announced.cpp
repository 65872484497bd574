// New sales announced end to end: the refresh cycle reads the local marketplace over HTTPS, and its page reader
// plays the sale sound and sends the notification e-mails through a real SMTP server, at the steps where it
// finds them.

#include "AccountFixtures.h"
#include "LocalMarketplace.h"
#include "Loopback.h"
#include "MonitorFixture.h"
#include "ProcessSettings.h"
#include "SmtpTestServer.h"
#include "model/CBAccount.h"
#include "monitor/SaleAlerts.h"
#include "platform/ConnectionSettings.h"
#include "platform/web/DocumentBrowser.h"
#include "plugins/api/SaleSound.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

namespace {

class RecordingSaleSound final : public SaleSound {
public:
    void play(const QString& sFileName) override { played << sFileName; }
    QStringList played;
};

MarketplaceAccount serviceAccount(const QString& nick, const QString& payPeriod, const QString& today)
{
    MarketplaceAccount account;
    account.nick = nick + QStringLiteral("-login");
    account.password = nick + QStringLiteral("-pw");
    account.payPeriod = payPeriod;
    account.today = today;
    account.clock = QStringLiteral("14:05:00 PST");
    return account;
}

} // namespace

class tst_NewSalesAnnounced : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { ResetProcessSettings(); }
    void eachNewSaleGetsItsSoundAndItsAccountsMail_data();
    void eachNewSaleGetsItsSoundAndItsAccountsMail();
};

void tst_NewSalesAnnounced::eachNewSaleGetsItsSoundAndItsAccountsMail_data()
{
    QTest::addColumn<bool>("playSound");
    QTest::newRow("sound and e-mail") << true;
    QTest::newRow("e-mail only") << false;
}

void tst_NewSalesAnnounced::eachNewSaleGetsItsSoundAndItsAccountsMail()
{
    QFETCH(bool, playSound);

    LocalMarketplace marketplace;
    QString error;
    QVERIFY2(marketplace.start(&error), qPrintable(error));
    MarketplaceService& service = marketplace.service();
    SmtpTestServer smtp;
    QVERIFY2(smtp.start(QStringLiteral("plain")), qPrintable(smtp.error()));
    ConnectionSettings::addConnectTo(
        ConnectTo{QLatin1String(SmtpTestServer::kHost), 25, QStringLiteral("127.0.0.1"), smtp.port()});

    service.setAccount(serviceAccount(QStringLiteral("alpha"), QStringLiteral("$500.00"), QStringLiteral("$250.00")));
    service.setAccount(serviceAccount(QStringLiteral("beta"), QStringLiteral("$300.00"), QStringLiteral("$20.00")));
    service.setAccount(serviceAccount(QStringLiteral("gamma"), QStringLiteral("$100.00"), QStringLiteral("$1.00")));
    service.setAccount(serviceAccount(QStringLiteral("delta"), QStringLiteral("$50.00"), QStringLiteral("$5.00")));

    DocumentBrowser wbStats;
    MonitorFixture m(&wbStats);
    m.project.setPlaySound(playSound);
    m.project.setEnableEmail(true);
    m.project.setSMTPHost(QLatin1String(SmtpTestServer::kHost));
    m.project.setSMTPBody(QStringLiteral("Sales Watch <watch@x.y>"));
    // The mail's first line carries the page's own figure, whatever the user's share of it; the next says what sold.
    AddAccount(m.project, QStringLiteral("alpha"), 50, 0, QStringLiteral("a@x.y, b@x.y"));
    AddAccount(m.project, QStringLiteral("beta"), 100, 0, QStringLiteral("\"Doe, Bob\" <b@x.y>; c@x.y"));
    AddAccount(m.project, QStringLiteral("gamma"), 100, 0, QStringLiteral("nobody"));
    AddAccount(m.project, QStringLiteral("delta"), 100, 50, QStringLiteral("d@x.y"));

    RecordingSaleSound sound;
    MailOutbox outbox;
    SaleAlerts notifications(m.project, sound, outbox, m.clock);
    notifications.followCycle(m.cycle);
    QSignalSpy mailsDone(&notifications, &SaleAlerts::notificationEmailFinished);

    m.cycle.StartRefresh();
    QTRY_VERIFY_WITH_TIMEOUT(!m.cycle.refreshing(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(mailsDone.size(), 2, 15000);

    // Three accounts show a new sale (delta's figure has not grown): three sounds when the sound is on.
    QCOMPARE(sound.played.size(), playSound ? 3 : 0);
    // Two mails: gamma's addresses hold no "@", so no connection was even made for it.
    QCOMPARE(smtp.messages().size(), 2);
    QCOMPARE(smtp.events(QStringLiteral("connect")).size(), 2);
    QMap<QString, QStringList> recipientsByBody;
    for (const QJsonObject& message : smtp.messages()) {
        const QString content = message.value(QStringLiteral("content")).toString();
        QStringList recipients;
        for (const QJsonValue& value : message.value(QStringLiteral("recipients")).toArray()) {
            recipients << value.toString();
        }
        recipientsByBody[content.mid(content.indexOf(QLatin1String("\r\n\r\n")) + 4)] = recipients;
    }
    QCOMPARE(
        recipientsByBody.value(QStringLiteral("Daily Sales: $250.00\r\nalpha: +$250.00 new sales (your share)\r\n")),
        (QStringList{QStringLiteral("a@x.y"), QStringLiteral("b@x.y")}));
    QCOMPARE(recipientsByBody.value(QStringLiteral("Daily Sales: $20.00\r\nbeta: +$300.00 new sales (your share)\r\n")),
             (QStringList{QStringLiteral("b@x.y"), QStringLiteral("c@x.y")}));
    QVERIFY(m.prompts.messages().isEmpty());
}

QTEST_GUILESS_MAIN(tst_NewSalesAnnounced)
#include "tst_new_sales_announced.moc"
