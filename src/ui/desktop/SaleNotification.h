#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CBAccount;
class FreedesktopNotifier;
class RefreshCycle;
class TallivoxProject;
class TrayIcon;
class QWidget;

// The desktop's pop-up on new sales: one at the end of each refresh that saw sales, while the window is not the
// active one and the setting is on. It goes through the desktop's notification service, else as the tray entry's
// balloon while the window is in the tray, else nowhere.
class SaleNotification final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SaleNotification)

public:
    // The pop-up's title, and its icon asked for when it shows.
    using TitleSource = std::function<QString()>;
    using IconSource = std::function<QImage()>;

    SaleNotification(const TallivoxProject& project, const RefreshCycle& cycle, TrayIcon& tray, const QWidget& window,
                     TitleSource titleOf, IconSource iconOf, QObject* parent = nullptr);

    // "+$12.50 on Alpha, +$3.00 on Beta. Today: $253.00": each account's growth as the user's share, in the order
    // the sales came, then the day's total.
    static QString Text(const std::vector<std::pair<QString, double>>& growths, double totalDaySales);

private:
    void addSale(const std::shared_ptr<CBAccount>& account, double growth);
    void showSales();

    const TallivoxProject& m_project;
    const RefreshCycle& m_cycle;
    TrayIcon& m_tray;
    const QWidget& m_window;
    TitleSource m_titleOf;
    IconSource m_iconOf;
    FreedesktopNotifier* m_notifier = nullptr;
    // Sales seen since the last pop-up, kept over a refresh that started over, since they are never seen again.
    std::vector<std::pair<QString, double>> m_growths;
};
