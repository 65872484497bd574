/*
 * Drives the account dialog frmAccount as a user would. Each test builds an Editor with its own
 * project, scripted prompts and a shown dialog, fills or types into fields found by object name,
 * then presses Save, Cancel or keys. Prompts raised by the dialog are recorded by ScriptedPrompts
 * and read back through messages(), so a refusal is checked by title, text, icon and buttons.
 * Account positions count from 1: an edit id of 0 opens a new account, and a positive id edits
 * Items(id). StoredAccount fills in sales figures and a data date, so the tests can see what a
 * save leaves untouched.
 */
#include "ScriptedPrompts.h"

#include "model/CBAccount.h"
#include "model/CBAccounts.h"
#include "model/TallivoxProject.h"
#include "ui/dialogs/frmAccount.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// The exact texts the dialog must show, compared whole, so any change of wording must be made here
// too.
const QString kInputRequired = QStringLiteral("Input Required!");
const QString kNickMessage = QStringLiteral("Please specify an account nickname to identifiy this account!");
const QString kLoginMessage = QStringLiteral("Please specify an account login for this account!");
const QString kPasswordMessage = QStringLiteral("Please specify an account password for this account!");
const QString kPercentMessage = QStringLiteral("Please enter your profit percentage as a value between 1 and 100.");

// The editor on a project of its own, shown and active as the user meets it.
struct Editor {
    // The fill runs on the project before the dialog is made, so the dialog opens on the accounts
    // already in place.
    explicit Editor(qint32 editID = 0, const std::function<void(TallivoxProject&)>& fill = {})
    {
        if (fill) {
            fill(project);
        }
        dialog = std::make_unique<frmAccount>(project, prompts);
        dialog->setEditID(editID);
        dialog->show();
    }

    // Tests call this first, because focus and key checks need an active window.
    bool active() { return QTest::qWaitForWindowActive(dialog.get()); }

    // Gives nullptr when no line edit has that name, and the callers then dereference it without a
    // check.
    QLineEdit* box(const char* name) const { return dialog->findChild<QLineEdit*>(QLatin1String(name)); }
    QLineEdit* nick() const { return box("txtAccountNick"); }
    QLineEdit* login() const { return box("txtLogin"); }
    QLineEdit* password() const { return box("txtPW"); }
    QLineEdit* percent() const { return box("txtPercent"); }
    QLineEdit* emails() const { return box("txtEmails"); }
    QComboBox* split() const { return dialog->findChild<QComboBox*>(QStringLiteral("cmbProfitPercent")); }
    QPushButton* save() const { return dialog->findChild<QPushButton*>(QStringLiteral("cmdSave")); }
    QPushButton* cancel() const { return dialog->findChild<QPushButton*>(QStringLiteral("cmdCancel")); }

    // Sets the texts directly, without key events, so no key-release handling runs. The profit
    // split entry therefore stays as it was.
    void fill(const QString& nickText, const QString& loginText, const QString& passwordText,
              const QString& percentText, const QString& emailsText = QString())
    {
        nick()->setText(nickText);
        login()->setText(loginText);
        password()->setText(passwordText);
        percent()->setText(percentText);
        emails()->setText(emailsText);
    }

    TallivoxProject project;
    ScriptedPrompts prompts;
    // Declared after project and prompts, so it is destroyed first while the project and prompts
    // it was built on still exist.
    std::unique_ptr<frmAccount> dialog;
};

// The login and password come from the trimmed nickname, so "Second" gives "login-Second" and
// "pw-Second". The 12.5, 99.75 and "carried" values are what the editing test expects a save to
// keep.
std::shared_ptr<CBAccount> StoredAccount(const QString& nick, double percentage = 100)
{
    auto account = std::make_shared<CBAccount>();
    account->setAccountNick(nick);
    account->setAccountLogin(QStringLiteral("login-") + nick.trimmed());
    account->setAccountPassword(QStringLiteral("pw-") + nick.trimmed());
    account->setAccountPercentage(percentage);
    account->setNotifyEmails(QStringLiteral("me@example.com"));
    account->setLastDaySales(12.5);
    account->setLastPeriodSales(99.75);
    account->setDataDate(QStringLiteral("carried"));
    return account;
}

// Adds the accounts in list order, so they take positions 1 to n.
void WithAccounts(TallivoxProject& project, const QStringList& nicks)
{
    for (const QString& nick : nicks) {
        project.Accounts().Add(StoredAccount(nick));
    }
}

// A key as the keyboard gives it: pressed where the focus is, released where the focus is then (a Tab's release
// lands in the field it moved to).
void Type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyPress(QApplication::focusWidget(), key, modifiers);
    QTest::keyRelease(QApplication::focusWidget(), key, modifiers);
}

// Types into whatever holds the focus, so the order of Tab presses decides which field gets the
// text.
void TypeText(const QString& text)
{
    QTest::keyClicks(QApplication::focusWidget(), text);
}

} // namespace

class AccountEditorTest : public QObject {
    Q_OBJECT

private slots:
    // Resets the locale before every test, because some rows change it.
    void init() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    void newAccountOpensWithDefaults();
    void fieldsCarryTheirLabels_data();
    void fieldsCarryTheirLabels();
    void passwordShowsAStarForEachCharacter();
    void storedAccountOpensWithItsValues_data();
    void storedAccountOpensWithItsValues();
    void storedTextsLongerThanTheLimitsAreShownWhole();
    void unreadPasswordOpensEmptyAndIsKeptUnlessTyped();
    void profitSplitEntriesPutTheirPercentage_data();
    void profitSplitEntriesPutTheirPercentage();
    void customMovesTheFocusAndKeepsThePercentage();
    void anyKeyReleasedInThePercentageSelectsCustom_data();
    void anyKeyReleasedInThePercentageSelectsCustom();
    void captionFollowsTheNickname();
    void refusedSavesKeepTheDialogOpen_data();
    void refusedSavesKeepTheDialogOpen();
    void acceptedSavesStoreTheTextsAsTyped_data();
    void acceptedSavesStoreTheTextsAsTyped();
    void duplicateNicknameOnAdding_data();
    void duplicateNicknameOnAdding();
    void editingChangesOnlyTheEditedValues();
    void savingAnAccountThatIsNotThereStoresNothing_data();
    void savingAnAccountThatIsNotThereStoresNothing();
    void tabWalksTheFieldsThenSaveAndCancel();
    void altSSaves();
    void withAnApiKeyThePasswordMayStayEmpty();
    void payPeriodsAreStored_data();
    void payPeriodsAreStored();
    void enterDoesNotSave_data();
    void enterDoesNotSave();
    void escapeAndTheCloseBoxCancel_data();
    void escapeAndTheCloseBoxCancel();
};

void AccountEditorTest::newAccountOpensWithDefaults()
{
    Editor e;
    QVERIFY(e.active());
    QCOMPARE(e.nick()->text(), QStringLiteral("New Account"));
    QCOMPARE(e.split()->currentIndex(), 0);
    QCOMPARE(e.split()->currentText(), QStringLiteral("All Mine!"));
    QCOMPARE(e.percent()->text(), QStringLiteral("100"));
    QCOMPARE(e.dialog->windowTitle(), QStringLiteral("ClickBank Account Details - New Account"));
    // The nickname has the focus with all its text selected, so typing replaces the default.
    QCOMPARE(QApplication::focusWidget(), e.nick());
    QCOMPARE(e.nick()->selectedText(), QStringLiteral("New Account"));

    const QStringList entries = {QStringLiteral("All Mine!"),         QStringLiteral("2 Way Split (1/2)"),
                                 QStringLiteral("3 Way Split (1/3)"), QStringLiteral("4 Way Split (1/4)"),
                                 QStringLiteral("5 Way Split (1/5)"), QStringLiteral("Custom...")};
    QStringList shown;
    for (int i = 0; i < e.split()->count(); ++i) {
        shown << e.split()->itemText(i);
    }
    QCOMPARE(shown, entries);
    // Not editable: the split can only be picked from the list, and custom values go in the
    // percentage box.
    QCOMPARE(e.split()->isEditable(), false);
    QCOMPARE(e.nick()->maxLength(), 25);
    QCOMPARE(e.login()->maxLength(), 20);
    QCOMPARE(e.password()->maxLength(), 20);
    QCOMPARE(e.password()->echoMode(), QLineEdit::Password);
    QCOMPARE(e.percent()->maxLength(), 3);
    QCOMPARE(e.emails()->maxLength(), 200);
    // Fixed size, without minimise and maximise buttons.
    QCOMPARE(e.dialog->minimumSize(), e.dialog->maximumSize());
    QVERIFY(!(e.dialog->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(e.dialog->windowFlags() & Qt::WindowMaximizeButtonHint));
    // Modal, so the rest of the program waits while the dialog is open.
    QVERIFY(e.dialog->isModal());
}

void AccountEditorTest::fieldsCarryTheirLabels_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("field");
    // Where the label sits against its field: "left" on the field's line, "right" after it, "below" the other label.
    QTest::addColumn<QString>("place");
    QTest::newRow("nickname") << "Account Nickname:"
                              << "txtAccountNick"
                              << "left";
    QTest::newRow("login") << "ClickBank Login:"
                           << "txtLogin"
                           << "left";
    QTest::newRow("password") << "ClickBank Password:"
                              << "txtPW"
                              << "left";
    QTest::newRow("profit") << "My Profit % :"
                            << "cmbProfitPercent"
                            << "left";
    QTest::newRow("percent sign") << "%"
                                  << "txtPercent"
                                  << "right";
    QTest::newRow("e-mails") << "Notification Emails:"
                             << "txtEmails"
                             << "left";
    QTest::newRow("e-mails' hint") << "(separate with ,)"
                                   << "txtEmails"
                                   << "below";
}

void AccountEditorTest::fieldsCarryTheirLabels()
{
    QFETCH(QString, label);
    QFETCH(QString, field);
    QFETCH(QString, place);
    Editor e;
    QVERIFY(e.active());
    QList<QLabel*> found;
    // Only visible labels with exactly this text count, and there must be one.
    for (QLabel* candidate : e.dialog->findChildren<QLabel*>()) {
        if (candidate->text() == label && candidate->isVisible()) {
            found << candidate;
        }
    }
    QCOMPARE(found.size(), 1);
    const auto* target = e.dialog->findChild<QWidget*>(field);
    QVERIFY(target);
    // Both rectangles are mapped into the dialog's coordinates, so labels and fields in different
    // parent widgets can be compared.
    const QRect labelPlace(found.first()->mapTo(e.dialog.get(), QPoint(0, 0)), found.first()->size());
    const QRect fieldPlace(target->mapTo(e.dialog.get(), QPoint(0, 0)), target->size());
    // The label's preferred width fits its actual width, so its text is not clipped.
    QVERIFY2(found.first()->sizeHint().width() <= found.first()->width(), qPrintable(label));
    if (place == QLatin1String("left")) {
        QVERIFY(labelPlace.right() < fieldPlace.left());
        // On the field's line.
        QVERIFY(labelPlace.top() <= fieldPlace.bottom() && fieldPlace.top() <= labelPlace.bottom());
    } else if (place == QLatin1String("right")) {
        QVERIFY(labelPlace.left() > fieldPlace.right());
        QVERIFY(labelPlace.top() <= fieldPlace.bottom() && fieldPlace.top() <= labelPlace.bottom());
    } else {
        // For the hint, the label above it is found by its text. The hint must start below that
        // label and still sit left of the e-mail field.
        QLabel* above = nullptr;
        for (QLabel* candidate : e.dialog->findChildren<QLabel*>()) {
            if (candidate->text() == QLatin1String("Notification Emails:")) {
                above = candidate;
            }
        }
        QVERIFY(above);
        QVERIFY(labelPlace.top() >= above->mapTo(e.dialog.get(), QPoint(0, above->height())).y());
        QVERIFY(labelPlace.right() < fieldPlace.left());
        QVERIFY(labelPlace.top() <= fieldPlace.bottom());
    }
}

void AccountEditorTest::passwordShowsAStarForEachCharacter()
{
    Editor e(1, [](TallivoxProject& project) { WithAccounts(project, {QStringLiteral("Shop")}); });
    QVERIFY(e.active());
    QCOMPARE(e.password()->text(), QStringLiteral("pw-Shop"));
    // Seven characters in "pw-Shop" give seven stars.
    QCOMPARE(e.password()->displayText(), QStringLiteral("*******"));
    e.password()->setFocus();
    e.password()->selectAll();
    QTest::keyClicks(e.password(), QStringLiteral("s3cret"));
    QCOMPARE(e.password()->text(), QStringLiteral("s3cret"));
    // "s3cret" replaced the selected text, so six stars show.
    QCOMPARE(e.password()->displayText(), QStringLiteral("******"));
}

void AccountEditorTest::storedAccountOpensWithItsValues_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("percentage");
    QTest::addColumn<QString>("shown");

    QTest::newRow("whole") << "en_US" << 33.0 << "33";
    QTest::newRow("hundred") << "en_US" << 100.0 << "100";
}

void AccountEditorTest::storedAccountOpensWithItsValues()
{
    QFETCH(QString, locale);
    QFETCH(double, percentage);
    QFETCH(QString, shown);
    QLocale::setDefault(QLocale(locale));

    Editor e(2, [percentage](TallivoxProject& project) {
        project.Accounts().Add(StoredAccount(QStringLiteral("First")));
        project.Accounts().Add(StoredAccount(QStringLiteral("Second"), percentage));
    });
    QVERIFY(e.active());
    QCOMPARE(e.nick()->text(), QStringLiteral("Second"));
    QCOMPARE(e.login()->text(), QStringLiteral("login-Second"));
    QCOMPARE(e.password()->text(), QStringLiteral("pw-Second"));
    QCOMPARE(e.emails()->text(), QStringLiteral("me@example.com"));
    QCOMPARE(e.percent()->text(), shown);
    // Even at 100, a stored account opens with no split entry chosen; only the percentage box
    // shows the value.
    QCOMPARE(e.split()->currentIndex(), -1);
    QCOMPARE(e.dialog->windowTitle(), QStringLiteral("ClickBank Account Details - Second"));
    QCOMPARE(QApplication::focusWidget(), e.nick());

    // Saved unchanged, the percentage reads back as the same number in the same locale.
    e.save()->click();
    QCOMPARE(e.dialog->result(), int(QDialog::Accepted));
    // Saved unchanged, the number comes back equal, with no rounding on the way.
    QCOMPARE(e.project.Accounts().Items(2)->AccountPercentage(), percentage);
}

void AccountEditorTest::storedTextsLongerThanTheLimitsAreShownWhole()
{
    // 38 characters against the nickname box's limit of 25.
    const QString longNick = QStringLiteral("A nickname far longer than twenty-five");
    Editor e(1, [&longNick](TallivoxProject& project) {
        auto account = StoredAccount(longNick, 33.25);
        project.Accounts().Add(account);
    });
    QVERIFY(e.active());
    QCOMPARE(e.nick()->text(), longNick);
    // Shown whole, even though the box's limit is 3 characters.
    QCOMPARE(e.percent()->text(), QStringLiteral("33.25"));
    // Not cut to "33." and stored as 33 unseen: the percentage test refuses it and the user decides.
    e.save()->click();
    QCOMPARE(e.prompts.messages().size(), 1);
    QCOMPARE(e.prompts.messages().first().text, kPercentMessage);
    // The refusal left the stored values as they were.
    QCOMPARE(e.project.Accounts().Items(1)->AccountPercentage(), 33.25);
    QCOMPARE(e.project.Accounts().Items(1)->AccountNick(), longNick);
}

void AccountEditorTest::unreadPasswordOpensEmptyAndIsKeptUnlessTyped()
{
    // The account has a credential key, but its password is forgotten, so the dialog has no
    // password to show.
    const auto unread = [](TallivoxProject& project) {
        auto account = StoredAccount(QStringLiteral("Locked"));
        account->setCredentialKey(QStringLiteral("account/locked"));
        account->forgetAccountPassword();
        project.Accounts().Add(account);
    };
    {
        Editor e(1, unread);
        QVERIFY(e.active());
        QCOMPARE(e.password()->text(), QString());
        // An empty box with a hint in it, rather than a blank the user could take for an empty
        // password.
        QVERIFY(!e.password()->placeholderText().isEmpty());
        e.save()->click();
        QVERIFY2(e.prompts.messages().isEmpty(), "an empty box keeps the stored password");
        const auto account = e.project.Accounts().Items(1);
        // Still unknown, and the key is kept: saving an empty box did not overwrite the stored
        // password.
        QVERIFY(!account->AccountPasswordKnown());
        QCOMPARE(account->CredentialKey(), QStringLiteral("account/locked"));
    }
    {
        Editor e(1, unread);
        QVERIFY(e.active());
        e.password()->setText(QStringLiteral("typed anew"));
        e.save()->click();
        const auto account = e.project.Accounts().Items(1);
        QVERIFY(account->AccountPasswordKnown());
        QCOMPARE(account->AccountPassword(), QStringLiteral("typed anew"));
    }
    {
        // Spaces are a typed password, and an empty one.
        Editor e(1, unread);
        QVERIFY(e.active());
        e.password()->setText(QStringLiteral("   "));
        e.save()->click();
        QCOMPARE(e.prompts.messages().size(), 1);
        QCOMPARE(e.prompts.messages().first().text, kPasswordMessage);
        QVERIFY(e.dialog->isVisible());
    }
}

void AccountEditorTest::profitSplitEntriesPutTheirPercentage_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("stored");

    QTest::newRow("All Mine!") << 0 << "100" << 100.0;
    QTest::newRow("2 Way Split") << 1 << "50" << 50.0;
    // A three-way split gives the whole number 33, not 33.33.
    QTest::newRow("3 Way Split stores 33, not a third") << 2 << "33" << 33.0;
    QTest::newRow("4 Way Split") << 3 << "25" << 25.0;
    QTest::newRow("5 Way Split") << 4 << "20" << 20.0;
}

void AccountEditorTest::profitSplitEntriesPutTheirPercentage()
{
    QFETCH(int, entry);
    QFETCH(QString, shown);
    QFETCH(double, stored);

    Editor e;
    QVERIFY(e.active());
    e.fill(QStringLiteral("Split"), QStringLiteral("login"), QStringLiteral("pw"), QStringLiteral("77"));
    // Selects a different entry first, so choosing the row's entry is always a change, even for
    // entry 0, which is already selected.
    e.split()->setCurrentIndex(entry == 0 ? 1 : 0);
    e.split()->setCurrentIndex(entry);
    QCOMPARE(e.percent()->text(), shown);
    e.save()->click();
    // No prompt, because the other fields were filled.
    QVERIFY(e.prompts.messages().isEmpty());
    QCOMPARE(e.project.Accounts().Count(), 1);
    QCOMPARE(e.project.Accounts().Items(1)->AccountPercentage(), stored);
}

void AccountEditorTest::customMovesTheFocusAndKeepsThePercentage()
{
    Editor e;
    QVERIFY(e.active());
    e.split()->setFocus();
    e.split()->setCurrentIndex(2);
    QCOMPARE(e.percent()->text(), QStringLiteral("33"));
    // Chosen from the keyboard, as a user walks the closed list.
    QTest::keyClick(e.split(), Qt::Key_End);
    QCOMPARE(e.split()->currentIndex(), int(frmAccount::CustomEntry));
    // Choosing Custom sends the focus to the percentage box, and the 33 from the earlier entry
    // stays.
    QCOMPARE(QApplication::focusWidget(), e.percent());
    QCOMPARE(e.percent()->text(), QStringLiteral("33"));
}

void AccountEditorTest::anyKeyReleasedInThePercentageSelectsCustom_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("after");

    QTest::newRow("a digit") << int(Qt::Key_5) << "1005";
    QTest::newRow("a letter") << int(Qt::Key_X) << "100x";
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << "10";
    // An arrow or a lone Shift changes no text, yet its release still selects Custom.
    QTest::newRow("an arrow") << int(Qt::Key_Left) << "100";
    QTest::newRow("shift alone") << int(Qt::Key_Shift) << "100";
}

void AccountEditorTest::anyKeyReleasedInThePercentageSelectsCustom()
{
    QFETCH(int, key);
    QFETCH(QString, after);

    Editor e;
    QVERIFY(e.active());
    e.percent()->setFocus();
    e.percent()->setMaxLength(4); // room for the digit, to see it arrive
    // Puts the cursor after "100" without selecting anything, so a typed digit appends ("1005")
    // and Backspace removes the last digit ("10").
    e.percent()->end(false);
    QCOMPARE(e.split()->currentIndex(), 0);
    QTest::keyClick(e.percent(), Qt::Key(key));
    QCOMPARE(e.split()->currentIndex(), int(frmAccount::CustomEntry));
    QCOMPARE(e.percent()->text(), after);
}

void AccountEditorTest::captionFollowsTheNickname()
{
    Editor e;
    QVERIFY(e.active());
    QTest::keyClicks(e.nick(), QStringLiteral("Shop"));
    QCOMPARE(e.dialog->windowTitle(), QStringLiteral("ClickBank Account Details - Shop"));
    e.nick()->clear();
    // An empty nickname still leaves " - " at the end of the caption.
    QCOMPARE(e.dialog->windowTitle(), QStringLiteral("ClickBank Account Details - "));
}

// Every check's cases are in the form's own test; here, that a refusal tells, keeps the dialog and focuses its field.
void AccountEditorTest::refusedSavesKeepTheDialogOpen_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("fields"); // nickname, login, password, percentage
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    const QString en = QStringLiteral("en_US");
    QTest::newRow("empty nickname") << en << QStringList{"", "l", "p", "100"} << kInputRequired << kNickMessage
                                    << "txtAccountNick";
    // The login is only a space and the percentage "abc" is not a number. The login message wins,
    // so the login is checked before the percentage.
    QTest::newRow("empty login") << en << QStringList{"n", " ", "p", "abc"} << kInputRequired << kLoginMessage
                                 << "txtLogin";
    QTest::newRow("empty password") << en << QStringList{"n", "l", "  ", "100"} << kInputRequired << kPasswordMessage
                                    << "txtPW";
    // 0 is below the allowed range of 1 to 100.
    QTest::newRow("percentage 0") << en << QStringList{"n", "l", "p", "0"} << kInputRequired << kPercentMessage
                                  << "txtPercent";

    const QString unsupported = QStringLiteral("Unsupported Characters!");
    QTest::newRow("login outside the code page")
        << en << QStringList{"n", QStringLiteral("łukasz"), "p", "100"} << unsupported
        << "Please specify an account login using only Western European letters, digits and signs: the project "
           "file cannot keep the others!"
        << "txtLogin";
    QTest::newRow("password outside the code page, no keychain")
        << en << QStringList{"n", "l", QStringLiteral("密码"), "100"} << unsupported
        << "Please specify an account password using only Western European letters, digits and signs: the "
           "project file cannot keep the others!"
        << "txtPW";
}

void AccountEditorTest::refusedSavesKeepTheDialogOpen()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, fields);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QLocale::setDefault(QLocale(locale));

    // One stored account, so a refused save must leave the count at 1.
    Editor e(0, [](TallivoxProject& project) { WithAccounts(project, {QStringLiteral("Kept")}); });
    QVERIFY(e.active());
    e.fill(fields[0], fields[1], fields[2], fields[3], QStringLiteral("me@example.com"));
    // Attached after the fill, so it counts only what the save sends.
    QSignalSpy changed(e.dialog.get(), &frmAccount::accountsChanged);
    e.save()->click();

    QCOMPARE(e.prompts.messages().size(), 1);
    const Prompts::Message& box = e.prompts.messages().first();
    QCOMPARE(box.title, title);
    QCOMPARE(box.text, message);
    QCOMPARE(box.icon, Prompts::Icon::Exclamation);
    QCOMPARE(box.buttons, Prompts::Buttons::Ok);
    // The focus moves to the field that failed, ready for the user to correct it.
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QVERIFY(e.dialog->isVisible());
    QCOMPARE(changed.count(), 0);
    QCOMPARE(e.project.Accounts().Count(), 1);
    // The typed values stay for the user to mend.
    QCOMPARE(e.nick()->text(), fields[0]);
    QCOMPARE(e.percent()->text(), fields[3]);
}

// What a save writes, case by case, is in the form's own test; here, that the boxes reach the account.
void AccountEditorTest::acceptedSavesStoreTheTextsAsTyped_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("fields"); // nickname, login, password, percentage, e-mails
    QTest::addColumn<double>("percentage");

    QTest::newRow("plain") << "en_US" << QStringList{"Main Store", "mainstore", "secret", "100", "a@b.c, d@e.f"}
                           << 100.0;
    // Spaces around every text are stored as typed.
    QTest::newRow("surrounding spaces kept")
        << "en_US" << QStringList{"  Spaced  ", " login ", " pw ", "50", " x@y.z "} << 50.0;
    QTest::newRow("one and a half, en_US") << "en_US" << QStringList{"Half", "l", "p", "1.5", ""} << 1.5;
    // Under de_DE the comma is the decimal sign, so "1,5" reads as 1.5.
    QTest::newRow("one and a half, de_DE") << "de_DE" << QStringList{"Half", "l", "p", "1,5", ""} << 1.5;
}

void AccountEditorTest::acceptedSavesStoreTheTextsAsTyped()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, fields);
    QFETCH(double, percentage);
    QLocale::setDefault(QLocale(locale));

    Editor e(0, [](TallivoxProject& project) { WithAccounts(project, {QStringLiteral("Existing")}); });
    QVERIFY(e.active());
    e.fill(fields[0], fields[1], fields[2], fields[3], fields[4]);
    QSignalSpy changed(e.dialog.get(), &frmAccount::accountsChanged);
    e.save()->click();

    QVERIFY2(e.prompts.messages().isEmpty(), qPrintable(e.prompts.messages().value(0).text));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(e.dialog->result(), int(QDialog::Accepted));
    QVERIFY(!e.dialog->isVisible());
    QCOMPARE(e.project.Accounts().Count(), 2);
    // The new account is added after "Existing", at position 2.
    const auto added = e.project.Accounts().Items(2);
    QCOMPARE(added->AccountNick(), fields[0]);
    QCOMPARE(added->AccountLogin(), fields[1]);
    QCOMPARE(added->AccountPassword(), fields[2]);
    QCOMPARE(added->AccountPercentage(), percentage);
    QCOMPARE(added->NotifyEmails(), fields[4]);
    // A new account starts with the defaults and gets its figures at the next refresh.
    QCOMPARE(added->LastDaySales(), 0.0);
    QCOMPARE(added->LastPeriodSales(), 0.0);
    QCOMPARE(added->DataDate(), QString());
}

// Which nicknames match is in the form's own test; here, what the dialog does with a match and without.
void AccountEditorTest::duplicateNicknameOnAdding_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");

    // Refused although the case differs and spaces surround the typed nickname.
    QTest::newRow("other case, spaces around the typed one") << "Main Store"
                                                             << "  mAIN sTORE " << true;
    QTest::newRow("different") << "Main Store"
                               << "Main Store 2" << false;
}

void AccountEditorTest::duplicateNicknameOnAdding()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, refused);

    Editor e(0, [&stored](TallivoxProject& project) { WithAccounts(project, {QStringLiteral("Other"), stored}); });
    QVERIFY(e.active());
    e.fill(typed, QStringLiteral("l"), QStringLiteral("p"), QStringLiteral("100"));
    // Moves the focus away from the nickname, so the check that a refusal returns it there has
    // meaning.
    e.login()->setFocus();
    e.save()->click();

    if (refused) {
        QCOMPARE(e.prompts.messages().size(), 1);
        const Prompts::Message& box = e.prompts.messages().first();
        QCOMPARE(box.title, QStringLiteral("Account Exists!"));
        QCOMPARE(box.text, QStringLiteral("An account with that nickname already exists, either specify a new "
                                          "nickname or edit the exiting account!"));
        QCOMPARE(box.icon, Prompts::Icon::Exclamation);
        QCOMPARE(QApplication::focusWidget(), e.nick());
        QVERIFY(e.dialog->isVisible());
        QCOMPARE(e.project.Accounts().Count(), 2);
    } else {
        QVERIFY(e.prompts.messages().isEmpty());
        QCOMPARE(e.project.Accounts().Count(), 3);
        // Stored as typed.
        QCOMPARE(e.project.Accounts().Items(3)->AccountNick(), typed);
    }
}

void AccountEditorTest::editingChangesOnlyTheEditedValues()
{
    Editor e(2, [](TallivoxProject& project) {
        WithAccounts(project, {QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")});
    });
    QVERIFY(e.active());
    const auto edited = e.project.Accounts().Items(2);
    // Another account's nickname is no obstacle when editing.
    e.fill(QStringLiteral("third"), QStringLiteral("new-login"), QStringLiteral("new-pw"), QStringLiteral("20"),
           QString());
    e.save()->click();

    QVERIFY(e.prompts.messages().isEmpty());
    QCOMPARE(e.project.Accounts().Count(), 3);
    // The same object as before: the save changed the account in place and did not replace it.
    QCOMPARE(e.project.Accounts().Items(2), edited);
    QCOMPARE(edited->AccountNick(), QStringLiteral("third"));
    QCOMPARE(edited->AccountLogin(), QStringLiteral("new-login"));
    QCOMPARE(edited->AccountPassword(), QStringLiteral("new-pw"));
    QCOMPARE(edited->AccountPercentage(), 20.0);
    QCOMPARE(edited->NotifyEmails(), QString());
    // The figures the editor does not show come through the save unchanged.
    QCOMPARE(edited->LastDaySales(), 12.5);
    QCOMPARE(edited->LastPeriodSales(), 99.75);
    QCOMPARE(edited->DataDate(), QStringLiteral("carried"));
    QCOMPARE(e.project.Accounts().Items(3)->AccountNick(), QStringLiteral("Third"));
}

void AccountEditorTest::savingAnAccountThatIsNotThereStoresNothing_data()
{
    QTest::addColumn<int>("editID");
    // The position taken out of the accounts once the dialog shows; 0 for none.
    QTest::addColumn<int>("removed");
    // The account the save changed, by its former nickname; empty when none.
    QTest::addColumn<QString>("changed");
    // Position 4 is past the three accounts, so the dialog opens on nothing.
    QTest::newRow("past the last account") << 4 << 0 << "";
    // The edited account itself is removed, so the save finds it gone.
    QTest::newRow("the account removed while open") << 2 << 2 << "";
    // Removing position 1 moves "Second" up to position 1, yet the save still reaches it.
    QTest::newRow("an earlier account removed while open") << 2 << 1 << "Second";
    // Removing position 3 leaves "Second" where it was.
    QTest::newRow("a later account removed while open") << 2 << 3 << "Second";
}

void AccountEditorTest::savingAnAccountThatIsNotThereStoresNothing()
{
    QFETCH(int, editID);
    QFETCH(int, removed);
    QFETCH(QString, changed);
    Editor e(editID, [](TallivoxProject& project) {
        WithAccounts(project, {QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")});
    });
    QVERIFY(e.active());
    if (removed == 0) {
        // Nothing to show, and no pretence of a new account.
        QCOMPARE(e.nick()->text(), QString());
        QCOMPARE(e.split()->currentIndex(), -1);
        QVERIFY(!e.dialog->windowTitle().contains(QStringLiteral("New Account")));
    }
    // Holds shared pointers to all three accounts, so even a removed account can be read after the
    // save.
    std::vector<std::shared_ptr<CBAccount>> before;
    for (int position = 1; position <= 3; ++position) {
        before.push_back(e.project.Accounts().Items(position));
    }
    if (removed != 0) {
        // Removed while the dialog is already open, before the save.
        e.project.Accounts().Remove(removed);
    }
    QSignalSpy changes(e.dialog.get(), &frmAccount::accountsChanged);
    e.fill(QStringLiteral("Typed"), QStringLiteral("typed-login"), QStringLiteral("typed-pw"), QStringLiteral("50"));
    e.save()->click();

    QStringList nicks;
    for (const auto& account : before) {
        nicks << account->AccountNick();
    }
    if (changed.isEmpty()) {
        QCOMPARE(e.prompts.messages().size(), 1);
        const Prompts::Message& box = e.prompts.messages().first();
        QCOMPARE(box.title, QStringLiteral("Account Not Found!"));
        QCOMPARE(box.icon, Prompts::Icon::Exclamation);
        QVERIFY(e.dialog->isVisible());
        QCOMPARE(changes.size(), 0);
        QCOMPARE(nicks, (QStringList{"First", "Second", "Third"}));
        // The count is 3 when nothing was removed and 2 when one account was.
        QCOMPARE(e.project.Accounts().Count(), removed == 0 ? 3 : 2);
    } else {
        // Saved into the account the dialog showed, wherever it stands now.
        QVERIFY(e.prompts.messages().isEmpty());
        QCOMPARE(changes.size(), 1);
        QCOMPARE(nicks, (QStringList{"First", "Typed", "Third"}));
        QCOMPARE(before[1]->AccountLogin(), QStringLiteral("typed-login"));
    }
}

void AccountEditorTest::tabWalksTheFieldsThenSaveAndCancel()
{
    Editor e;
    QVERIFY(e.active());
    const QStringList order = {"txtAccountNick", "txtLogin", "txtPW", "txtApiKey", "cmbProfitPercent", "txtPercent",
                               "txtEmails", "cmbPayPeriod",
                               // A date box takes a Tab for each of its parts: year, month, day.
                               "dtpPeriodStart", "dtpPeriodStart", "dtpPeriodStart", "cmdSave", "cmdCancel"};
    // The walk starts at the nickname box, where the focus is when the dialog opens.
    QStringList walked{QApplication::focusWidget()->objectName()};
    for (int i = 1; i < order.size(); ++i) {
        // Goes through Type, so each release lands in the field that has just gained the focus, as
        // it does on a keyboard.
        Type(Qt::Key_Tab);
        walked << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(walked, order);
    // Tab arriving in the percentage box selected "Custom..." with its release, and left the text alone.
    QCOMPARE(e.split()->currentIndex(), int(frmAccount::CustomEntry));
    QCOMPARE(e.percent()->text(), QStringLiteral("100"));
}

void AccountEditorTest::altSSaves()
{
    Editor e;
    QVERIFY(e.active());
    // The nickname's text is selected when the dialog opens: typing replaces it.
    TypeText(QStringLiteral("Keyboard"));
    Type(Qt::Key_Tab);
    TypeText(QStringLiteral("kb-login"));
    Type(Qt::Key_Tab);
    TypeText(QStringLiteral("kb-pw"));
    Type(Qt::Key_Tab); // the API key, left empty
    Type(Qt::Key_Tab);
    // In the closed split list, Down moves from "All Mine!" to the two-way split.
    Type(Qt::Key_Down); // "2 Way Split (1/2)"
    QCOMPARE(e.percent()->text(), QStringLiteral("50"));
    // Alt+S is Save's mnemonic.
    Type(Qt::Key_S, Qt::AltModifier);
    // A mnemonic presses its button as a click does, with the button shown down for a moment first.
    QTRY_VERIFY_WITH_TIMEOUT(!e.dialog->isVisible(), 5000);

    QVERIFY(e.prompts.messages().isEmpty());
    QCOMPARE(e.dialog->result(), int(QDialog::Accepted));
    QCOMPARE(e.project.Accounts().Count(), 1);
    const auto added = e.project.Accounts().Items(1);
    QCOMPARE(added->AccountNick(), QStringLiteral("Keyboard"));
    QCOMPARE(added->AccountLogin(), QStringLiteral("kb-login"));
    QCOMPARE(added->AccountPassword(), QStringLiteral("kb-pw"));
    QCOMPARE(added->AccountPercentage(), 50.0);
}

void AccountEditorTest::withAnApiKeyThePasswordMayStayEmpty()
{
    Editor e;
    QVERIFY(e.active());
    // The API key is hidden like the password.
    QCOMPARE(e.box("txtApiKey")->echoMode(), QLineEdit::Password);
    TypeText(QStringLiteral("Keyed"));
    Type(Qt::Key_Tab);
    TypeText(QStringLiteral("keyednick"));
    // Alt+K reaches the key's box from anywhere.
    Type(Qt::Key_K, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txtApiKey"));
    // Typed with spaces around it.
    TypeText(QStringLiteral(" API-0123456789abcdef "));
    Type(Qt::Key_S, Qt::AltModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!e.dialog->isVisible(), 5000);

    QVERIFY2(e.prompts.messages().isEmpty(), qPrintable(e.prompts.messages().value(0).text));
    const auto added = e.project.Accounts().Items(1);
    // Stored trimmed, unlike the other texts, which keep their spaces.
    QCOMPARE(added->AccountApiKey(), QStringLiteral("API-0123456789abcdef"));
    QCOMPARE(added->AccountPassword(), QString());
    // With a key given, an empty password is accepted and the account is marked as using the API.
    QVERIFY(added->UsesApi());

    // Taking the key off asks for the password again.
    Editor again(1, [&](TallivoxProject& project) { project.Accounts().Add(added); });
    QVERIFY(again.active());
    QCOMPARE(again.box("txtApiKey")->text(), QStringLiteral("API-0123456789abcdef"));
    again.box("txtApiKey")->clear();
    again.save()->click();
    QCOMPARE(again.prompts.messages().size(), 1);
    // With the key cleared, the empty password is refused again.
    QCOMPARE(again.prompts.messages().first().text, kPasswordMessage);
}

void AccountEditorTest::payPeriodsAreStored_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QDate>("began");
    // Kind 0 is the every-other-week period and needs a start date. Kind 1 is weekly and stores no
    // date, shown here by the invalid QDate.
    QTest::newRow("every other week") << 0 << QDate(2026, 12, 2);
    QTest::newRow("every week") << 1 << QDate();
}

void AccountEditorTest::payPeriodsAreStored()
{
    QFETCH(int, kind);
    QFETCH(QDate, began);
    Editor e(1, [](TallivoxProject& project) { WithAccounts(project, {QStringLiteral("Periods")}); });
    QVERIFY(e.active());
    auto* periods = e.dialog->findChild<QComboBox*>(QStringLiteral("cmbPayPeriod"));
    auto* start = e.dialog->findChild<QDateEdit*>(QStringLiteral("dtpPeriodStart"));
    QCOMPARE(periods->currentIndex(), 0);
    // The start date box opens on a Wednesday.
    QCOMPARE(start->date().dayOfWeek(), int(Qt::Wednesday));
    periods->setCurrentIndex(kind);
    // The start date can only be edited for kind 0.
    QCOMPARE(start->isEnabled(), kind == 0);
    if (began.isValid()) {
        start->setDate(began);
    }
    e.save()->click();
    QVERIFY(!e.dialog->isVisible());
    const auto account = e.project.Accounts().Items(1);
    QCOMPARE(account->PayPeriodWeekly(), kind == 1);
    // For weekly, the stored start is invalid even though the date box still holds a date.
    QCOMPARE(account->PayPeriodStart(), began);
}

void AccountEditorTest::enterDoesNotSave_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("in the nickname box") << "txtAccountNick";
    QTest::newRow("in the e-mails box") << "txtEmails";
    QTest::newRow("on Save") << "cmdSave";
    QTest::newRow("on Cancel") << "cmdCancel";
}

void AccountEditorTest::enterDoesNotSave()
{
    QFETCH(QString, focus);
    Editor e;
    QVERIFY(e.active());
    e.fill(QStringLiteral("Entered"), QStringLiteral("l"), QStringLiteral("p"), QStringLiteral("100"));
    QWidget* field = e.dialog->findChild<QWidget*>(focus);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    // Both the main Return key and the keypad Enter are tried.
    QTest::keyClick(field, Qt::Key_Enter);
    QVERIFY(e.dialog->isVisible());
    QCOMPARE(e.project.Accounts().Count(), 0);
    QVERIFY(e.prompts.messages().isEmpty());
    // Neither button is default or auto-default, so Enter has no button to press.
    QVERIFY(!e.save()->isDefault() && !e.save()->autoDefault());
    QVERIFY(!e.cancel()->isDefault() && !e.cancel()->autoDefault());
}

void AccountEditorTest::escapeAndTheCloseBoxCancel_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Esc") << "escape";
    QTest::newRow("close box") << "close";
    QTest::newRow("Alt+C") << "alt-c";
}

void AccountEditorTest::escapeAndTheCloseBoxCancel()
{
    QFETCH(QString, way);
    Editor e(1, [](TallivoxProject& project) { WithAccounts(project, {QStringLiteral("Untouched")}); });
    QVERIFY(e.active());
    e.fill(QStringLiteral("Changed"), QStringLiteral("changed"), QStringLiteral("changed"), QStringLiteral("5"));
    QSignalSpy changed(e.dialog.get(), &frmAccount::accountsChanged);
    if (way == QLatin1String("escape")) {
        QTest::keyClick(e.nick(), Qt::Key_Escape);
    } else if (way == QLatin1String("close")) {
        // Closes the dialog the way its close box does.
        e.dialog->close();
    } else {
        // Alt+C is Cancel's mnemonic.
        QTest::keyClick(e.nick(), Qt::Key_C, Qt::AltModifier);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!e.dialog->isVisible(), 5000);
    // Every way of closing rejects the dialog.
    QCOMPARE(e.dialog->result(), int(QDialog::Rejected));
    QCOMPARE(changed.count(), 0);
    const auto account = e.project.Accounts().Items(1);
    // The typed changes never reached the stored account.
    QCOMPARE(account->AccountNick(), QStringLiteral("Untouched"));
    QCOMPARE(account->AccountLogin(), QStringLiteral("login-Untouched"));
    QCOMPARE(account->AccountPercentage(), 100.0);
}

QTEST_MAIN(AccountEditorTest)
#include "tst_account_editor.moc"
