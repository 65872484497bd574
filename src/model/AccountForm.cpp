/*
 * Checks the account editor's boxes, finds a nickname that is already stored, and copies the boxes
 * into an account. firstFault is meant to pass before storeInto runs: storeInto writes without
 * checking. An empty box for a secret the keychain could not give keeps the stored secret. The
 * checks and the write both follow this rule, through PasswordKept and ApiKeyKept.
 */
#include "model/AccountForm.h"

#include "base/RegionalText.h"
#include "base/ValidateField.h"
#include "model/CBAccount.h"
#include "model/CBAccounts.h"
#include "model/TextEncoding.h"

namespace {

const QString kInputRequired = QStringLiteral("Input Required!");

// EncodeText reports through the flag whether any character has no byte in the file's encoding;
// the encoded bytes themselves are thrown away.
bool FileCanHold(const QString& text)
{
    bool unencodable = false;
    EncodeText(text, &unencodable);
    return !unencodable;
}

// Only an empty box keeps the stored secret; anything typed into it replaces that secret.
bool PasswordKept(const AccountForm& form)
{
    return form.keepStoredPassword && form.password.isEmpty();
}

bool ApiKeyKept(const AccountForm& form)
{
    return form.keepStoredApiKey && form.apiKey.isEmpty();
}

} // namespace

bool AccountForm::hasApiKey() const
{
    // A key made only of spaces counts as none, since TrimSpaces leaves it empty.
    return !TrimSpaces(apiKey).isEmpty() || ApiKeyKept(*this);
}

std::optional<AccountForm::Fault> AccountForm::firstFault() const
{
    if (TrimSpaces(nickname).isEmpty()) {
        return Fault{Field::Nickname, kInputRequired,
                     QStringLiteral("Please specify an account nickname to identifiy this account!")};
    }
    if (TrimSpaces(login).isEmpty()) {
        return Fault{Field::Login, kInputRequired, QStringLiteral("Please specify an account login for this account!")};
    }
    // An account read with an API key signs in nowhere: it needs no password.
    if (!hasApiKey() && !PasswordKept(*this) && TrimSpaces(password).isEmpty()) {
        return Fault{Field::Password, kInputRequired,
                     QStringLiteral("Please specify an account password for this account!")};
    }
    // Both tests must pass: ValidateField with the bounds passed here, and TextToDouble, the same
    // parse storeInto uses later.
    if (!ValidateField(percentage, true, kFieldNumber, 1, 3, 1, 100) || !TextToDouble(percentage)) {
        return Fault{Field::Percentage, kInputRequired,
                     QStringLiteral("Please enter your profit percentage as a value between 1 and 100.")};
    }
    // The project file keeps these texts in a single-byte code page; a character outside it would come back as
    // "?", which is not what the user typed.
    struct Stored {
        Field field;
        const QString& text;
        const char* name;
        // Whether the text goes into the project file at all; the two secrets go there only when
        // secretsInFile is set.
        bool inFile;
    };
    // Boxes are checked in this order, so the first one that cannot be encoded is the one
    // reported. Texts are checked untrimmed, just as they will be stored.
    for (const Stored& stored :
         {Stored{Field::Nickname, nickname, "nickname", true}, Stored{Field::Login, login, "login", true},
          Stored{Field::Password, password, "password", secretsInFile},
          Stored{Field::ApiKey, apiKey, "API key", secretsInFile}}) {
        if (stored.inFile && !FileCanHold(stored.text)) {
            return Fault{stored.field, QStringLiteral("Unsupported Characters!"),
                         QStringLiteral("Please specify an account %1 using only Western European letters, digits "
                                        "and signs: the project file cannot keep the others!")
                             .arg(QLatin1String(stored.name))};
        }
    }
    return std::nullopt;
}

std::optional<AccountForm::Fault> AccountForm::duplicateIn(const CBAccounts& accounts) const
{
    // Only the typed nickname is trimmed. Stored nicknames are only lowercased, so " shop "
    // clashes with a stored "Shop" but not with a stored "Shop ".
    const QString typed = TrimSpaces(nickname).toLower();
    // Positions run from 1 to Count, the way CBAccounts addresses them; a null item is skipped.
    for (int position = 1; position <= accounts.Count(); ++position) {
        const std::shared_ptr<CBAccount> account = accounts.Items(position);
        if (account && account->AccountNick().toLower() == typed) {
            return Fault{Field::Nickname, QStringLiteral("Account Exists!"),
                         QStringLiteral("An account with that nickname already exists, either specify a new nickname "
                                        "or edit the exiting account!")};
        }
    }
    return std::nullopt;
}

AccountForm::Fault AccountForm::accountGone()
{
    return {Field::Nickname, QStringLiteral("Account Not Found!"),
            QStringLiteral("This account is no longer monitored, so there is nothing to save it into. Add it again "
                           "with \"Add Account\" to monitor it.")};
}

void AccountForm::storeInto(CBAccount& account) const
{
    account.setAccountLogin(login);
    account.setAccountNick(nickname);
    // An unread password is kept as it is in the keychain, never replaced by an empty one.
    if (!PasswordKept(*this)) {
        account.setAccountPassword(password);
    }
    if (!ApiKeyKept(*this)) {
        // The key is stored trimmed, while the password is stored exactly as typed.
        account.setAccountApiKey(TrimSpaces(apiKey));
    }
    account.setPayPeriodWeekly(payPeriodWeekly);
    // A weekly period begins every Wednesday: there is no date to keep.
    if (!payPeriodWeekly) {
        account.setPayPeriodStart(payPeriodStart);
    }
    account.setNotifyEmails(emails);
    // Text that does not parse stores 0; firstFault turns such text away first.
    account.setAccountPercentage(TextToDouble(percentage).value_or(0));
}
