/*
 * Shows the user one box at a time for accounts whose sign-in the service refused, and queues
 * refusals that arrive while a box is open. tell either opens a box at once or queues the account
 * with a digest of its credentials. show records the account as told and opens the box; closing
 * the box runs showNext, which opens the next queued refusal that still applies. forget clears an
 * account's told entry and its queued refusals, and stop prevents any further box.
 */
#include "monitor/RefusalBox.h"

#include "model/CBAccount.h"
#include "model/CBAccounts.h"
#include "platform/Prompts.h"

#include <QCryptographicHash>

#include <algorithm>

namespace {

// A digest rather than the texts: the password is not copied into one more place in memory.
bool Monitored(const CBAccounts& accounts, const std::shared_ptr<CBAccount>& account)
{
    // Positions run from 1 through Count inclusive, and the account is matched as the same object,
    // not by nick or login.
    for (int position = 1; position <= accounts.Count(); ++position) {
        if (accounts.Items(position) == account) {
            return true;
        }
    }
    return false;
}

QByteArray CredentialsOf(const CBAccount& account)
{
    // The zero byte between login and password keeps the pair unambiguous: login "ab" with
    // password "c" hashes differently from login "a" with password "bc".
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(account.AccountLogin().toUtf8());
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(account.AccountPassword().toUtf8());
    return hash.result();
}

} // namespace

RefusalBox::RefusalBox(Prompts& prompts, const CBAccounts& accounts, QObject* parent)
    : QObject(parent), m_prompts(prompts), m_accounts(accounts)
{
}

bool RefusalBox::told(const CBAccount& account, const QByteArray& credentials) const
{
    // An entry counts only while its weak pointer still resolves to this very object and the
    // digest matches, so a new account at a freed one's address, or changed credentials, is news
    // again.
    const auto held = m_told.find(&account);
    return held != m_told.end() && held->second.account.lock().get() == &account &&
           held->second.credentials == credentials;
}

void RefusalBox::tell(const std::shared_ptr<CBAccount>& account)
{
    if (m_stopped || !account) {
        return;
    }
    const QByteArray credentials = CredentialsOf(*account);
    if (told(*account, credentials)) {
        return;
    }
    if (!m_open) {
        show(account);
        return;
    }
    // While a box is open, an account is queued once; a second refusal before its turn adds
    // nothing.
    const bool waiting = std::any_of(m_waiting.cbegin(), m_waiting.cend(),
                                     [&account](const Refusal& refusal) { return refusal.account.lock() == account; });
    if (!waiting) {
        m_waiting << Refusal{account, credentials};
    }
}

void RefusalBox::forget(const std::shared_ptr<CBAccount>& account)
{
    m_told.erase(account.get());
    m_waiting.removeIf([&account](const Refusal& refusal) {
        const std::shared_ptr<CBAccount> held = refusal.account.lock();
        return !held || held == account;
    });
}

void RefusalBox::stop()
{
    m_stopped = true;
    m_waiting.clear();
}

void RefusalBox::show(const std::shared_ptr<CBAccount>& account)
{
    // Freed accounts' entries go here, where an entry is added: the map stays as large as the accounts refused.
    std::erase_if(m_told, [](const auto& entry) { return entry.second.account.expired(); });
    // Recorded before the box opens, so a refusal of the same account while it is open is dropped
    // by told.
    m_told[account.get()] = Refusal{account, CredentialsOf(*account)};
    Prompts::Message message;
    message.icon = Prompts::Icon::Critical;
    message.buttons = Prompts::Buttons::Ok;
    message.title = QStringLiteral("Invalid Account Information");
    message.text = QStringLiteral("There was an error logging in to your ") + account->AccountNick() +
                   QStringLiteral(" account!  Please verify your account on the edit account screen in order to "
                                  "monitor this account.");
    // Set before openMessage, so a tell that arrives while the box is up queues instead of opening
    // a second box.
    m_open = true;
    m_prompts.openMessage(message, this, [this](Prompts::Answer) {
        m_open = false;
        showNext();
    });
}

void RefusalBox::showNext()
{
    // Loops until a box opens (show sets m_open) or the queue empties; after stop it does nothing.
    while (!m_stopped && !m_open && !m_waiting.isEmpty()) {
        const Refusal refusal = m_waiting.takeFirst();
        const std::shared_ptr<CBAccount> account = refusal.account.lock();
        // Removed, or given a new login or password since its refusal: the box would be old news.
        if (!account || !Monitored(m_accounts, account) || CredentialsOf(*account) != refusal.credentials ||
            told(*account, refusal.credentials)) {
            continue;
        }
        show(account);
    }
}
