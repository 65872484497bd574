/*
 * Tests loading the older account file through the project's LoadFromFile. The file holds ten
 * setting lines, then eight lines per account, joined by CRLF and encoded with EncodeText.
 * writeLegacyFile writes that text as Latin-1 bytes into a temporary directory; each test loads it
 * into a new project and checks the settings taken, the accounts appended after those already
 * held, and that damaged or missing files are refused. Auto update and the last update check are
 * not in the file and keep their values.
 */
#include "AccountFixtures.h"
#include "TestFiles.h"
#include "model/TallivoxProject.h"
#include "model/TextEncoding.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

class LegacyImport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // Resets the default locale before every test, so number parsing during a load does not depend
    // on the machine.
    void init() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }
    void recordsAreAppendedInFileOrder_data();
    void recordsAreAppendedInFileOrder();
    void booleanLinesReadWordsAndNumbers_data();
    void booleanLinesReadWordsAndNumbers();
    void settingsAreTakenAndUpdateStateKept();
    void unreadableContentIsReported_data();
    void unreadableContentIsReported();
    void fileEncodedElsewhereIsImported();

private:
    // The line end is appended after the encoded text, so a row's own trailing empty entries
    // decide whether the encoded content ends with a line break.
    QString writeLegacyFile(const QString& content, const QString& lineEnd = QStringLiteral("\r\n"));
    QTemporaryDir m_dir;
};

namespace {

// Ten setting lines in file order: check interval, three boolean lines, SMTP host, port, user,
// password, subject and body. The port carries spaces on purpose.
QStringList settingLines()
{
    return {"45",    "True",   "false",   "-1",     "mail.example.test",
            " 587 ", "mailer", "pw smtp", "Sales!", "Me <me@example.test>"};
}

// One account's eight lines: login, nickname, password, percentage, data date, last day's sales,
// last period's sales and e-mails. The nickname comes second here.
QStringList record(const QString& nick, const QString& percentage = QStringLiteral("50"))
{
    return {"login-" + nick, nick, "pw-" + nick, percentage, "12/1/2024", "10.5", "250.25", nick + "@example.test"};
}

} // namespace

void LegacyImport::initTestCase()
{
    // Every test writes into this directory, so a failure to create it stops the run at once.
    QVERIFY(m_dir.isValid());
}

QString LegacyImport::writeLegacyFile(const QString& content, const QString& lineEnd)
{
    const QString fileName = m_dir.filePath(QStringLiteral("accounts.dat"));
    // The encoded text plus the line end is written as Latin-1 bytes.
    writeFile(fileName, (EncodeText(content) + lineEnd).toLatin1());
    return fileName;
}

void LegacyImport::recordsAreAppendedInFileOrder_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("nicks");
    // Ten setting lines alone give no account. Trailing empty lines after the last record add none
    // either.
    QTest::newRow("ten lines, no account") << settingLines() << QStringList();
    QTest::newRow("two records with a final line end")
        << settingLines() + record("one") + record("two") + QStringList{""} << QStringList{"one", "two"};
    QTest::newRow("two records without a final line end")
        << settingLines() + record("one") + record("two") << QStringList{"one", "two"};
    QTest::newRow("two records and two empty lines")
        << settingLines() + record("one") + record("two") + QStringList{"", ""} << QStringList{"one", "two"};
    // A record of empty texts, with percentage 1 and zero sales, still loads as one account with
    // an empty nickname.
    QTest::newRow("empty text lines") << settingLines() + QStringList{"", "", "", "1", "", "0", "0", ""}
                                      << QStringList{""};
}

void LegacyImport::recordsAreAppendedInFileOrder()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, nicks);
    TallivoxProject project;
    // An account is added before loading and must stay first, showing that loading appends rather
    // than replaces.
    project.Accounts().Add(std::make_shared<CBAccount>());
    project.Accounts().Items(1)->setAccountNick(QStringLiteral("held before"));
    QVERIFY(project.LoadFromFile(writeLegacyFile(lines.join(QStringLiteral("\r\n")))));
    QCOMPARE(Nicks(project.Accounts()), QStringList{"held before"} + nicks);
    if (nicks.value(0) == QStringLiteral("one")) {
        // Items counts from 1, so Items(2) is the first account read from the file.
        const auto first = project.Accounts().Items(2);
        QCOMPARE(first->AccountLogin(), QStringLiteral("login-one"));
        QCOMPARE(first->AccountPassword(), QStringLiteral("pw-one"));
        QCOMPARE(first->AccountPercentage(), 50.0);
        QCOMPARE(first->DataDate(), QStringLiteral("12/1/2024"));
        QCOMPARE(first->LastDaySales(), 10.5);
        QCOMPARE(first->LastPeriodSales(), 250.25);
        QCOMPARE(first->NotifyEmails(), QStringLiteral("one@example.test"));
    }
}

void LegacyImport::booleanLinesReadWordsAndNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("value");
    QTest::newRow("True") << "True" << true;
    QTest::newRow("false") << "false" << false;
    QTest::newRow("-1") << "-1" << true;
    QTest::newRow("0") << "0" << false;
}

void LegacyImport::booleanLinesReadWordsAndNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, value);
    QStringList lines = settingLines();
    // The same text goes into all three boolean lines, and the project starts with the opposite
    // value, so each comparison proves its line was read. For example, "-1" reads as true.
    lines[1] = lines[2] = lines[3] = text;
    TallivoxProject project;
    project.setEnableEmail(!value);
    project.setMinimizeToTray(!value);
    project.setPlaySound(!value);
    QVERIFY(project.LoadFromFile(writeLegacyFile(lines.join(QStringLiteral("\r\n")))));
    QCOMPARE(project.EnableEmail(), value);
    QCOMPARE(project.MinimizeToTray(), value);
    QCOMPARE(project.PlaySound(), value);
}

void LegacyImport::settingsAreTakenAndUpdateStateKept()
{
    TallivoxProject project;
    // The file has no lines for auto update or the last check; after loading, both still hold the
    // values set here.
    project.setAutoUpdate(false);
    const QDateTime checked(QDate(2023, 5, 6), QTime(7, 8, 9));
    project.setLastUpdateCheck(checked);
    QVERIFY(project.LoadFromFile(writeLegacyFile(settingLines().join(QStringLiteral("\r\n")))));
    QCOMPARE(project.CheckInterval(), 45);
    QCOMPARE(project.SMTPHost(), QStringLiteral("mail.example.test"));
    // The file holds " 587 ", which comes back as "587": the port text is trimmed.
    QCOMPARE(project.SMTPPort(), QStringLiteral("587"));
    QCOMPARE(project.SMTPUser(), QStringLiteral("mailer"));
    QCOMPARE(project.SMTPPW(), QStringLiteral("pw smtp"));
    QCOMPARE(project.SMTPSubject(), QStringLiteral("Sales!"));
    QCOMPARE(project.SMTPBody(), QStringLiteral("Me <me@example.test>"));
    QCOMPARE(project.AutoUpdate(), false);
    QCOMPARE(project.LastUpdateCheck(), checked);
}

// Each row holds encoded content that must fail to load: empty, not encoded, broken by a line
// break, too few setting lines, an unreadable number or boolean, or a record cut short.
void LegacyImport::unreadableContentIsReported_data()
{
    QTest::addColumn<QString>("encoded");
    const auto encoded = [](const QStringList& lines) { return EncodeText(lines.join(QStringLiteral("\r\n"))); };
    QStringList lines;
    QTest::newRow("empty file") << QString();
    QTest::newRow("not encoded") << QStringLiteral("CheckInterval=30");
    // Inserting CRLF at position 16 of the encoded text splits it, so the load cannot decode it.
    QTest::newRow("line break inside the encoding") << encoded(settingLines()).insert(16, QStringLiteral("\r\n"));
    QTest::newRow("nine lines") << encoded(settingLines().mid(0, 9));
    lines = settingLines();
    lines[0] = QStringLiteral("half an hour");
    QTest::newRow("interval not a number") << encoded(lines);
    lines = settingLines();
    lines[2] = QStringLiteral("maybe");
    QTest::newRow("boolean not a boolean") << encoded(lines);
    lines = settingLines();
    lines[5] = QStringLiteral("smtp");
    QTest::newRow("port not a number") << encoded(lines);
    QTest::newRow("percentage not a number") << encoded(settingLines() + record("one", "half"));
    // The first record is whole but the second has only five of its eight lines, and the whole
    // load is refused.
    QTest::newRow("last record cut short") << encoded(settingLines() + record("one") + record("two").mid(0, 5));
}

void LegacyImport::unreadableContentIsReported()
{
    QFETCH(QString, encoded);
    const QString fileName = m_dir.filePath(QStringLiteral("damaged.dat"));
    writeFile(fileName, encoded.toLatin1());
    TallivoxProject project;
    QVERIFY(!project.LoadFromFile(fileName));
    // A file that does not exist is refused the same way.
    QVERIFY(!project.LoadFromFile(m_dir.filePath(QStringLiteral("missing.dat"))));
}

void LegacyImport::fileEncodedElsewhereIsImported()
{
    TallivoxProject project;
    // The fixture's directory comes from the TALLIVOX_TEST_DATA environment variable. QVERIFY2
    // prints the path when the file is not there.
    const QString fixture = qEnvironmentVariable("TALLIVOX_TEST_DATA") + QStringLiteral("/legacy/two-records.dat");
    QVERIFY2(QFile::exists(fixture), qPrintable(fixture));
    QVERIFY(project.LoadFromFile(fixture));
    QCOMPARE(project.CheckInterval(), 45);
    QCOMPARE(project.PlaySound(), true);
    QCOMPARE(project.SMTPPort(), QStringLiteral("587"));
    // The second nickname holds Ä and €, which must survive decoding; its data date line is empty
    // and loads as an empty string.
    QCOMPARE(Nicks(project.Accounts()), (QStringList{"First", QStringLiteral("Zweite Ä€")}));
    QCOMPARE(project.Accounts().Items(2)->AccountPassword(), QStringLiteral("pass 2"));
    QCOMPARE(project.Accounts().Items(2)->DataDate(), QString());
    QCOMPARE(project.Accounts().Items(2)->LastPeriodSales(), 1000.0);
    QCOMPARE(project.Accounts().Items(1)->NotifyEmails(), QStringLiteral("a@example.test,b@example.test"));
}

// Supplies main with a QCoreApplication and no GUI; the moc include is needed for the Q_OBJECT
// class declared in this file.
QTEST_GUILESS_MAIN(LegacyImport)
#include "tst_legacy_import.moc"
