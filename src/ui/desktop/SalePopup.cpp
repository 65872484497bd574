/*
 * Gathers the sales seen during a refresh, growths summed per account nickname plus any product
 * lines, and on showSales makes them one pop-up text handed to DesktopIntegration::popUp under the
 * brand's program name. The caller drives it: addSale and addNamedSale while the refresh runs,
 * showSales at its end. Both lists are cleared whenever there was a growth to show, whether or not
 * the pop-up then appears.
 */
#include "ui/desktop/SalePopup.h"

#include "base/MoneyText.h"
#include "brand/RURedizizEdizire.h"
#include "model/CBAccount.h"
#include "model/TallivoxProject.h"
#include "ui/desktop/DesktopIntegration.h"

#include <QStringList>
#include <QWidget>

#include <algorithm>

SalePopup::SalePopup(const TallivoxProject& project, const RURedizizEdizire& brand, std::function<double()> dayTotal,
                     DesktopIntegration& desktop, const QWidget& window, QObject* parent)
    : QObject(parent), m_project(project), m_brand(brand), m_dayTotal(std::move(dayTotal)), m_desktop(desktop),
      m_window(window)
{
}

QString SalePopup::Text(const std::vector<std::pair<QString, double>>& growths, double totalDaySales)
{
    QStringList sales;
    for (const auto& [nick, growth] : growths) {
        sales << QStringLiteral("+%1 on %2").arg(MoneyText(growth), nick);
    }
    return sales.join(QStringLiteral(", ")) + QStringLiteral(". Today: ") + MoneyText(totalDaySales);
}

void SalePopup::addSale(const std::shared_ptr<CBAccount>& account, double growth)
{
    const QString nick = account->AccountNick();
    // A growth of 40 at 25 percent adds 10 to the account's entry.
    const double share = growth * account->AccountPercentage() / 100;
    const auto same = std::find_if(m_growths.begin(), m_growths.end(),
                                   [&nick](const std::pair<QString, double>& sale) { return sale.first == nick; });
    if (same != m_growths.end()) {
        same->second += share;
    } else {
        m_growths.emplace_back(nick, share);
    }
}

// The account is not used: lines from every account go into one list, in the order they came.
void SalePopup::addNamedSale(const std::shared_ptr<CBAccount>&, const QStringList& lines)
{
    m_namedSales += lines;
}

void SalePopup::showSales()
{
    // Without any growth the product lines are not shown either; they stay in m_namedSales and
    // join the next pop-up that has a growth.
    if (m_growths.empty()) {
        return;
    }
    QString text = Text(m_growths, m_dayTotal());
    // Each product line gets a line of its own under the totals, after a newline.
    if (!m_namedSales.isEmpty()) {
        text += QLatin1Char('\n') + m_namedSales.join(QLatin1Char('\n'));
    }
    // Cleared before the checks, so sales held back by the setting or a window in front are
    // dropped.
    m_growths.clear();
    m_namedSales.clear();
    // Some window systems leave a minimised window active: it is not in front of the user all the same.
    const bool inFront = m_window.isActiveWindow() && !m_window.isMinimized();
    if (!m_project.ShowDesktopNotifications() || inFront) {
        return;
    }
    m_desktop.popUp(m_brand.ProgramName(), text);
}
