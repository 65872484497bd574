/*
 * Saves projects to XML files and loads them back, checking the text encoding that account
 * credentials and API keys go through on the way. EncodeText and DecodeText are tested on their
 * own first; the file tests then save a project, or write a file by hand with writeFile, and load
 * it into a fresh project to see which values come back, which keep their defaults and which are
 * rejected. Every file lives in one temporary directory made before the first test, and the
 * default locale goes back to en_US before each test function, because some rows switch it.
 * compareAccounts holds the field-by-field comparison the round-trip tests share.
 */
#include "TestFiles.h"
#include "model/TallivoxProject.h"
#include "model/TextEncoding.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

class ProjectFile : public QObject {
    Q_OBJECT

private slots:
    // Stops the run early if the temporary directory could not be made, since every file test
    // writes into it.
    void initTestCase();
    // Runs before each test function, so a locale that a data row set cannot leak into the next
    // test.
    void init() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    void encodingGivesTheKnownFields_data();
    void encodingGivesTheKnownFields();
    void encodingReportsWhatWindows1252CannotHold_data();
    void encodingReportsWhatWindows1252CannotHold();
    void damagedEncodingDecodesAsEmptyText_data();
    void damagedEncodingDecodesAsEmptyText();

    void settingsAndAccountsRoundTrip_data();
    void settingsAndAccountsRoundTrip();
    void projectWithoutAccountsRoundTrips();
    void loadingTwiceGivesEachAccountOnce();
    void credentialsComeBackTrimmed_data();
    void credentialsComeBackTrimmed();
    void fileValuesLoadStepByStep_data();
    void fileValuesLoadStepByStep();
    void readTimeLoadsOnlyAsAMomentInUtc_data();
    void readTimeLoadsOnlyAsAMomentInUtc();
    void onlyTheSmtpPasswordIsInPlainText();
    void apiKeyAndPayPeriodsRoundTripAndOlderFilesLoadAsBefore_data();
    void apiKeyAndPayPeriodsRoundTripAndOlderFilesLoadAsBefore();
    void unreadableFileEmptiesTheAccountsAndKeepsTheSettings();
    void alertSettingsRoundTrip();
    void alertSettingsLoadStepByStep_data();
    void alertSettingsLoadStepByStep();

private:
    // Joins a bare file name to the temporary directory; a name used by several rows is
    // overwritten by each of them.
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // The directory and its files are deleted when the test object is destroyed.
    QTemporaryDir m_dir;
};

// Lets AlertSettings serve as a data column and be fetched with QFETCH in the alert tests.
Q_DECLARE_METATYPE(AlertSettings)

namespace {

// Sets six fields; notify emails, data date, read time, API key and pay period keep their defaults
// unless a test sets them afterwards.
std::shared_ptr<CBAccount> makeAccount(const QString& nick, const QString& login, const QString& password,
                                       double percentage, double daySales, double periodSales)
{
    auto account = std::make_shared<CBAccount>();
    account->setAccountNick(nick);
    account->setAccountLogin(login);
    account->setAccountPassword(password);
    account->setAccountPercentage(percentage);
    account->setLastDaySales(daySales);
    account->setLastPeriodSales(periodSales);
    return account;
}

// A failing QCOMPARE here returns from this helper only; the failure is recorded, but the caller's
// loop still runs.
void compareAccounts(const CBAccount& actual, const CBAccount& expected)
{
    QCOMPARE(actual.AccountNick(), expected.AccountNick());
    QCOMPARE(actual.AccountLogin(), expected.AccountLogin());
    QCOMPARE(actual.AccountPassword(), expected.AccountPassword());
    QCOMPARE(actual.AccountPercentage(), expected.AccountPercentage());
    QCOMPARE(actual.NotifyEmails(), expected.NotifyEmails());
    QCOMPARE(actual.DataDate(), expected.DataDate());
    QCOMPARE(actual.LastDaySales(), expected.LastDaySales());
    QCOMPARE(actual.LastPeriodSales(), expected.LastPeriodSales());
    // The same moment, whichever zone it was given in.
    QCOMPARE(actual.LastReadTime(), expected.LastReadTime());
    QCOMPARE(actual.LastReadTime().isValid(), expected.LastReadTime().isValid());
}

} // namespace

void ProjectFile::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// Each row pairs a text with its exact encoded form, and DecodeText must turn that form back into
// the text. The rows cover one group, an odd length that gets padded, empty text, Windows-1252
// letters outside ASCII, the highest codes and a NUL character.
void ProjectFile::encodingGivesTheKnownFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("ab") << "ab"
                        << " 195  -1";
    QTest::newRow("abc, padded") << "abc"
                                 << " 195  -1 131  67";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("Windows-1252 codes") << QStringLiteral("é€") << " 361 105";
    QTest::newRow("highest codes") << QStringLiteral("ÿÿ") << " 510   0";
    QTest::newRow("lowest difference") << QStringLiteral("\u0000ÿ") << " 255-255";
}

void ProjectFile::encodingGivesTheKnownFields()
{
    QFETCH(QString, text);
    QFETCH(QString, encoded);
    // Starts true, so the check below shows EncodeText cleared the flag and did not simply leave
    // it alone.
    bool unencodable = true;
    QCOMPARE(EncodeText(text, &unencodable), encoded);
    QVERIFY(!unencodable);
    QCOMPARE(DecodeText(encoded), text);
}

// A character that Windows-1252 cannot hold comes back as one '?'; a character outside the basic
// plane, stored in a QString as two code units, still gives only one.
void ProjectFile::encodingReportsWhatWindows1252CannotHold_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("CJK") << QStringLiteral("日本") << "??";
    QTest::newRow("outside the basic plane is one character") << QStringLiteral("a\U0001F600b") << "a?b";
    QTest::newRow("Cyrillic among Latin") << QStringLiteral("pass\u0416") << "pass?";
}

void ProjectFile::encodingReportsWhatWindows1252CannotHold()
{
    QFETCH(QString, text);
    QFETCH(QString, decoded);
    // Starts false, so the check below shows EncodeText set the flag.
    bool unencodable = false;
    const QString encoded = EncodeText(text, &unencodable);
    QVERIFY(unencodable);
    QCOMPARE(DecodeText(encoded), decoded);
}

// One damaged group empties the whole result, even when the groups before it were good. A short
// field, a field that is not a number, a field of spaces, a plus sign, a code outside 0 to 255, a
// number beyond 16 bits and plain text all count as damage. A partial group after the last whole
// one and a line end are ignored, halves round to the even code, and spaces at both ends of the
// decoded text are removed.
void ProjectFile::damagedEncodingDecodesAsEmptyText_data()
{
    QTest::addColumn<QString>("encoded");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("shorter than a group") << " 195  -"
                                          << "";
    QTest::newRow("field not a number") << " 195  -x"
                                        << "";
    QTest::newRow("field of spaces") << "        "
                                     << "";
    QTest::newRow("plus sign") << "+195  -1"
                               << "";
    QTest::newRow("code below 0") << "  -1 195"
                                  << "";
    QTest::newRow("code above 255") << " 600   0"
                                    << "";
    QTest::newRow("second group damaged") << " 195  -1 13x  67"
                                          << "";
    QTest::newRow("beyond 16 bits") << "99999999"
                                    << "";
    QTest::newRow("plain text") << "password"
                                << "";
    QTest::newRow("rest after the last group ignored") << " 195  -1 131"
                                                       << "ab";
    QTest::newRow("line end after the text ignored") << " 195  -1\r\n"
                                                     << "ab";
    QTest::newRow("odd sum rounds half to even") << " 195   0"
                                                 << "bb";
    QTest::newRow("spaces at both ends removed") << " 129 -65  64   0"
                                                 << "a";
}

void ProjectFile::damagedEncodingDecodesAsEmptyText()
{
    QFETCH(QString, encoded);
    QFETCH(QString, decoded);
    QCOMPARE(DecodeText(encoded), decoded);
}

// The same round trip runs under three locales, so the numbers and times in the file must not
// depend on the default locale; de_DE, for example, writes a comma as its decimal mark.
void ProjectFile::settingsAndAccountsRoundTrip_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("en_US") << "en_US";
    QTest::newRow("de_DE") << "de_DE";
    QTest::newRow("C") << "C";
}

void ProjectFile::settingsAndAccountsRoundTrip()
{
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    TallivoxProject saved;
    // Every setting differs from its default, and the values sit at edges: a negative interval, a
    // host of spaces only, a line break in the subject, XML markup characters in the password and
    // body, and sales such as 0.1 + 0.2 that need full precision.
    saved.setCheckInterval(-5);
    saved.setEnableEmail(true);
    saved.setMinimizeToTray(false);
    saved.setPlaySound(false);
    saved.setShowDesktopNotifications(false);
    saved.setAutoUpdate(false);
    saved.setLastUpdateCheck(QDateTime(QDate(2024, 11, 3), QTime(21, 7, 9)));
    // Unlike account credentials, this host of spaces must come back untrimmed.
    saved.setSMTPHost(QStringLiteral("   "));
    QVERIFY(saved.setSMTPPort(QStringLiteral("2525")));
    saved.setSMTPUser(QStringLiteral("user name"));
    saved.setSMTPPW(QStringLiteral(" pw with <&> "));
    saved.setSMTPSubject(QStringLiteral("line one\r\nline two"));
    saved.setSMTPBody(QStringLiteral("Me <me@example.test>"));
    saved.Accounts().Add(makeAccount(QStringLiteral("first"), QStringLiteral("login1"), QStringLiteral("pw1"), 12.5,
                                     1234.56, 98765.4321));
    saved.Accounts().Add(
        makeAccount(QStringLiteral("Zweite Ä€"), QStringLiteral("odd"), QStringLiteral("p"), 100, 0, 1e7));
    saved.Accounts().Add(makeAccount(QStringLiteral("third"), QString(), QString(), 0.125, -3, 0.1 + 0.2));
    saved.Accounts().Items(1)->setNotifyEmails(QStringLiteral("a@example.test, b@example.test"));
    // Data dates of spaces only and with a line end must come back unchanged too, since
    // compareAccounts checks them.
    saved.Accounts().Items(2)->setDataDate(QStringLiteral("   "));
    saved.Accounts().Items(3)->setDataDate(QStringLiteral("12/1/2024\r\n"));
    // One read time is given in a named zone and one in local time; both must load as the same
    // moments.
    saved.Accounts().Items(1)->setLastReadTime(
        QDateTime(QDate(2026, 12, 9), QTime(23, 30, 5), QTimeZone("America/Los_Angeles")));
    saved.Accounts().Items(3)->setLastReadTime(QDateTime(QDate(2026, 12, 10), QTime(1, 2, 3)));
    const QString file = path(QStringLiteral("accts.dat"));
    QVERIFY(saved.SaveToXML(file));

    TallivoxProject loaded;
    QVERIFY(loaded.LoadFromXML(file));
    QCOMPARE(loaded.CheckInterval(), -5);
    QCOMPARE(loaded.EnableEmail(), true);
    QCOMPARE(loaded.MinimizeToTray(), false);
    QCOMPARE(loaded.PlaySound(), false);
    QCOMPARE(loaded.ShowDesktopNotifications(), false);
    QCOMPARE(loaded.AutoUpdate(), false);
    QCOMPARE(loaded.LastUpdateCheck(), saved.LastUpdateCheck());
    QCOMPARE(loaded.SMTPHost(), saved.SMTPHost());
    QCOMPARE(loaded.SMTPPort(), QStringLiteral("2525"));
    QCOMPARE(loaded.SMTPUser(), saved.SMTPUser());
    QCOMPARE(loaded.SMTPPW(), saved.SMTPPW());
    QCOMPARE(loaded.SMTPSubject(), saved.SMTPSubject());
    QCOMPARE(loaded.SMTPBody(), saved.SMTPBody());
    QCOMPARE(loaded.Accounts().Count(), 3);
    for (int position = 1; position <= 3; ++position) {
        compareAccounts(*loaded.Accounts().Items(position), *saved.Accounts().Items(position));
    }
    // The mask keeps Qt's owner, group and other bits and drops its user bits, which depend on the
    // running process, so the file must be readable and writable by its owner alone.
    const QFileDevice::Permissions visible(0x7077);
    QCOMPARE(QFile::permissions(file) & visible, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The project that loads has a changed interval and an extra account first, so the check shows
// that loading replaces settings with the file's values and clears the old accounts.
void ProjectFile::projectWithoutAccountsRoundTrips()
{
    const QString file = path(QStringLiteral("empty.dat"));
    QVERIFY(TallivoxProject().SaveToXML(file));
    TallivoxProject loaded;
    loaded.setCheckInterval(7);
    loaded.Accounts().Add(std::make_shared<CBAccount>());
    QVERIFY(loaded.LoadFromXML(file));
    QCOMPARE(loaded.CheckInterval(), 30);
    QCOMPARE(loaded.LastUpdateCheck(), QDateTime(QDate(2008, 1, 1), QTime(0, 0)));
    QCOMPARE(loaded.SMTPPort(), QStringLiteral("25"));
    QCOMPARE(loaded.SMTPSubject(), QStringLiteral("ClickBank Sales Update"));
    QCOMPARE(loaded.Accounts().Count(), 0);
}

// Loading the same file twice must not append the accounts a second time, and they keep the saved
// order c, a, b rather than being sorted.
void ProjectFile::loadingTwiceGivesEachAccountOnce()
{
    TallivoxProject saved;
    for (const char* nick : {"c", "a", "b"}) {
        saved.Accounts().Add(makeAccount(QString::fromLatin1(nick), QString(), QString(), 1, 0, 0));
    }
    const QString file = path(QStringLiteral("twice.dat"));
    QVERIFY(saved.SaveToXML(file));
    TallivoxProject loaded;
    QVERIFY(loaded.LoadFromXML(file));
    QVERIFY(loaded.LoadFromXML(file));
    QCOMPARE(loaded.Accounts().Count(), 3);
    QCOMPARE(loaded.Accounts().Items(1)->AccountNick(), QStringLiteral("c"));
    QCOMPARE(loaded.Accounts().Items(2)->AccountNick(), QStringLiteral("a"));
    QCOMPARE(loaded.Accounts().Items(3)->AccountNick(), QStringLiteral("b"));
}

// Loaded credentials lose the spaces at both ends but keep the inner ones; a value of spaces only
// comes back empty, and characters outside Windows-1252 come back as '?'.
void ProjectFile::credentialsComeBackTrimmed_data()
{
    QTest::addColumn<QString>("credential");
    QTest::addColumn<QString>("loaded");
    QTest::newRow("even length") << "secret"
                                 << "secret";
    QTest::newRow("odd length") << "abc"
                                << "abc";
    QTest::newRow("one character") << "x"
                                   << "x";
    QTest::newRow("spaces around") << "  padded "
                                   << "padded";
    QTest::newRow("only spaces") << "   "
                                 << "";
    QTest::newRow("inner spaces kept") << "a b  c"
                                       << "a b  c";
    QTest::newRow("Windows-1252 letters") << QStringLiteral("Grüße€…") << QStringLiteral("Grüße€…");
    QTest::newRow("outside Windows-1252") << QStringLiteral("日本x") << "??x";
}

void ProjectFile::credentialsComeBackTrimmed()
{
    QFETCH(QString, credential);
    QFETCH(QString, loaded);
    TallivoxProject saved;
    saved.Accounts().Add(makeAccount(credential, credential, credential, 1, 0, 0));
    // Only the outside-Windows-1252 row expects a '?'. For that row, saving warns once for each of
    // the three fields, and each ignoreMessage marks one warning as expected; an expected warning
    // that never arrives also fails the test.
    if (loaded.contains(QLatin1Char('?'))) {
        // Saved as far as it goes, and said so.
        for (const char* key : {"AccountLogin", "AccountNick", "AccountPassword"}) {
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("^Account 1: its %1 holds characters").arg(key)));
        }
    }
    const QString file = path(QStringLiteral("credentials.dat"));
    QVERIFY(saved.SaveToXML(file));
    TallivoxProject project;
    QVERIFY(project.LoadFromXML(file));
    // Checked for null before the fields are read, so a lost account fails here instead of
    // crashing.
    const auto account = project.Accounts().Items(1);
    QVERIFY(account != nullptr);
    QCOMPARE(account->AccountLogin(), loaded);
    QCOMPARE(account->AccountNick(), loaded);
    QCOMPARE(account->AccountPassword(), loaded);
}

// Each row writes settings and a single AccountItem by hand and states which values load. A number
// that does not parse, such as "abc" or "half", keeps the default, and " 12.5 " loads as 12. "1"
// reads as true. An empty element keeps a number's default but sets a text to empty. A damaged or
// short login loads as empty text.
void ProjectFile::fileValuesLoadStepByStep_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QByteArray>("account");
    QTest::addColumn<int>("checkInterval");
    QTest::addColumn<bool>("enableEmail");
    QTest::addColumn<QString>("smtpPort");
    QTest::addColumn<QString>("smtpHost");
    QTest::addColumn<QString>("login");
    QTest::addColumn<double>("percentage");

    // Uses the encoded form that the "ab" encoding row gives, so the login should load as "ab".
    const QByteArray goodAccount = "<AccountLogin> 195  -1</AccountLogin><AccountPercentage>50</AccountPercentage>";
    QTest::newRow("all read") << QByteArray("<CheckInterval>45</CheckInterval><EnableEmail>True</EnableEmail>"
                                            "<SMTPPort>587</SMTPPort><SMTPHost>h</SMTPHost>")
                              << goodAccount << 45 << true << "587"
                              << "h"
                              << "ab" << 50.0;
    QTest::newRow("CheckInterval abc keeps 30, EnableEmail 1 is true")
        << QByteArray("<CheckInterval>abc</CheckInterval><EnableEmail>1</EnableEmail>") << goodAccount << 30 << true
        << "25"
        << ""
        << "ab" << 50.0;
    // The port of one space keeps 25, since the port takes numbers only, while the empty host
    // loads as empty text.
    QTest::newRow("empty values keep numbers and take texts")
        << QByteArray("<CheckInterval/><EnableEmail></EnableEmail><SMTPPort> </SMTPPort><SMTPHost/>") << goodAccount
        << 30 << false << "25"
        << ""
        << "ab" << 50.0;
    QTest::newRow("integer with spaces and a fraction")
        << QByteArray("<CheckInterval> 12.5 </CheckInterval><EnableEmail>false</EnableEmail>") << goodAccount << 12
        << false << "25"
        << ""
        << "ab" << 50.0;
    QTest::newRow("empty AccountItem") << QByteArray() << QByteArray() << 30 << false << "25"
                                       << ""
                                       << "" << 0.0;
    QTest::newRow("damaged login, bad number")
        << QByteArray()
        << QByteArray("<AccountLogin> 19x  -1</AccountLogin><AccountPercentage>half</AccountPercentage>") << 30 << false
        << "25"
        << ""
        << "" << 0.0;
    QTest::newRow("short login") << QByteArray() << QByteArray("<AccountLogin>195</AccountLogin>") << 30 << false
                                 << "25"
                                 << ""
                                 << "" << 0.0;
    QTest::newRow("other root name") << QByteArray("<CheckInterval>5</CheckInterval>") << goodAccount << 5 << false
                                     << "25"
                                     << ""
                                     << "ab" << 50.0;
}

void ProjectFile::fileValuesLoadStepByStep()
{
    QFETCH(QByteArray, settings);
    QFETCH(QByteArray, account);
    QFETCH(int, checkInterval);
    QFETCH(bool, enableEmail);
    QFETCH(QString, smtpPort);
    QFETCH(QString, smtpHost);
    QFETCH(QString, login);
    QFETCH(double, percentage);
    // One row writes a different root element; its settings and account still load, so loading
    // reads the children without checking the root's name.
    const QByteArray root = QTest::currentDataTag() == QByteArray("other root name") ? "Other" : "TallivoxProject";
    const QString file = path(QStringLiteral("by-hand.dat"));
    // The file is rewritten for each row under the same name.
    writeFile(file, "<?xml version=\"1.0\"?><" + root + ">" + settings + "<AccountItem>" + account +
                        "</AccountItem></" + root + ">");

    TallivoxProject project;
    QVERIFY(project.LoadFromXML(file));
    QCOMPARE(project.CheckInterval(), checkInterval);
    QCOMPARE(project.EnableEmail(), enableEmail);
    QCOMPARE(project.SMTPPort(), smtpPort);
    QCOMPARE(project.SMTPHost(), smtpHost);
    // Elements missing from the file leave the constructor's defaults in place.
    QCOMPARE(project.MinimizeToTray(), true);
    // Written before the setting existed: the file lacks its key, and the notifications stay on.
    QCOMPARE(project.ShowDesktopNotifications(), true);
    QCOMPARE(project.SMTPSubject(), QStringLiteral("ClickBank Sales Update"));
    // Exactly one AccountItem is written, so exactly one account must load even when it is empty
    // or damaged.
    QCOMPARE(project.Accounts().Count(), 1);
    const auto loaded = project.Accounts().Items(1);
    QCOMPARE(loaded->AccountLogin(), login);
    QCOMPARE(loaded->AccountPercentage(), percentage);
    QCOMPARE(loaded->AccountNick(), QString());
    QCOMPARE(loaded->NotifyEmails(), QString());
    QCOMPARE(loaded->LastPeriodSales(), 0.0);
}

// Only an ISO time ending in Z loads. Absent, zoneless, regional or empty text gives an invalid
// time, and the rest of the account still loads.
void ProjectFile::readTimeLoadsOnlyAsAMomentInUtc_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QDateTime>("time");
    QTest::newRow("UTC") << QByteArray("<LastReadTime>2026-12-09T07:30:05Z</LastReadTime>")
                         << QDateTime(QDate(2026, 12, 9), QTime(7, 30, 5), Qt::UTC);
    QTest::newRow("absent, as an older program wrote it") << QByteArray() << QDateTime();
    QTest::newRow("no zone") << QByteArray("<LastReadTime>2026-12-09T07:30:05</LastReadTime>") << QDateTime();
    QTest::newRow("regional text") << QByteArray("<LastReadTime>12/9/2026 7:30 AM</LastReadTime>") << QDateTime();
    QTest::newRow("empty") << QByteArray("<LastReadTime/>") << QDateTime();
}

void ProjectFile::readTimeLoadsOnlyAsAMomentInUtc()
{
    QFETCH(QByteArray, value);
    QFETCH(QDateTime, time);
    const QString file = path(QStringLiteral("read-time.dat"));
    // LastPeriodSales is written before the time, so the final check shows that a rejected time
    // leaves the other values of the account intact.
    writeFile(file, "<?xml version=\"1.0\"?><TallivoxProject><AccountItem><LastPeriodSales>5</LastPeriodSales>" +
                        value + "</AccountItem></TallivoxProject>");
    TallivoxProject project;
    QVERIFY(project.LoadFromXML(file));
    QCOMPARE(project.Accounts().Count(), 1);
    QCOMPARE(project.Accounts().Items(1)->LastReadTime().isValid(), time.isValid());
    QCOMPARE(project.Accounts().Items(1)->LastReadTime(), time);
    QCOMPARE(project.Accounts().Items(1)->LastPeriodSales(), 5.0);
}

// The SMTP password is written as given, while the nick, login and password of each account are
// written encoded, so their plain text must not appear anywhere in the file.
void ProjectFile::onlyTheSmtpPasswordIsInPlainText()
{
    TallivoxProject project;
    project.setSMTPPW(QStringLiteral("smtp-secret"));
    project.Accounts().Add(makeAccount(QStringLiteral("nick-visible"), QStringLiteral("login-visible"),
                                       QStringLiteral("password-visible"), 1, 0, 0));
    const QString file = path(QStringLiteral("plain.dat"));
    QVERIFY(project.SaveToXML(file));
    const QByteArray content = readFile(file);
    QVERIFY(content.contains("smtp-secret"));
    for (const char* credential : {"nick-visible", "login-visible", "password-visible"}) {
        QVERIFY2(!content.contains(credential), credential);
    }
}

// Runs under two locales so the saved pay-period date must not depend on how the locale writes
// dates.
void ProjectFile::apiKeyAndPayPeriodsRoundTripAndOlderFilesLoadAsBefore_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("en_US") << "en_US";
    QTest::newRow("de_DE") << "de_DE";
}

void ProjectFile::apiKeyAndPayPeriodsRoundTripAndOlderFilesLoadAsBefore()
{
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    TallivoxProject project;
    // The first account has an API key and a start date, the second a key and weekly periods, and
    // the third only a login and password with no key.
    const auto withKey = makeAccount(QStringLiteral("Keyed"), QStringLiteral("keyednick"), QString(), 100, 0, 0);
    withKey->setAccountApiKey(QStringLiteral("API-0123456789abcdef0123456789abcdef01234567"));
    withKey->setPayPeriodStart(QDate(2026, 12, 2));
    const auto weekly = makeAccount(QStringLiteral("Weekly"), QStringLiteral("weeklynick"), QString(), 50, 0, 0);
    weekly->setAccountApiKey(QStringLiteral("DEV-1111:API-2222"));
    weekly->setPayPeriodWeekly(true);
    const auto password = makeAccount(QStringLiteral("Plain"), QStringLiteral("login"), QStringLiteral("pw"), 1, 0, 0);
    project.Accounts().Add(withKey);
    project.Accounts().Add(weekly);
    project.Accounts().Add(password);
    const QString file = path(QStringLiteral("api-%1.dat").arg(locale));
    QVERIFY(project.SaveToXML(file));

    const QByteArray content = readFile(file);
    // The keys are encoded like the passwords; an account without a key or other periods writes nothing new.
    QVERIFY(!content.contains("API-0123456789abcdef"));
    QVERIFY(!content.contains("API-2222"));
    // The account without a key writes no key element, and only the accounts with a weekly period
    // or a start date write those elements.
    QCOMPARE(content.count("<AccountApiKey>"), 2);
    QCOMPARE(content.count("<PayPeriodWeekly>"), 1);
    QCOMPARE(content.count("<PayPeriodStart>"), 1);

    TallivoxProject loaded;
    // Its return value is not checked; the counts and fields below show the load.
    loaded.LoadFromXML(file);
    QCOMPARE(loaded.Accounts().Count(), 3);
    const auto first = loaded.Accounts().Items(1);
    QCOMPARE(first->AccountApiKey(), withKey->AccountApiKey());
    QVERIFY(first->UsesApi());
    QVERIFY(!first->PayPeriodWeekly());
    QCOMPARE(first->PayPeriodStart(), QDate(2026, 12, 2));
    QCOMPARE(loaded.Accounts().Items(2)->AccountApiKey(), QStringLiteral("DEV-1111:API-2222"));
    QVERIFY(loaded.Accounts().Items(2)->PayPeriodWeekly());
    QVERIFY(!loaded.Accounts().Items(2)->PayPeriodStart().isValid());
    const auto third = loaded.Accounts().Items(3);
    // Without a key the account does not use the API, yet its login and password still count as
    // known credentials.
    QVERIFY(!third->UsesApi());
    QVERIFY(third->CredentialsKnown());
    QVERIFY(!third->PayPeriodWeekly());
    QVERIFY(!third->PayPeriodStart().isValid());
    QCOMPARE(third->AccountPassword(), QStringLiteral("pw"));
}

// Cutting the last 30 bytes leaves the XML unfinished, so reading it must fail.
void ProjectFile::unreadableFileEmptiesTheAccountsAndKeepsTheSettings()
{
    TallivoxProject saved;
    saved.setCheckInterval(99);
    saved.Accounts().Add(makeAccount(QStringLiteral("a"), QString(), QString(), 1, 0, 0));
    const QString file = path(QStringLiteral("truncated.dat"));
    QVERIFY(saved.SaveToXML(file));
    const QByteArray whole = readFile(file);
    writeFile(file, whole.left(whole.size() - 30));

    TallivoxProject project;
    project.setCheckInterval(7);
    project.Accounts().Add(makeAccount(QStringLiteral("held"), QString(), QString(), 1, 0, 0));
    // A failed load keeps the interval from before loading, not the file's 99, yet the accounts
    // are emptied.
    QVERIFY(!project.LoadFromXML(file));
    QCOMPARE(project.CheckInterval(), 7);
    QCOMPARE(project.Accounts().Count(), 0);
    // A missing file fails the same way.
    QVERIFY(!project.LoadFromXML(path(QStringLiteral("missing.dat"))));
}

// Every alert value is set away from its default, including dates for each of the three "told" or
// "sent" markers, and the whole struct must come back equal.
void ProjectFile::alertSettingsRoundTrip()
{
    TallivoxProject project;
    AlertSettings& alerts = project.Alerts();
    alerts.quietHours = true;
    alerts.quietFrom = QTime(23, 15);
    alerts.quietTo = QTime(6, 45);
    alerts.dailyGoalAlert = true;
    alerts.dailyGoal = 1234.56;
    alerts.recordDayAlert = true;
    alerts.dailyDigest = true;
    alerts.digestHour = 0;
    alerts.problemAlerts = true;
    alerts.goalToldOn = QDate(2026, 12, 12);
    alerts.recordToldOn = QDate(2026, 12, 11);
    alerts.digestSentOn = QDate(2026, 12, 13);
    project.Accounts().Add(makeAccount(QStringLiteral("n"), QStringLiteral("l"), QStringLiteral("p"), 50, 1, 2));
    const QString file = path(QStringLiteral("alerts.dat"));
    QVERIFY(project.SaveToXML(file));

    TallivoxProject loaded;
    QVERIFY(loaded.LoadFromXML(file));
    QCOMPARE(loaded.Alerts(), alerts);
    QCOMPARE(loaded.Accounts().Count(), 1);
    // The older values are where an older program looks for them, the new ones beside them under their own names.
    const QString text = QString::fromUtf8(readFile(file));
    for (const char* name :
         {"QuietHours", "QuietFrom", "QuietTo", "DailyGoalAlert", "DailyGoal", "RecordDayAlert", "DailyDigest",
          "DigestHour", "ProblemAlerts", "GoalToldOn", "RecordToldOn", "DigestSentOn"}) {
        QVERIFY2(text.contains(QLatin1String(name)), name);
    }
}

// Each row writes only project settings, with no AccountItem. A file without alert elements loads
// the default AlertSettings. An invalid value — a time of 25:00, a goal of 0, an hour of 24, a
// date of "yesterday" — keeps that field's default while the valid values beside it load.
void ProjectFile::alertSettingsLoadStepByStep_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<AlertSettings>("expected");

    // A file without the values, as every older one: every alert off, which is how a sale was told before.
    QTest::newRow("older file") << QByteArray("<CheckInterval>45</CheckInterval>") << AlertSettings();
    AlertSettings quiet;
    quiet.quietHours = true;
    quiet.quietFrom = QTime(21, 30);
    QTest::newRow("quiet hours, a bad end kept") << QByteArray("<QuietHours>True</QuietHours><QuietFrom>21:30"
                                                               "</QuietFrom><QuietTo>25:00</QuietTo>")
                                                 << quiet;
    AlertSettings goal;
    goal.dailyGoalAlert = true;
    goal.dailyGoal = 250;
    QTest::newRow("goal") << QByteArray("<DailyGoalAlert>1</DailyGoalAlert><DailyGoal>250</DailyGoal>") << goal;
    AlertSettings noGoal;
    noGoal.dailyGoalAlert = true;
    QTest::newRow("a goal of nothing keeps the default")
        << QByteArray("<DailyGoalAlert>True</DailyGoalAlert><DailyGoal>0</DailyGoal>") << noGoal;
    AlertSettings digest;
    digest.dailyDigest = true;
    digest.digestSentOn = QDate(2026, 12, 13);
    QTest::newRow("digest, an hour out of range kept")
        << QByteArray("<DailyDigest>True</DailyDigest><DigestHour>24</DigestHour>"
                      "<DigestSentOn>2026-12-13</DigestSentOn><GoalToldOn>yesterday</GoalToldOn>")
        << digest;
}

void ProjectFile::alertSettingsLoadStepByStep()
{
    QFETCH(QByteArray, settings);
    QFETCH(AlertSettings, expected);
    const QString file = path(QStringLiteral("alerts-by-hand.dat"));
    // Only the root and the given settings are written, so each row tests the alert values alone.
    writeFile(file, "<?xml version=\"1.0\"?><TallivoxProject>" + settings + "</TallivoxProject>");
    TallivoxProject project;
    QVERIFY(project.LoadFromXML(file));
    QCOMPARE(project.Alerts(), expected);
}

QTEST_GUILESS_MAIN(ProjectFile)
#include "tst_project_file.moc"
