/*
 * Records, per account, the login and whichever of its password and API key are known, and reports
 * the accounts whose record differs from the one taken at the last look. Each look rebuilds the
 * whole map from the collection, so removed or destroyed accounts leave it.
 */
#include "monitor/AccountEdits.h"

#include "model/CBAccount.h"
#include "model/CBAccounts.h"

AccountEdits::Seen AccountEdits::Seen::of(const CBAccount& account)
{
    Seen seen;
    seen.login = account.AccountLogin();
    // An unknown secret stays absent, so a secret given later makes the record differ until it is
    // taken as seen again.
    if (account.AccountPasswordKnown()) {
        seen.password = account.AccountPassword();
    }
    if (account.AccountApiKeyKnown()) {
        seen.apiKey = account.AccountApiKey();
    }
    return seen;
}

void AccountEdits::takeAsSeen(const CBAccounts& accounts)
{
    // The same look as takeNews, with its result discarded.
    takeNews(accounts);
}

QList<std::shared_ptr<CBAccount>> AccountEdits::takeNews(const CBAccounts& accounts)
{
    QList<std::shared_ptr<CBAccount>> news;
    // Built anew from the collection, so that the entries of removed accounts go with them.
    std::map<std::weak_ptr<CBAccount>, Seen, std::owner_less<>> seen;
    for (int position = 1; position <= accounts.Count(); ++position) {
        const std::shared_ptr<CBAccount> account = accounts.Items(position);
        if (!account) {
            continue;
        }
        Seen now = Seen::of(*account);
        const auto before = m_seen.find(account);
        // New accounts and changed records are news, in the collection's position order.
        if (before == m_seen.end() || !(before->second == now)) {
            news << account;
        }
        seen.insert_or_assign(account, std::move(now));
    }
    m_seen = std::move(seen);
    return news;
}
