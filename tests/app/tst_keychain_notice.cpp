#include "MainWindowFixture.h"
#include "ProjectFixtures.h"

#include "app/ProjectFiles.h"
#include "platform/keychain/SystemKeychain.h"

#include <QLabel>
#include <QLocale>
#include <QTest>

using namespace ProjectFixtures;

// Without any session bus: the start loads the passwords from the file and says, in the main window's notice line
// and not in a box, that no keychain keeps them.
class KeychainNotice : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseTemporaryDataFolder(); }
    void init() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }
    void noKeychainIsSaidInTheNoticeLine();
};

void KeychainNotice::noKeychainIsSaidInTheNoticeLine()
{
    QTemporaryDir folder;
    QVERIFY(WriteOlderProjectFile(folder.filePath(QStringLiteral("accts.dat"))));
    SystemKeychain keychain;
    MainWindowFixture f;
    f.project.setKeychain(&keychain);
    ProjectFiles files(f.project, folder.path() + QLatin1Char('/'));
    files.load();
    QCOMPARE(f.project.Accounts().Count(), kPasswords.size());
    QCOMPARE(f.project.Accounts().Items(2)->AccountPassword(), kPasswords[1]);
    QCOMPARE(f.project.SMTPPW(), kSmtpPassword);

    frmMain& window = f.window();
    window.Load();
    window.setNotice(QStringLiteral("keychain"), files.keychainNotice());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.notice()->isVisible());
    QVERIFY2(window.notice()->text().contains(QStringLiteral("keychain")), qPrintable(window.notice()->text()));
    files.tellUser(f.prompts, QStringLiteral("Tallivox"));
    QVERIFY(f.prompts.messages().isEmpty());
}

QTEST_MAIN(KeychainNotice)
#include "tst_keychain_notice.moc"
