#pragma once

#include <QDate>
#include <QString>

#include <optional>

class CBAccount;
class CBAccounts;

// What the account editor's boxes hold, with the rules a save checks them by and the way they go into an account.
// Texts are kept exactly as typed; only the checks trim them.
struct AccountForm {
    enum class Field { Nickname, Login, Password, ApiKey, Percentage };

    // A check that failed: the box to mend, and the message box's title and text.
    struct Fault {
        Field field = Field::Nickname;
        QString title;
        QString text;
    };

    QString nickname;
    QString login;
    QString password;
    QString apiKey;
    QString percentage;
    QString emails;
    bool payPeriodWeekly = false;
    QDate payPeriodStart;
    // The stored password (or key) could not be read from the keychain: an empty box keeps it.
    bool keepStoredPassword = false;
    bool keepStoredApiKey = false;
    // The password and the key go into the project file, which holds only Windows-1252 characters.
    bool secretsInFile = false;

    // The account is read with a key: the one typed, or the stored one kept.
    bool hasApiKey() const;

    // The first check that fails, in the order the editor runs them; nothing when every check passes.
    std::optional<Fault> firstFault() const;
    // On adding: the fault of a nickname that a stored account already has, letter case and the typed nickname's
    // surrounding spaces aside.
    std::optional<Fault> duplicateIn(const CBAccounts& accounts) const;
    // On editing: the account is no longer monitored, so there is nothing to save into.
    static Fault accountGone();

    // Writes the boxes into `account` in the order the editor always has; a kept secret stays as it is.
    void storeInto(CBAccount& account) const;
};
