#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CBAccount;
class DesktopIntegration;
class RURedizizEdizire;
class TallivoxProject;
class QWidget;

// The desktop's pop-up on new sales: one at the end of each refresh that saw sales, while the window is not the
// active one and the setting is on. It goes through the desktop's notification service, else as the tray entry's
// balloon while the window is in the tray, else nowhere.
class SalePopup final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SalePopup)

public:
    // `dayTotal` gives the day's total as the window shows it.
    SalePopup(const TallivoxProject& project, const RURedizizEdizire& brand, std::function<double()> dayTotal,
              DesktopIntegration& desktop, const QWidget& window, QObject* parent = nullptr);

    // "+$12.50 on Alpha, +$3.00 on Beta. Today: $253.00": each account's growth as the user's share, in the order
    // the sales came, then the day's total.
    static QString Text(const std::vector<std::pair<QString, double>>& growths, double totalDaySales);

    // An account's pay-period sales grew by `growth` (the whole account's figure).
    void addSale(const std::shared_ptr<CBAccount>& account, double growth);
    // The new sale of an API account named: its lines ("+$37.50 Product Title") follow the totals in the pop-up.
    void addNamedSale(const std::shared_ptr<CBAccount>& account, const QStringList& lines);
    // The refresh has ended: the sales it saw, in one pop-up.
    void showSales();

private:
    const TallivoxProject& m_project;
    const RURedizizEdizire& m_brand;
    std::function<double()> m_dayTotal;
    DesktopIntegration& m_desktop;
    const QWidget& m_window;
    // Sales seen since the last pop-up, kept over a refresh that started over, since they are never seen again.
    std::vector<std::pair<QString, double>> m_growths;
    QStringList m_namedSales;
};
