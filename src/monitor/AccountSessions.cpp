/*
 * Keeps one browser session per account, keyed by a weak pointer, with the login, password and API
 * key it was opened with. Whenever an account's credentials no longer match the ones held, its
 * cookie jar is dropped, a new jar number is issued and the pacer is told. forgetEnded also drops
 * the jars of accounts that no longer exist.
 */
#include "monitor/AccountSessions.h"

#include "model/CBAccount.h"
#include "monitor/ReadingPacer.h"
#include "platform/Browser.h"

AccountSessions::AccountSessions(Browser& browser, ReadingPacer& pacer) : m_browser(browser), m_pacer(pacer) {}

bool AccountSessions::credentialsChanged(const CBAccount& account, const Held& held) const
{
    // Compares the values as they are now, known or not, with those the session was opened with.
    return account.AccountLogin() != held.login || account.AccountPassword() != held.password ||
           account.AccountApiKey() != held.apiKey;
}

void AccountSessions::drop(Held& held, const std::shared_ptr<CBAccount>& account)
{
    m_browser.dropCookieJar(held.session.jar);
    // Each new session gets the next jar number, so a dropped jar's number is never handed out
    // again, and starts with no account page.
    held.session = Session{++m_lastJar, QString()};
    held.login = account->AccountLogin();
    held.password = account->AccountPassword();
    held.apiKey = account->AccountApiKey();
    // The pacer learns of the change only after the new credentials are held.
    m_pacer.noteCredentialsChanged(account);
}

AccountSessions::Session& AccountSessions::of(const std::shared_ptr<CBAccount>& account)
{
    const auto found = m_sessions.find(account);
    if (found == m_sessions.end()) {
        // On first sight a session is opened with the account's current credentials.
        Held held{Session{++m_lastJar, QString()}, account->AccountLogin(), account->AccountPassword(),
                  account->AccountApiKey()};
        // A reference into the map, which stays valid until forgetEnded erases the entry.
        return m_sessions.emplace(account, std::move(held)).first->second.session;
    }
    if (credentialsChanged(*account, found->second)) {
        drop(found->second, account);
    }
    return found->second.session;
}

void AccountSessions::forgetEnded()
{
    for (auto held = m_sessions.begin(); held != m_sessions.end();) {
        // An expired account's jar is dropped and its entry erased; erase returns the next entry,
        // so the loop must not step again.
        const std::shared_ptr<CBAccount> account = held->first.lock();
        if (!account) {
            m_browser.dropCookieJar(held->second.session.jar);
            held = m_sessions.erase(held);
            continue;
        }
        if (credentialsChanged(*account, held->second)) {
            drop(held->second, account);
        }
        ++held;
    }
}

void AccountSessions::end(const std::shared_ptr<CBAccount>& account)
{
    const auto found = m_sessions.find(account);
    if (found != m_sessions.end()) {
        // Only the saved account page is cleared; the jar and the held credentials stay.
        found->second.session.accountPage.clear();
    }
}
