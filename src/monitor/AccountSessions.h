#pragma once

#include <QString>

#include <map>
#include <memory>

class Browser;
class CBAccount;
class ReadingPacer;

// Each account's session at the service: its own cookie jar in the hidden browser, and the address of its account
// page while the session is believed to live, so that a turn reads that page without a sign-in. A session is tied
// to the login, password and API key it was opened with: once they change, or the account is removed, its jar goes
// and the pacer lets the next reading go at once.
class AccountSessions final {
public:
    struct Session {
        quint64 jar = 0;
        // Where the account page was last read; empty when the next turn must sign in.
        QString accountPage;
    };

    AccountSessions(Browser& browser, ReadingPacer& pacer);
    AccountSessions(const AccountSessions&) = delete;
    AccountSessions& operator=(const AccountSessions&) = delete;

    // The account's session, a fresh one when it has none or its credentials changed since.
    Session& of(const std::shared_ptr<CBAccount>& account);
    // Drops the jars of removed accounts and of accounts whose login, password or API key changed.
    void forgetEnded();
    // The session ended at the service: the next turn signs in.
    void end(const std::shared_ptr<CBAccount>& account);

private:
    struct Held {
        Session session;
        QString login;
        QString password;
        QString apiKey;
    };
    bool credentialsChanged(const CBAccount& account, const Held& held) const;
    void drop(Held& held, const std::shared_ptr<CBAccount>& account);

    Browser& m_browser;
    ReadingPacer& m_pacer;
    std::map<std::weak_ptr<CBAccount>, Held, std::owner_less<>> m_sessions;
    // Jar 0 is the browser's own; each account gets a number never used before.
    quint64 m_lastJar = 0;
};
