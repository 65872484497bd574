// "Add From API Key...": one key pasted, the nicknames it may read listed by the local marketplace's API, the
// ticked ones added as accounts; used from the keyboard alone.

#include "LocalMarketplace.h"

#include "model/CBAccount.h"
#include "model/CBAccounts.h"
#include "model/TallivoxProject.h"
#include "platform/web/CurlApiTransport.h"
#include "ui/dialogs/frmAddFromApiKey.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

namespace {

// Key for which init grants the four nicknames; the refused-key test types a different key.
const QByteArray kKey = "API-tennicks0123456789";

// Sends one key press to whichever widget has focus, so each step lands where a keyboard user's
// would.
void Type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

} // namespace

class AddFromApiKeyTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    // Destroying the marketplace after each test lets init start a new one, so grants never carry
    // over between tests.
    void cleanup() { m_marketplace.reset(); }
    void tickedNicknamesBecomeAccountsFromTheKeyboard();
    void aRefusedKeyIsSaidAndAddsNothing();

private:
    std::unique_ptr<LocalMarketplace> m_marketplace;
};

void AddFromApiKeyTest::init()
{
    // A new marketplace for each test, with kKey granted alpha, beta, gamma and delta in that
    // order.
    m_marketplace = std::make_unique<LocalMarketplace>();
    QString error;
    QVERIFY2(m_marketplace->start(&error), qPrintable(error));
    for (const char* nick : {"alpha", "beta", "gamma", "delta"}) {
        m_marketplace->service().api().grant(kKey, QLatin1String(nick));
    }
}

void AddFromApiKeyTest::tickedNicknamesBecomeAccountsFromTheKeyboard()
{
    TallivoxProject project;
    auto watched = std::make_shared<CBAccount>();
    // The login "BETA" differs from the API's "beta" only in case, yet the dialog marks beta as
    // watched, so the match ignores case.
    watched->setAccountNick(QStringLiteral("Beta shop"));
    watched->setAccountLogin(QStringLiteral("BETA"));
    project.Accounts().Add(watched);
    CurlApiTransport transport;
    frmAddFromApiKey dialog(project, &transport);
    QSignalSpy changed(&dialog, &frmAddFromApiKey::accountsChanged);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));

    // Alt+K reaches the key field by its mnemonic.
    Type(Qt::Key_K, Qt::AltModifier);
    QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(kKey));
    // Return asks the API for the nicknames this key may read.
    Type(Qt::Key_Return);
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("lstNicks"));
    // All four granted nicknames are listed, the watched one included, and focus then moves to the
    // list.
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), 4, 10000);
    QCOMPARE(QApplication::focusWidget(), list);
    // Sorted as the API gives them; beta is watched already and offered no more.
    QCOMPARE(list->item(1)->text(), QStringLiteral("beta (watched already)"));
    // The watched nickname is shown but cannot be ticked.
    QVERIFY(!(list->item(1)->flags() & Qt::ItemIsEnabled));
    // alpha is current: down to delta and untick it.
    QCOMPARE(list->item(2)->text(), QStringLiteral("delta"));
    // Delta starts ticked, so Space on the current row unticks it.
    list->setCurrentRow(2);
    Type(Qt::Key_Space);
    QCOMPARE(list->item(2)->checkState(), Qt::Unchecked);
    // Alt+A presses Add, which closes the dialog.
    Type(Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 5000);

    QCOMPARE(changed.count(), 1);
    // Three accounts: the watched one, then alpha and gamma; beta was disabled and delta unticked.
    // The new accounts take positions 2 and 3 in list order.
    QCOMPARE(project.Accounts().Count(), 3);
    // Each added account uses the nickname as both nick and login, carries the key, is set to 100
    // percent and uses the API.
    for (const auto& [position, nick] : {std::pair{2, "alpha"}, std::pair{3, "gamma"}}) {
        const auto account = project.Accounts().Items(position);
        QCOMPARE(account->AccountNick(), QLatin1String(nick));
        QCOMPARE(account->AccountLogin(), QLatin1String(nick));
        QCOMPARE(account->AccountApiKey(), QString::fromLatin1(kKey));
        QCOMPARE(account->AccountPercentage(), 100.0);
        QVERIFY(account->UsesApi());
    }
}

void AddFromApiKeyTest::aRefusedKeyIsSaidAndAddsNothing()
{
    TallivoxProject project;
    CurlApiTransport transport;
    frmAddFromApiKey dialog(project, &transport);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("API-not-a-key"));
    Type(Qt::Key_Return);
    auto* status = dialog.findChild<QLabel*>(QStringLiteral("lblStatus"));
    // A refused key only sets the status text; no nickname is listed.
    QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("API key refused, or the day's quota is used up."), 10000);
    // Add stays disabled, so nothing can be added from a refused key.
    QVERIFY(!dialog.findChild<QWidget*>(QStringLiteral("cmdAdd"))->isEnabled());
    QCOMPARE(project.Accounts().Count(), 0);
}

QTEST_MAIN(AddFromApiKeyTest)
#include "tst_add_from_api_key.moc"
