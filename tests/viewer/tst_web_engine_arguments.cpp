// The connection mappings as the web engine takes them: every mapping the program honours must reach the engine,
// or a page in a web view would leave loopback where every other connection stays.

#include "ProcessSettings.h"

#include "viewer/WebEngineArguments.h"

#include <QTest>

class WebEngineArgumentsTest final : public QObject {
    Q_OBJECT

private slots:
    void mappingsBecomeHostResolverRules_data();
    void mappingsBecomeHostResolverRules();
    void nothingWithoutMappingsAndNoSandboxOnlyForRoot();
};

void WebEngineArgumentsTest::mappingsBecomeHostResolverRules_data()
{
    QTest::addColumn<QStringList>("mappings");
    QTest::addColumn<QString>("rules");
    QTest::newRow("host and port") << QStringList{"www.clickbank.com:443:127.0.0.1:4443"}
                                   << "MAP www.clickbank.com:443 127.0.0.1:4443";
    QTest::newRow("every port of a host keeps its port")
        << QStringList{"www.clickbank.com::127.0.0.1:"} << "MAP www.clickbank.com 127.0.0.1";
    QTest::newRow("one port of every host") << QStringList{":443:127.0.0.1:4443"} << "MAP *:443 127.0.0.1:4443";
    QTest::newRow("IPv6 address") << QStringList{"www.clickbank.com:443:[::1]:4443"}
                                  << "MAP www.clickbank.com:443 [::1]:4443";
    QTest::newRow("only the port changes")
        << QStringList{"www.clickbank.com:443::4443"} << "MAP www.clickbank.com:443 www.clickbank.com:4443";
    // The engine takes the first rule that matches, so the catch-all comes last whatever the order given.
    QTest::newRow("catch-all given first") << QStringList{"::127.0.0.1:9", "www.clickbank.com:443:127.0.0.1:4443"}
                                           << "MAP www.clickbank.com:443 127.0.0.1:4443, MAP * 127.0.0.1:9";
}

void WebEngineArgumentsTest::mappingsBecomeHostResolverRules()
{
    QFETCH(QStringList, mappings);
    QFETCH(QString, rules);
    QList<ConnectTo> parsed;
    for (const QString& text : mappings) {
        QString error;
        const std::optional<ConnectTo> mapping = ConnectTo::parse(text, &error);
        QVERIFY2(mapping, qPrintable(error));
        parsed << *mapping;
    }
    // Sorted as the connection settings give them out.
    ResetProcessSettings();
    for (const ConnectTo& mapping : std::as_const(parsed)) {
        ConnectionSettings::addConnectTo(mapping);
    }
    const QStringList arguments = WebEngineArguments(ConnectionSettings::connectTo(), false);
    QCOMPARE(arguments, QStringList({"--host-resolver-rules=" + rules, "--no-proxy-server"}));
}

void WebEngineArgumentsTest::nothingWithoutMappingsAndNoSandboxOnlyForRoot()
{
    QCOMPARE(WebEngineArguments({}, false), QStringList());
    QCOMPARE(WebEngineArguments({}, true), QStringList({"--no-sandbox"}));
}

QTEST_GUILESS_MAIN(WebEngineArgumentsTest)

#include "tst_web_engine_arguments.moc"
