/*
 * Checks the defaults of a new project and a new account, how the SMTP port setter accepts or
 * rejects text, and how the account collection adds, removes and looks up entries. Positions in
 * the collection start at 1, and positions outside 1..Count are ignored or give no account.
 * Entries hold shared pointers, so the same account can sit in the collection twice and outlive
 * its removal. The two helpers build named accounts and fill a collection in a fixed order that
 * the position checks rely on.
 */
#include "AccountFixtures.h"
#include "model/TallivoxProject.h"

#include <QTest>

class ProjectAndAccounts : public QObject {
    Q_OBJECT

private slots:
    void newProjectHasItsInitialValues();
    void smtpPortTakesNumbersOnly_data();
    void smtpPortTakesNumbersOnly();
    void removeShiftsTheAccountsAfterIt_data();
    void removeShiftsTheAccountsAfterIt();
    void itemsOutsideThePositionsGivesNoAccount_data();
    void itemsOutsideThePositionsGivesNoAccount();
    void accountsAreSharedNotCopied();
    void removeAllEmptiesTheCollection();
};

namespace {

// Only the nick is set; every other field keeps the default that newProjectHasItsInitialValues
// checks.
std::shared_ptr<CBAccount> accountNamed(const QString& nick)
{
    auto account = std::make_shared<CBAccount>();
    account->setAccountNick(nick);
    return account;
}

// Appends in this order, so positions 1, 2 and 3 hold "one", "two" and "three" afterwards.
void addThree(CBAccounts& accounts)
{
    for (const char* nick : {"one", "two", "three"}) {
        accounts.Add(accountNamed(QString::fromLatin1(nick)));
    }
}

} // namespace

// Any change to the defaults set by the project or account constructors makes this test fail.
void ProjectAndAccounts::newProjectHasItsInitialValues()
{
    const TallivoxProject project;
    QCOMPARE(project.CheckInterval(), 30);
    QCOMPARE(project.EnableEmail(), false);
    QCOMPARE(project.MinimizeToTray(), true);
    QCOMPARE(project.PlaySound(), true);
    QCOMPARE(project.ShowDesktopNotifications(), true);
    QCOMPARE(project.AutoUpdate(), true);
    QCOMPARE(project.LastUpdateCheck(), QDateTime(QDate(2008, 1, 1), QTime(0, 0)));
    QCOMPARE(project.SMTPHost(), QString());
    QCOMPARE(project.SMTPPort(), QStringLiteral("25"));
    QCOMPARE(project.SMTPUser(), QString());
    QCOMPARE(project.SMTPPW(), QString());
    QCOMPARE(project.SMTPSubject(), QStringLiteral("ClickBank Sales Update"));
    QCOMPARE(project.SMTPBody(), QStringLiteral("%SaleAmount%"));
    QCOMPARE(project.Accounts().Count(), 0);

    const CBAccount account;
    QCOMPARE(account.AccountNick(), QString());
    QCOMPARE(account.AccountLogin(), QString());
    QCOMPARE(account.AccountPassword(), QString());
    QCOMPARE(account.AccountPercentage(), 0.0);
    QCOMPARE(account.NotifyEmails(), QString());
    QCOMPARE(account.DataDate(), QString());
    QCOMPARE(account.LastDaySales(), 0.0);
    QCOMPARE(account.LastPeriodSales(), 0.0);
}

// An accepted text is stored as a whole number: surrounding spaces are dropped, "24.5" is stored
// as "24" because halves round to the even number, and a negative value passes. A rejected text
// returns false and leaves the previous port in place.
void ProjectAndAccounts::smtpPortTakesNumbersOnly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("port");
    QTest::newRow("587") << "587" << true << "587";
    QTest::newRow("spaces around") << "  465 " << true << "465";
    QTest::newRow("half rounds to even") << "24.5" << true << "24";
    QTest::newRow("negative") << "-1" << true << "-1";
    QTest::newRow("word keeps the old port") << "smtp" << false << "2525";
    QTest::newRow("empty keeps the old port") << "" << false << "2525";
    QTest::newRow("too large keeps the old port") << "99999999999" << false << "2525";
}

void ProjectAndAccounts::smtpPortTakesNumbersOnly()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QString, port);
    TallivoxProject project;
    // A port other than the default 25 is set first, so a rejected row shows the value it kept
    // rather than the constructor's.
    QVERIFY(project.setSMTPPort(QStringLiteral("2525")));
    QCOMPARE(project.setSMTPPort(text), accepted);
    QCOMPARE(project.SMTPPort(), port);
}

// Remove takes a position from 1 to Count; 0, one past the end and negative positions leave all
// three accounts in place.
void ProjectAndAccounts::removeShiftsTheAccountsAfterIt_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("first") << 1 << QStringList{"two", "three"};
    QTest::newRow("middle") << 2 << QStringList{"one", "three"};
    QTest::newRow("last") << 3 << QStringList{"one", "two"};
    QTest::newRow("0 changes nothing") << 0 << QStringList{"one", "two", "three"};
    QTest::newRow("4 changes nothing") << 4 << QStringList{"one", "two", "three"};
    QTest::newRow("-1 changes nothing") << -1 << QStringList{"one", "two", "three"};
}

void ProjectAndAccounts::removeShiftsTheAccountsAfterIt()
{
    QFETCH(int, position);
    QFETCH(QStringList, left);
    CBAccounts accounts;
    addThree(accounts);
    accounts.Remove(position);
    QCOMPARE(accounts.Count(), left.size());
    QCOMPARE(Nicks(accounts), left);
    // Position Count + 1 gives no account after the removal; for the "first" row two accounts
    // remain and Items(3) is null.
    QCOMPARE(accounts.Items(left.size() + 1), nullptr);
}

// Includes the largest int, so a lookup that adds to the position cannot wrap around into range.
void ProjectAndAccounts::itemsOutsideThePositionsGivesNoAccount_data()
{
    QTest::addColumn<int>("position");
    QTest::newRow("0") << 0;
    QTest::newRow("4") << 4;
    QTest::newRow("-1") << -1;
    QTest::newRow("largest") << std::numeric_limits<int>::max();
}

void ProjectAndAccounts::itemsOutsideThePositionsGivesNoAccount()
{
    QFETCH(int, position);
    CBAccounts accounts;
    addThree(accounts);
    QCOMPARE(accounts.Items(position), nullptr);
    // A failed lookup must not change the collection.
    QCOMPARE(accounts.Count(), 3);
}

// Adding one pointer twice makes two entries that refer to the same account.
void ProjectAndAccounts::accountsAreSharedNotCopied()
{
    TallivoxProject project;
    const auto account = accountNamed(QStringLiteral("shared"));
    project.Accounts().Add(account);
    project.Accounts().Add(account);
    QCOMPARE(project.Accounts().Count(), 2);
    project.Accounts().Items(1)->setLastPeriodSales(12.5);
    QCOMPARE(project.Accounts().Items(2)->LastPeriodSales(), 12.5);
    QCOMPARE(account->LastPeriodSales(), 12.5);

    // A removed account lives on for whoever still holds it.
    project.Accounts().Remove(1);
    QCOMPARE(project.Accounts().Count(), 1);
    // One reference is the local pointer and one is the remaining entry; the removed entry holds
    // none.
    QCOMPARE(account.use_count(), 2);
}

// RemoveAll on an empty collection is allowed, and after clearing a full one position 1 gives no
// account.
void ProjectAndAccounts::removeAllEmptiesTheCollection()
{
    CBAccounts accounts;
    accounts.RemoveAll();
    QCOMPARE(accounts.Count(), 0);
    addThree(accounts);
    accounts.RemoveAll();
    QCOMPARE(accounts.Count(), 0);
    QCOMPARE(accounts.Items(1), nullptr);
}

QTEST_GUILESS_MAIN(ProjectAndAccounts)
#include "tst_project_and_accounts.moc"
