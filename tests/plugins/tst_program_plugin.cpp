// Finding and loading a plugin of the program's: the folders in order, the first that holds a plugin of the wanted
// interface; a plugin of another interface under the name is never taken for it.

#include "plugins/api/SaleSoundFactory.h"
#include "plugins/api/SalesChartFactory.h"
#include "plugins/host/ProgramPlugin.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

class ProgramPluginTest final : public QObject {
    Q_OBJECT

private slots:
    void theFirstFolderWithThePluginGivesIt_data();
    void theFirstFolderWithThePluginGivesIt();
};

void ProgramPluginTest::theFirstFolderWithThePluginGivesIt_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<bool>("loads");

    // The plugins are built beside the test, as beside the program.
    const QString beside = QCoreApplication::applicationDirPath();
    const QString nowhere = QDir::tempPath() + QStringLiteral("/no-plugin-here");
    QTest::newRow("beside") << "tallivox-sound" << QStringList{beside} << true;
    QTest::newRow("after a folder without it") << "tallivox-sound" << QStringList{nowhere, beside} << true;
    QTest::newRow("in no folder") << "tallivox-sound" << QStringList{nowhere} << false;
    QTest::newRow("no folders") << "tallivox-sound" << QStringList() << false;
    QTest::newRow("another interface") << "tallivox-charts" << QStringList{beside} << false;
}

void ProgramPluginTest::theFirstFolderWithThePluginGivesIt()
{
    QFETCH(QString, name);
    QFETCH(QStringList, folders);
    QFETCH(bool, loads);

    ProgramPlugin plugin(name, folders);
    QVERIFY(!plugin.isLoaded());
    SaleSoundFactory* const factory = plugin.instance<SaleSoundFactory>();
    QCOMPARE(factory != nullptr, loads);
    QCOMPARE(plugin.isLoaded(), loads);
    // Loaded once: a later call gives the same object without looking again.
    QCOMPARE(plugin.instance<SaleSoundFactory>(), factory);
    if (loads) {
        QVERIFY(factory->createSaleSound() != nullptr);
    }
}

QTEST_GUILESS_MAIN(ProgramPluginTest)
#include "tst_program_plugin.moc"
