#pragma once

#include "model/CBAccount.h"

#include <memory>
#include <vector>

// The monitored accounts in the order they were added, addressed by position 1 to Count. Accounts are shared: Items
// gives out the held object itself, so that a change made through it changes the stored account. Callers keep
// positions, never references, from one event to the next.
class CBAccounts {
public:
    int Count() const { return int(m_items.size()); }

    // The account at a position, or null outside 1 to Count.
    std::shared_ptr<CBAccount> Items(int lIndex) const;

    // Appends without checks: the same object may be held at several positions.
    void Add(std::shared_ptr<CBAccount> oAdd);

    // Takes out the account at a position; those after it move down by one. Nothing happens outside 1 to Count.
    void Remove(int lIndex);

    void RemoveAll() { m_items.clear(); }

private:
    std::vector<std::shared_ptr<CBAccount>> m_items;
};
