/*
 * Collects the user's share of each account's sale growth as the refresh cycle reports it, and
 * once the refresh has ended turns it into one line of text for a pop-up. addSale runs for each
 * newSaleSeen and merges growths by account nickname into m_growths. showSales runs queued after
 * refreshEnded, builds the text with the cycle's day total and clears the list before deciding
 * whether to show anything. The pop-up goes to the FreedesktopNotifier first, and to the tray
 * entry's balloon only when the notifier reports that it showed nothing.
 */
#include "ui/desktop/SaleNotification.h"

#include "base/MoneyText.h"
#include "model/CBAccount.h"
#include "model/TallivoxProject.h"
#include "monitor/RefreshCycle.h"
#include "platform/TrayIcon.h"
#include "ui/desktop/FreedesktopNotifier.h"

#include <QStringList>
#include <QWidget>

#include <algorithm>

SaleNotification::SaleNotification(const TallivoxProject& project, const RefreshCycle& cycle, TrayIcon& tray,
                                   const QWidget& window, TitleSource titleOf, IconSource iconOf, QObject* parent)
    : QObject(parent), m_project(project), m_cycle(cycle), m_tray(tray), m_window(window),
      m_titleOf(std::move(titleOf)), m_iconOf(std::move(iconOf)), m_notifier(new FreedesktopNotifier(this))
{
    // Each sale seen during a refresh is added here; showSales reads the sum once the refresh has
    // ended.
    connect(&cycle, &RefreshCycle::newSaleSeen, this, &SaleNotification::addSale);
    // Queued: the window renews its tray entry for the sale after the last account, which would take a balloon
    // shown before it away at once.
    connect(&cycle, &RefreshCycle::refreshEnded, this, &SaleNotification::showSales, Qt::QueuedConnection);
}

// Joins one "+amount on nick" piece per entry with ", " and appends the day's total, all amounts
// as MoneyText writes them: {("Alpha", 12.5)} with a total of 253 gives "+<12.5> on Alpha. Today:
// <253>". With no entries the text would begin with ". Today:", but showSales does not call it
// then.
QString SaleNotification::Text(const std::vector<std::pair<QString, double>>& growths, double totalDaySales)
{
    QStringList sales;
    for (const auto& [nick, growth] : growths) {
        sales << QStringLiteral("+%1 on %2").arg(MoneyText(growth), nick);
    }
    return sales.join(QStringLiteral(", ")) + QStringLiteral(". Today: ") + MoneyText(totalDaySales);
}

void SaleNotification::addSale(const std::shared_ptr<CBAccount>& account, double growth)
{
    const QString nick = account->AccountNick();
    // The user's share of the whole account's growth: 40 at 25 percent gives 40 * 25 / 100 = 10.
    const double share = growth * account->AccountPercentage() / 100;
    // Entries are matched by nickname, so two sales on one account in a refresh, 10 then 5, make
    // one entry of 15 that keeps the place of the first.
    const auto same = std::find_if(m_growths.begin(), m_growths.end(),
                                   [&nick](const std::pair<QString, double>& sale) { return sale.first == nick; });
    if (same != m_growths.end()) {
        same->second += share;
    } else {
        m_growths.emplace_back(nick, share);
    }
}

void SaleNotification::showSales()
{
    // A refresh that saw no sales shows nothing.
    if (m_growths.empty()) {
        return;
    }
    const QString text = Text(m_growths, m_cycle.TotalDaySales());
    // Cleared before the checks below, so sales held back because the window is in front or the
    // setting is off are dropped, not carried into the next pop-up.
    m_growths.clear();
    // Some window systems leave a minimised window active: it is not in front of the user all the same.
    const bool inFront = m_window.isActiveWindow() && !m_window.isMinimized();
    if (!m_project.ShowDesktopNotifications() || inFront) {
        return;
    }
    const QString title = m_titleOf();
    // The callback holds its own copies of title and text; when the service reports that it did
    // not show the pop-up, the same words go to the tray entry's balloon, whose result is not
    // looked at.
    m_notifier->notify(title, text, m_iconOf(), [this, title, text](bool shown) {
        if (!shown) {
            m_tray.showMessage(title, text);
        }
    });
}
