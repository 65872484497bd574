// The account editor's rules without the dialog: the checks a save runs, in their order, with each message as the
// user reads it; the duplicate nickname on adding; and what a save writes into the account.

#include "model/AccountForm.h"
#include "model/CBAccount.h"
#include "model/CBAccounts.h"

#include <QLocale>
#include <QTest>

#include <memory>

// Registers AccountForm::Field with Qt's meta-type system, so QTest::addColumn and QFETCH can
// carry it as a data column.
Q_DECLARE_METATYPE(AccountForm::Field)

namespace {

// Fault titles and texts are compared with QCOMPARE, which needs an exact match, so any change to
// the form's wording must be made here too.
const QString kInputRequired = QStringLiteral("Input Required!");
// Title for a character the project file cannot keep; the matching text comes from
// UnsupportedMessage.
const QString kUnsupported = QStringLiteral("Unsupported Characters!");
const QString kNickMessage = QStringLiteral("Please specify an account nickname to identifiy this account!");
const QString kLoginMessage = QStringLiteral("Please specify an account login for this account!");
const QString kPasswordMessage = QStringLiteral("Please specify an account password for this account!");
const QString kPercentMessage = QStringLiteral("Please enter your profit percentage as a value between 1 and 100.");

// Builds the expected unsupported-character text by putting the field's name into the shared
// sentence. For example, "API key" gives "Please specify an account API key using only Western
// European letters...".
QString UnsupportedMessage(const char* name)
{
    return QStringLiteral("Please specify an account %1 using only Western European letters, digits and signs: the "
                          "project file cannot keep the others!")
        .arg(QLatin1String(name));
}

// Fills a form by position: nickname, login, password, percentage, API key, e-mails.
// QStringList::value returns an empty string for a missing index, so a four-entry list leaves the
// API key and e-mails empty.
AccountForm Form(const QStringList& fields)
{
    AccountForm form;
    form.nickname = fields.value(0);
    form.login = fields.value(1);
    form.password = fields.value(2);
    form.percentage = fields.value(3);
    form.apiKey = fields.value(4);
    form.emails = fields.value(5);
    return form;
}

} // namespace

// QTest runs each private slot as a test. Each _data slot builds a table of rows, and its partner
// slot runs once for every row.
class AccountFormTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function, so a row that switches the default locale to de_DE does not
    // carry over into the next test.
    void init() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    void firstFailingCheckIsTold_data();
    void firstFailingCheckIsTold();
    void storedSecretsAndTheApiKey_data();
    void storedSecretsAndTheApiKey();
    void duplicateNicknameOnAdding_data();
    void duplicateNicknameOnAdding();
    void saveStoresTheTextsAsTyped_data();
    void saveStoresTheTextsAsTyped();
    void keptSecretsStayAsStored_data();
    void keptSecretsStayAsStored();
    void payPeriodsAreStored_data();
    void payPeriodsAreStored();
    void anAccountGoneIsTold();
};

// A passing row still carries Nickname and empty texts, but firstFailingCheckIsTold reads them
// only when a fault is returned.
void AccountFormTest::firstFailingCheckIsTold_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("fields"); // nickname, login, password, percentage
    QTest::addColumn<bool>("secretsInFile");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<AccountForm::Field>("field");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");

    const QString en = QStringLiteral("en_US");
    using F = AccountForm::Field;
    QTest::newRow("empty nickname") << en << QStringList{"", "l", "p", "100"} << true << false << F::Nickname
                                    << kInputRequired << kNickMessage;
    QTest::newRow("nickname of spaces") << en << QStringList{"   ", "l", "p", "100"} << true << false << F::Nickname
                                        << kInputRequired << kNickMessage;
    // All four fields are bad, yet only the nickname fault is expected: checking stops at the
    // first failure, in the order nickname, login, password, percentage.
    QTest::newRow("first test first") << en << QStringList{"", "", "", "0"} << true << false << F::Nickname
                                      << kInputRequired << kNickMessage;
    // A login of one space is empty once trimmed. The percentage of letters after it is never
    // reached.
    QTest::newRow("empty login") << en << QStringList{"n", " ", "p", "abc"} << true << false << F::Login
                                 << kInputRequired << kLoginMessage;
    QTest::newRow("empty password") << en << QStringList{"n", "l", "  ", "100"} << true << false << F::Password
                                    << kInputRequired << kPasswordMessage;
    // Zero lies just below the range of 1 to 100, whose ends both pass in the bounds rows.
    QTest::newRow("percentage 0") << en << QStringList{"n", "l", "p", "0"} << true << false << F::Percentage
                                  << kInputRequired << kPercentMessage;
    QTest::newRow("percentage 101") << en << QStringList{"n", "l", "p", "101"} << true << false << F::Percentage
                                    << kInputRequired << kPercentMessage;
    QTest::newRow("percentage of letters") << en << QStringList{"n", "l", "p", "abc"} << true << false << F::Percentage
                                           << kInputRequired << kPercentMessage;
    QTest::newRow("percentage empty") << en << QStringList{"n", "l", "p", ""} << true << false << F::Percentage
                                      << kInputRequired << kPercentMessage;
    // The percentage is read with the default locale. In en_US "1,5" is refused while "1.5"
    // passes, and de_DE is the reverse, as the passing rows below show.
    QTest::newRow("comma in en_US") << en << QStringList{"n", "l", "p", "1,5"} << true << false << F::Percentage
                                    << kInputRequired << kPercentMessage;
    QTest::newRow("point in de_DE") << "de_DE" << QStringList{"n", "l", "p", "1.5"} << true << false << F::Percentage
                                    << kInputRequired << kPercentMessage;
    // Stored before under no limit, and never cut to "33." unseen: the user decides.
    QTest::newRow("percentage of four characters") << en << QStringList{"n", "l", "p", "33.25"} << true << false
                                                   << F::Percentage << kInputRequired << kPercentMessage;
    // Cyrillic letters fall outside the characters the project file keeps, so the nickname is
    // refused under the code-page title.
    QTest::newRow("nickname outside the code page")
        << en << QStringList{QStringLiteral("Магазин"), "l", "p", "100"} << true << false << F::Nickname << kUnsupported
        << UnsupportedMessage("nickname");
    QTest::newRow("login outside the code page") << en << QStringList{"n", QStringLiteral("łukasz"), "p", "100"} << true
                                                 << false << F::Login << kUnsupported << UnsupportedMessage("login");
    // With secretsInFile true the password is written to the file, so its characters face the same
    // check as the nickname's.
    QTest::newRow("password outside the code page, no keychain")
        << en << QStringList{"n", "l", QStringLiteral("密码"), "100"} << true << false << F::Password << kUnsupported
        << UnsupportedMessage("password");
    // The password is empty here, yet the fault names the API key. A key stands in for the
    // password, so the empty-password check passes and the key's own characters are checked
    // instead.
    QTest::newRow("API key outside the code page, no keychain")
        << en << QStringList{"n", "l", "", "100", QStringLiteral("API-ключ")} << true << false << F::ApiKey
        << kUnsupported << UnsupportedMessage("API key");
    // A character beyond the Basic Multilingual Plane, stored as a surrogate pair, is refused like
    // any other outside the code page.
    QTest::newRow("emoji nickname") << en << QStringList{QStringLiteral("Shop \U0001F600"), "l", "p", "100"} << true
                                    << false << F::Nickname << kUnsupported << UnsupportedMessage("nickname");
    // The keychain keeps any character: only the file's texts are held to its code page.
    QTest::newRow("password outside the code page, in the keychain")
        << en << QStringList{"n", "l", QStringLiteral("密码"), "100"} << false << true << F::Nickname << ""
        << "";
    // Lower bound: a percentage of exactly 1 is accepted.
    QTest::newRow("bounds: 1") << en << QStringList{"n", "l", "p", "1"} << true << true << F::Nickname << ""
                               << "";
    // Upper bound: exactly 100 is accepted.
    QTest::newRow("bounds: 100") << en << QStringList{"n", "l", "p", "100"} << true << true << F::Nickname << ""
                                 << "";
    QTest::newRow("one and a half, en_US")
        << en << QStringList{"n", "l", "p", "1.5"} << true << true << F::Nickname << ""
        << "";
    QTest::newRow("one and a half, de_DE")
        << "de_DE" << QStringList{"n", "l", "p", "1,5"} << true << true << F::Nickname << ""
        << "";
    // Accented letters and the euro sign pass, so the check allows a Western European code page,
    // not just ASCII.
    QTest::newRow("Western European characters")
        << en << QStringList{QStringLiteral("Café €uro"), QStringLiteral("jürgen"), QStringLiteral("pässwörd"), "25"}
        << true << true << F::Nickname << ""
        << "";
}

// Sets the row's locale before the form is checked, because the percentage is parsed with the
// default locale.
void AccountFormTest::firstFailingCheckIsTold()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, fields);
    QFETCH(bool, secretsInFile);
    QFETCH(bool, passes);
    QFETCH(AccountForm::Field, field);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QLocale::setDefault(QLocale(locale));

    AccountForm form = Form(fields);
    // Form leaves secretsInFile untouched, so each row sets it here. With false, the password goes
    // to the keychain and skips the code-page check.
    form.secretsInFile = secretsInFile;
    const std::optional<AccountForm::Fault> fault = form.firstFault();
    // has_value must be the opposite of passes, so a fault where none is expected also fails the
    // row.
    QCOMPARE(fault.has_value(), !passes);
    if (fault) {
        QCOMPARE(fault->field, field);
        QCOMPARE(fault->title, title);
        QCOMPARE(fault->text, message);
    }
}

// Rows cover what counts as a password: typed text, a kept stored password, a non-blank API key,
// or a kept stored key. With none of these, the password check fails.
void AccountFormTest::storedSecretsAndTheApiKey_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("keepStoredPassword");
    QTest::addColumn<QString>("apiKey");
    QTest::addColumn<bool>("keepStoredApiKey");
    QTest::addColumn<bool>("passes");

    QTest::newRow("no password, no key") << "" << false << "" << false << false;
    // The key's surrounding spaces are trimmed before the emptiness test, so " API-0123 " still
    // counts as a key.
    QTest::newRow("a key instead of a password") << "" << false << " API-0123 " << false << true;
    // Spaces trim to an empty key, which counts as no key, so the password fault returns.
    QTest::newRow("a key of spaces is none") << "" << false << "   " << false << false;
    QTest::newRow("the stored key kept") << "" << false << "" << true << true;
    QTest::newRow("the stored password kept") << "" << true << "" << false << true;
    // Spaces are a typed password, and an empty one.
    QTest::newRow("spaces over a kept password") << "   " << true << "" << false << false;
    // Typed text replaces the kept password and passes because it is not blank.
    QTest::newRow("a password typed over a kept one") << "typed anew" << true << "" << false << true;
}

void AccountFormTest::storedSecretsAndTheApiKey()
{
    QFETCH(QString, password);
    QFETCH(bool, keepStoredPassword);
    QFETCH(QString, apiKey);
    QFETCH(bool, keepStoredApiKey);
    QFETCH(bool, passes);

    // Nickname, login and percentage are all valid, so any fault can only come from the password
    // check, as the body asserts.
    AccountForm form = Form({"n", "l", password, "100", apiKey});
    form.keepStoredPassword = keepStoredPassword;
    form.keepStoredApiKey = keepStoredApiKey;
    const std::optional<AccountForm::Fault> fault = form.firstFault();
    QCOMPARE(!fault.has_value(), passes);
    if (fault) {
        QCOMPARE(fault->field, AccountForm::Field::Password);
        QCOMPARE(fault->text, kPasswordMessage);
    }
}

// Matching ignores case and trims the typed nickname, but the stored nickname is compared as
// stored.
void AccountFormTest::duplicateNicknameOnAdding_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");

    QTest::newRow("same") << "Main Store"
                          << "Main Store" << true;
    QTest::newRow("other case, spaces around the typed one") << "Main Store"
                                                             << "  mAIN sTORE " << true;
    // A stored " Main Store " does not match a typed "Main Store", which shows that stored
    // nicknames are not trimmed before comparing.
    QTest::newRow("stored one has spaces around it") << " Main Store "
                                                     << "Main Store" << false;
    QTest::newRow("different") << "Main Store"
                               << "Main Store 2" << false;
}

// Builds a list with "Other" ahead of the stored account, so a match has to be found past the
// first entry.
void AccountFormTest::duplicateNicknameOnAdding()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, refused);

    CBAccounts accounts;
    for (const QString& nick : {QStringLiteral("Other"), stored}) {
        auto account = std::make_shared<CBAccount>();
        account->setAccountNick(nick);
        accounts.Add(account);
    }
    // duplicateIn is called without firstFault. It compares only the nickname with the nicknames
    // already in the list.
    const std::optional<AccountForm::Fault> fault = Form({typed, "l", "p", "100"}).duplicateIn(accounts);
    QCOMPARE(fault.has_value(), refused);
    if (fault) {
        QCOMPARE(fault->field, AccountForm::Field::Nickname);
        QCOMPARE(fault->title, QStringLiteral("Account Exists!"));
        QCOMPARE(fault->text, QStringLiteral("An account with that nickname already exists, either specify a new "
                                             "nickname or edit the exiting account!"));
    }
}

// Rows pair typed fields with what a save should write: texts as typed, the percentage as a number
// parsed under the row's locale, and the API key trimmed.
void AccountFormTest::saveStoresTheTextsAsTyped_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("fields"); // nickname, login, password, percentage, API key, e-mails
    QTest::addColumn<QString>("storedApiKey");
    QTest::addColumn<double>("percentage");

    QTest::newRow("plain") << "en_US" << QStringList{"Main Store", "mainstore", "secret", "100", "", "a@b.c, d@e.f"}
                           << "" << 100.0;
    // Surrounding spaces in nickname, login, password and e-mails are written unchanged, even
    // though the checks trim these fields before testing for emptiness.
    QTest::newRow("surrounding spaces kept")
        << "en_US" << QStringList{"  Spaced  ", " login ", " pw ", "50", "", " x@y.z "} << "" << 50.0;
    QTest::newRow("one and a half, en_US") << "en_US" << QStringList{"Half", "l", "p", "1.5", "", ""} << "" << 1.5;
    QTest::newRow("one and a half, de_DE") << "de_DE" << QStringList{"Half", "l", "p", "1,5", "", ""} << "" << 1.5;
    QTest::newRow("bounds: 1") << "en_US" << QStringList{"One", "l", "p", "1", "", ""} << "" << 1.0;
    QTest::newRow("Western European characters")
        << "en_US"
        << QStringList{QStringLiteral("Café €uro"), QStringLiteral("jürgen"), QStringLiteral("pässwörd"), "25", "",
                       QStringLiteral("ü@ö.de")}
        << "" << 25.0;
    // A key is pasted more often than typed: the spaces that come with it are not part of it.
    QTest::newRow("API key trimmed") << "en_US"
                                     << QStringList{"Keyed", "keyednick", "", "100", " API-0123456789abcdef ", ""}
                                     << "API-0123456789abcdef" << 100.0;
}

// A save follows a passing check, so the test asserts that firstFault finds nothing before calling
// storeInto.
void AccountFormTest::saveStoresTheTextsAsTyped()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, fields);
    QFETCH(QString, storedApiKey);
    QFETCH(double, percentage);
    QLocale::setDefault(QLocale(locale));

    const AccountForm form = Form(fields);
    QVERIFY(!form.firstFault().has_value());
    CBAccount account;
    form.storeInto(account);
    QCOMPARE(account.AccountNick(), fields[0]);
    QCOMPARE(account.AccountLogin(), fields[1]);
    QCOMPARE(account.AccountPassword(), fields[2]);
    QCOMPARE(account.AccountPercentage(), percentage);
    QCOMPARE(account.AccountApiKey(), storedApiKey);
    // UsesApi follows the stored key: it is false in every row that leaves the key empty and true
    // in the trimmed-key row.
    QCOMPARE(account.UsesApi(), !storedApiKey.isEmpty());
    QCOMPARE(account.NotifyEmails(), fields[5]);
    // What the form does not hold is not touched: a new account keeps its defaults until its first reading.
    QCOMPARE(account.LastDaySales(), 0.0);
    QCOMPARE(account.LastPeriodSales(), 0.0);
    QCOMPARE(account.DataDate(), QString());
}

// Each row starts with both secrets forgotten and the form set to keep stored secrets. A box left
// empty leaves its secret unknown, while typed text replaces it.
void AccountFormTest::keptSecretsStayAsStored_data()
{
    QTest::addColumn<QString>("typedPassword");
    QTest::addColumn<QString>("typedApiKey");
    QTest::addColumn<bool>("passwordKnown");
    QTest::addColumn<bool>("apiKeyKnown");

    QTest::newRow("both boxes left empty") << ""
                                           << "" << false << false;
    QTest::newRow("a password typed") << "typed anew"
                                      << "" << true << false;
    QTest::newRow("a key typed") << ""
                                 << "API-new" << false << true;
}

void AccountFormTest::keptSecretsStayAsStored()
{
    QFETCH(QString, typedPassword);
    QFETCH(QString, typedApiKey);
    QFETCH(bool, passwordKnown);
    QFETCH(bool, apiKeyKnown);

    CBAccount account;
    account.setAccountNick(QStringLiteral("Locked"));
    // The credential key is set before the save and must come through it unchanged, as the last
    // comparison checks.
    account.setCredentialKey(QStringLiteral("account/locked"));
    // Forgetting both secrets makes them unknown, so AccountPasswordKnown after the save shows
    // whether the save wrote a password.
    account.forgetAccountPassword();
    account.forgetAccountApiKey();
    AccountForm form = Form({"Locked", "l", typedPassword, "100", typedApiKey});
    form.keepStoredPassword = true;
    form.keepStoredApiKey = true;
    // An empty password passes here because keepStoredPassword stands in for it, as
    // storedSecretsAndTheApiKey shows.
    QVERIFY(!form.firstFault().has_value());
    form.storeInto(account);
    QCOMPARE(account.AccountPasswordKnown(), passwordKnown);
    QCOMPARE(account.AccountApiKeyKnown(), apiKeyKnown);
    // AccountPassword is compared only when the save made the password known, so the unknown case
    // is never read.
    if (passwordKnown) {
        QCOMPARE(account.AccountPassword(), typedPassword);
    }
    if (apiKeyKnown) {
        QCOMPARE(account.AccountApiKey(), typedApiKey);
    }
    QCOMPARE(account.CredentialKey(), QStringLiteral("account/locked"));
}

void AccountFormTest::payPeriodsAreStored_data()
{
    QTest::addColumn<bool>("weekly");
    QTest::addColumn<QDate>("typedStart");
    QTest::addColumn<QDate>("storedStart");
    QTest::newRow("every other week") << false << QDate(2026, 12, 2) << QDate(2026, 12, 2);
    // A weekly period begins every Wednesday: the date box's date is not kept.
    QTest::newRow("every week") << true << QDate(2026, 12, 2) << QDate(2026, 11, 18);
}

void AccountFormTest::payPeriodsAreStored()
{
    QFETCH(bool, weekly);
    QFETCH(QDate, typedStart);
    QFETCH(QDate, storedStart);

    // The account gets its own start date before the save. In the weekly row the date read back is
    // this one, not the typed one.
    CBAccount account;
    account.setPayPeriodStart(QDate(2026, 11, 18));
    AccountForm form = Form({"n", "l", "p", "100"});
    form.payPeriodWeekly = weekly;
    form.payPeriodStart = typedStart;
    form.storeInto(account);
    QCOMPARE(account.PayPeriodWeekly(), weekly);
    QCOMPARE(account.PayPeriodStart(), storedStart);
}

void AccountFormTest::anAccountGoneIsTold()
{
    // accountGone is static and needs no form. It points the dialog at the nickname field.
    const AccountForm::Fault fault = AccountForm::accountGone();
    QCOMPARE(fault.field, AccountForm::Field::Nickname);
    QCOMPARE(fault.title, QStringLiteral("Account Not Found!"));
    QCOMPARE(fault.text, QStringLiteral("This account is no longer monitored, so there is nothing to save it into. "
                                        "Add it again with \"Add Account\" to monitor it."));
}

// Supplies main with a QCoreApplication and no GUI. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(AccountFormTest)
#include "tst_account_form.moc"
