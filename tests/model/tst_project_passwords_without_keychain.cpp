#include "TestFiles.h"
#include "model/TallivoxProject.h"
#include "model/TextEncoding.h"
#include "platform/keychain/SystemKeychain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

// Run twice: without any session bus, and on a private bus on which nobody provides the Secret Service. The
// project keeps its passwords in the file as the older form has them, and does so without waiting.
class ProjectPasswordsWithoutKeychain : public QObject {
    Q_OBJECT

private slots:
    void passwordsRoundTripThroughTheFileAlone();
};

void ProjectPasswordsWithoutKeychain::passwordsRoundTripThroughTheFileAlone()
{
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("accts.dat"));
    SystemKeychain keychain;
    QElapsedTimer clock;
    clock.start();

    TallivoxProject project;
    project.setKeychain(&keychain);
    auto account = std::make_shared<CBAccount>();
    account->setAccountNick(QStringLiteral("nick"));
    account->setAccountPassword(QStringLiteral("Secret-One"));
    project.Accounts().Add(account);
    auto keyed = std::make_shared<CBAccount>();
    keyed->setAccountNick(QStringLiteral("keyed"));
    keyed->setAccountApiKey(QStringLiteral("API-Secret-Two"));
    project.Accounts().Add(keyed);
    project.setSMTPPW(QStringLiteral("smtp-Secret"));
    QVERIFY(project.SaveToXML(fileName));
    QVERIFY(!project.Secrets().available());

    const QByteArray bytes = readFile(fileName);
    QVERIFY(bytes.contains(EncodeText(QStringLiteral("Secret-One")).toUtf8()));
    QVERIFY(bytes.contains("smtp-Secret"));
    QVERIFY(bytes.contains(EncodeText(QStringLiteral("API-Secret-Two")).toUtf8()));
    QCOMPARE(QFile::permissions(fileName) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());

    TallivoxProject loaded;
    loaded.setKeychain(&keychain);
    loaded.LoadFromXML(fileName);
    QVERIFY(!loaded.Secrets().available());
    QCOMPARE(loaded.Accounts().Items(1)->AccountPassword(), QStringLiteral("Secret-One"));
    QCOMPARE(loaded.SMTPPW(), QStringLiteral("smtp-Secret"));
    QCOMPARE(loaded.Accounts().Items(2)->AccountApiKey(), QStringLiteral("API-Secret-Two"));
    // No keychain means an answer at once, not the wait for one that is slow.
    QVERIFY2(clock.elapsed() < ProjectSecrets::kDefaultWait.count(), qPrintable(QString::number(clock.elapsed())));
}

QTEST_GUILESS_MAIN(ProjectPasswordsWithoutKeychain)
#include "tst_project_passwords_without_keychain.moc"
