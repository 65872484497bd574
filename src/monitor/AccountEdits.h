#pragma once

#include <QList>
#include <QString>

#include <map>
#include <memory>
#include <optional>

class CBAccount;
class CBAccounts;

// Tells which accounts the user added, or changed in what their reading uses (login, password, API key), since the
// cycle last looked: those are read at once rather than at the next refresh. A change of nickname, share or e-mail
// addresses is no news, and neither is a secret the keychain gave late: the cycle takes those as seen when they come.
class AccountEdits final {
public:
    // The accounts as they are now are seen: nothing of them is news.
    void takeAsSeen(const CBAccounts& accounts);
    // The accounts added since the last look and those whose login, password or key changed, in position order; all
    // are seen afterwards. Removed accounts are forgotten.
    QList<std::shared_ptr<CBAccount>> takeNews(const CBAccounts& accounts);

private:
    struct Seen {
        QString login;
        // Absent while the keychain has not given it.
        std::optional<QString> password;
        std::optional<QString> apiKey;

        static Seen of(const CBAccount& account);
        bool operator==(const Seen&) const = default;
    };

    std::map<std::weak_ptr<CBAccount>, Seen, std::owner_less<>> m_seen;
};
