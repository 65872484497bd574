/*
 * Position 1 maps to vector element 0. A position outside 1 to Count gives null from Items and
 * does nothing in Remove.
 */
#include "model/CBAccounts.h"

std::shared_ptr<CBAccount> CBAccounts::Items(int lIndex) const
{
    if (lIndex < 1 || lIndex > Count()) {
        return nullptr;
    }
    return m_items[size_t(lIndex - 1)];
}

void CBAccounts::Add(std::shared_ptr<CBAccount> oAdd)
{
    m_items.push_back(std::move(oAdd));
}

void CBAccounts::Remove(int lIndex)
{
    if (lIndex < 1 || lIndex > Count()) {
        return;
    }
    m_items.erase(m_items.begin() + (lIndex - 1));
}
