#include "DialogWatch.h"
#include "LocalMarketplace.h"
#include "Loopback.h"
#include "ManualClock.h"
#include "ProjectFixtures.h"
#include "RecordingSaleSound.h"
#include "RecordingTrayIcon.h"
#include "ScriptedPrompts.h"
#include "SecretServiceClient.h"
#include "TestFiles.h"

#include "app/Program.h"
#include "app/ProjectFiles.h"
#include "model/CBAccount.h"
#include "model/CBAccounts.h"
#include "model/TallivoxProject.h"
#include "monitor/RefreshCycle.h"
#include "platform/ConnectionSettings.h"
#include "platform/keychain/SystemKeychain.h"
#include "ui/dialogs/frmAccount.h"
#include "ui/mainwindow/SalesList.h"
#include "ui/mainwindow/frmMain.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kTimeoutMs = 20000;

const QString kNewPassword = QStringLiteral("N\u00e9w-P\u00e4ss \u20ac9");

// A key as the keyboard gives it: pressed and released where the focus is at that moment.
void Type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyPress(QApplication::focusWidget(), key, modifiers);
    QTest::keyRelease(QApplication::focusWidget(), key, modifiers);
}

// Characters as a keyboard layout gives them, those beyond ASCII included (QTest's own clicks know only ASCII).
void TypeText(const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(QApplication::focusWidget(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(QApplication::focusWidget(), &release);
    }
}

// Fills the editor from the keyboard alone, as a user does, and saves with Alt+S.
void FillEditorFromTheKeyboard()
{
    TypeText(QStringLiteral("Shop Neu")); // replaces the selected "New Account"
    Type(Qt::Key_Tab);
    TypeText(QStringLiteral("new-login"));
    Type(Qt::Key_Tab);
    TypeText(kNewPassword);
    Type(Qt::Key_Tab); // the API key, left empty: this account signs in
    Type(Qt::Key_Tab);
    Type(Qt::Key_Down); // "2 Way Split (1/2)"
    Type(Qt::Key_Tab);  // the percentage box: its release selects "Custom...", the 50 stays
    Type(Qt::Key_Tab);
    TypeText(QStringLiteral("owner@example.com"));
    Type(Qt::Key_S, Qt::AltModifier);
}

QStringList RowNicks(const SalesList& list)
{
    QStringList nicks;
    for (int row = 0; row < list.RowCount(); ++row) {
        nicks << list.CellText(row, 1);
    }
    return nicks;
}

} // namespace

// The program as start-up builds and joins it, against the local marketplace and a real gnome-keyring on the
// test's private session bus; the user works the window from the keyboard.
class AccountEditorEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void accountAddedInTheEditorIsReadAndSavedWithItsPasswordInTheKeychainOnly();
    void passwordOutsideTheFilesCodePageIsTakenWhileTheKeychainAnswers();

private:
    std::unique_ptr<LocalMarketplace> m_marketplace;
    MarketplaceService* m_service = nullptr;
};

void AccountEditorEndToEnd::init()
{
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    m_marketplace = std::make_unique<LocalMarketplace>();
    QString error;
    QVERIFY2(m_marketplace->start(&error), qPrintable(error));
    m_service = &m_marketplace->service();
}

void AccountEditorEndToEnd::cleanup()
{
    m_service = nullptr;
    m_marketplace.reset();
}

void AccountEditorEndToEnd::accountAddedInTheEditorIsReadAndSavedWithItsPasswordInTheKeychainOnly()
{
    m_service->setAccount({QStringLiteral("old-login"), QStringLiteral("old-pw"), QStringLiteral("$10.00"),
                           QStringLiteral("$1.00"), QStringLiteral("10:00:00 PST")});
    m_service->setAccount({QStringLiteral("new-login"), kNewPassword, QStringLiteral("$2,468.20"),
                           QStringLiteral("$135.50"), QStringLiteral("10:00:00 PST")});
    QSignalSpy signedIn(m_service, &MarketplaceService::signedIn);

    QTemporaryDir data;
    const QString projectFile = data.filePath(QStringLiteral("accts.dat"));
    QString oldKey;
    {
        // A project saved before, its one account's password already in the keychain.
        SystemKeychain keychain;
        TallivoxProject before;
        before.setKeychain(&keychain);
        auto old = std::make_shared<CBAccount>();
        old->setAccountNick(QStringLiteral("Old Store"));
        old->setAccountLogin(QStringLiteral("old-login"));
        old->setAccountPassword(QStringLiteral("old-pw"));
        old->setAccountPercentage(100);
        before.Accounts().Add(old);
        before.setPlaySound(false);
        QVERIFY(before.SaveToXML(projectFile));
        oldKey = old->CredentialKey();
        QCOMPARE(SecretServiceClient::StoredSecret(oldKey), QStringLiteral("old-pw"));
    }

    // The program as start-up builds it, on the real document browsers and keychain; only the boxes, the clock,
    // the sound and the notification area are stand-ins.
    ProgramSetup setup;
    setup.dataFolder = data.path() + QLatin1Char('/');
    setup.autostartFolder.reset();
    // The clock is moved by hand: a pause before each turn would wait for it.
    setup.pacing = ReadingPacer::Settings::withoutPauses();
    ScriptedPrompts prompts;
    ManualClock clock;
    RecordingTrayIcon tray;
    RecordingSaleSound sound;
    ProgramSeams seams;
    seams.prompts = &prompts;
    seams.clock = &clock;
    seams.tray = &tray;
    seams.sound = &sound;
    Program program(setup, seams);
    TallivoxProject& project = program.project();
    project.setAutoUpdate(false);
    program.start();
    frmMain& window = program.window();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTRY_VERIFY_WITH_TIMEOUT(!window.cycle().refreshing(), kTimeoutMs);
    QCOMPARE(signedIn.count(), 1);

    // Accounts > Add Account by its shortcut; the editor is worked from the keyboard, and its Alt+S closes it.
    DialogWatch watch(
        DialogWatch::ofType<frmAccount>(), [](QWidget*) { FillEditorFromTheKeyboard(); }, kTimeoutMs);
    QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(watch.wait());
    QCOMPARE(watch.seen(), 1);
    QVERIFY(prompts.messages().isEmpty());
    QCOMPARE(RowNicks(*window.lstSales()), (QStringList{"Old Store", "Shop Neu"}));
    // Saved as the editor closed, its password handed to the keychain then, while the user was acting.
    {
        TallivoxProject afterEdit; // no keychain: what the file alone holds
        QVERIFY(afterEdit.LoadFromXML(projectFile));
        QCOMPARE(afterEdit.Accounts().Count(), 2);
        const QString key = afterEdit.Accounts().Items(2)->CredentialKey();
        QVERIFY(!key.isEmpty());
        QCOMPARE(SecretServiceClient::StoredSecret(key), kNewPassword);
        QVERIFY(ProjectFixtures::HoldsNoSecret(readFile(projectFile), {kNewPassword}));
    }

    // The new account is read at once at the service with the password typed, without Refresh Now or the
    // interval; the old account is not asked again.
    const int minutes = window.cycle().MinuteCount();
    QTRY_COMPARE_WITH_TIMEOUT(signedIn.count(), 2, kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!window.cycle().refreshing(), kTimeoutMs);
    QCOMPARE(signedIn.at(1).first().toString(), QStringLiteral("new-login"));
    QCOMPARE(window.cycle().MinuteCount(), minutes);
    QVERIFY(prompts.messages().isEmpty());
    QCOMPARE(project.Accounts().Items(2)->LastPeriodSales(), 2468.20);
    QCOMPARE(window.lstSales()->CellText(1, 4), QStringLiteral("$1,234.10"));
    // The reading changed the figures, so the file has them already.
    {
        TallivoxProject afterReading;
        QVERIFY(afterReading.LoadFromXML(projectFile));
        QCOMPARE(afterReading.Accounts().Items(2)->LastPeriodSales(), 2468.20);
    }

    // Accounts > Refresh Now reads both; their sessions live, so nobody signs in again.
    // Offscreen there is no window manager to give the focus back when the dialog closes.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F5);
    QVERIFY(window.cycle().refreshing());
    QTRY_VERIFY_WITH_TIMEOUT(!window.cycle().refreshing(), kTimeoutMs);
    QCOMPARE(signedIn.count(), 2);
    QCOMPARE(project.Accounts().Items(2)->LastPeriodSales(), 2468.20);

    // Accounts > Delete Account on the old one.
    window.lstSales()->SelectRow(0);
    prompts.answerNextMessage(Prompts::Answer::Yes);
    QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(RowNicks(*window.lstSales()), QStringList{"Shop Neu"});

    const qsizetype asked = prompts.messages().size();
    window.close();
    // The close saved without a word.
    QCOMPARE(prompts.messages().size(), asked);

    const QByteArray bytes = readFile(projectFile);
    QVERIFY2(ProjectFixtures::HoldsNoSecret(bytes, {kNewPassword, QStringLiteral("old-pw")}), bytes.constData());
    TallivoxProject saved; // no keychain: what the file alone holds
    QVERIFY(saved.LoadFromXML(projectFile));
    QCOMPARE(saved.Accounts().Count(), 1);
    const auto account = saved.Accounts().Items(1);
    QCOMPARE(account->AccountNick(), QStringLiteral("Shop Neu"));
    QCOMPARE(account->AccountLogin(), QStringLiteral("new-login"));
    QCOMPARE(account->AccountPercentage(), 50.0);
    QCOMPARE(account->NotifyEmails(), QStringLiteral("owner@example.com"));
    QCOMPARE(account->LastPeriodSales(), 2468.20);
    QCOMPARE(account->LastDaySales(), 135.50);
    QVERIFY(!account->CredentialKey().isEmpty());
    QCOMPARE(SecretServiceClient::StoredSecret(account->CredentialKey()), kNewPassword);
    // The removed account's secret went with the save that no longer names it.
    QCOMPARE(SecretServiceClient::ItemCount(oldKey), 0);
}

void AccountEditorEndToEnd::passwordOutsideTheFilesCodePageIsTakenWhileTheKeychainAnswers()
{
    const QString password = QStringLiteral("\u043f\u0430\u0440\u043e\u043b\u044c");
    QTemporaryDir data;
    SystemKeychain keychain;
    TallivoxProject project;
    project.setKeychain(&keychain);
    ProjectFiles files(project, data.path() + QLatin1Char('/'));
    files.load();
    QVERIFY(project.Secrets().available());

    ScriptedPrompts prompts;
    frmAccount editor(project, prompts);
    editor.setEditID(0);
    editor.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    editor.findChild<QLineEdit*>(QStringLiteral("txtLogin"))->setText(QStringLiteral("login"));
    editor.findChild<QLineEdit*>(QStringLiteral("txtPW"))->setText(password);
    Type(Qt::Key_S, Qt::AltModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!editor.isVisible(), kTimeoutMs);
    QVERIFY(prompts.messages().isEmpty());
    QCOMPARE(project.Accounts().Count(), 1);

    QVERIFY(files.save());
    const auto account = project.Accounts().Items(1);
    QCOMPARE(SecretServiceClient::StoredSecret(account->CredentialKey()), password);
    TallivoxProject reloaded;
    reloaded.setKeychain(&keychain);
    reloaded.LoadFromXML(data.filePath(QStringLiteral("accts.dat")));
    QCOMPARE(reloaded.Accounts().Items(1)->AccountPassword(), password);
}

QTEST_MAIN(AccountEditorEndToEnd)
#include "tst_account_editor_end_to_end.moc"
