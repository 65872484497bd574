#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

#include <memory>
#include <unordered_map>
#include <utility>

class CBAccount;
class CBAccounts;
class Prompts;

// Tells the user that the service refused an account's sign-in, in a box that holds nothing back: the refresh goes
// on while it is open. One box at a time; an account refused while it is open waits and its box follows when the
// first is closed. An account is told once, until it is read again or its login or password changes: a refusal at
// every refresh would pile up boxes in front of a user who is away.
class RefusalBox final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RefusalBox)

public:
    // `accounts` are the monitored ones: an account taken out of them while its box waits is not told.
    RefusalBox(Prompts& prompts, const CBAccounts& accounts, QObject* parent = nullptr);

    // The service refused the account's sign-in with its present login and password.
    void tell(const std::shared_ptr<CBAccount>& account);
    // The account signed in: a later refusal is news again.
    void forget(const std::shared_ptr<CBAccount>& account);
    // For good, at the close: no further box opens.
    void stop();

    bool isOpen() const { return m_open; }

private:
    struct Refusal {
        std::weak_ptr<CBAccount> account;
        QByteArray credentials;
    };

    void show(const std::shared_ptr<CBAccount>& account);
    void showNext();
    bool told(const CBAccount& account, const QByteArray& credentials) const;

    Prompts& m_prompts;
    const CBAccounts& m_accounts;
    bool m_open = false;
    bool m_stopped = false;
    // The accounts refused while the box was open, in the order of their refusals.
    QList<Refusal> m_waiting;
    // By account object, as the refresh cycle keeps its statuses; the weak pointer tells a live account from a freed
    // one whose address a new account took.
    std::unordered_map<const CBAccount*, Refusal> m_told;
};
