#include "MainWindowFixture.h"
#include "ProjectFixtures.h"

#include <QLabel>
#include <QLocale>
#include <QTest>

using namespace ProjectFixtures;

// Without any session bus: the program as start-up builds it loads the passwords from the file and says, in the
// main window's notice line and not in a box, that no keychain keeps them.
class KeychainNotice : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseTemporaryDataFolder(); }
    void init() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }
    void noKeychainIsSaidInTheNoticeLine_data();
    void noKeychainIsSaidInTheNoticeLine();
};

void KeychainNotice::noKeychainIsSaidInTheNoticeLine_data()
{
    QTest::addColumn<bool>("sessionBus");
    QTest::addColumn<QString>("said");
    QTest::newRow("an address that leads nowhere") << true << QStringLiteral("No system keychain is available");
    // The start found no bus at all and asked no keychain: the line says why there is none.
    QTest::newRow("no session bus at all") << false << QStringLiteral("No session bus is running");
}

void KeychainNotice::noKeychainIsSaidInTheNoticeLine()
{
    QFETCH(bool, sessionBus);
    QFETCH(QString, said);
    QTemporaryDir folder;
    QVERIFY(WriteOlderProjectFile(folder.filePath(QStringLiteral("accts.dat"))));
    ProgramSetup setup = MainWindowFixture::Setup();
    setup.dataFolder = folder.path() + QLatin1Char('/');
    setup.keychain = true;
    setup.sessionBus = sessionBus;
    MainWindowFixture f(setup);
    QCOMPARE(f.project.Accounts().Count(), kPasswords.size());
    QCOMPARE(f.project.Accounts().Items(2)->AccountPassword(), kPasswords[1]);
    QCOMPARE(f.project.SMTPPW(), kSmtpPassword);

    f.program->start();
    frmMain& window = f.window();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(window.notice()->isVisible());
    QVERIFY2(window.notice()->text().contains(said), qPrintable(window.notice()->text()));
    QVERIFY2(window.notice()->text().contains(QStringLiteral("kept in the project file")),
             qPrintable(window.notice()->text()));
    // What the start says about the files it read comes once the window shows: nothing here, and no box.
    QTest::qWait(0);
    QVERIFY(f.prompts.messages().isEmpty());
}

QTEST_MAIN(KeychainNotice)
#include "tst_keychain_notice.moc"
