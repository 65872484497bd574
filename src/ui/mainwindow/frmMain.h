#pragma once

#include "platform/TrayIcon.h"
#include "plugins/api/SalesChartFactory.h"
#include "plugins/host/ProgramPlugin.h"
#include "ui/mainwindow/MainMenus.h"
#include "ui/mainwindow/SalesDisplay.h"

#include <QIcon>
#include <QMainWindow>

#include <optional>
#include <utility>
#include <vector>

class AdView;
class Autostart;
class Browser;
class Clock;
class MailOutbox;
class Prompts;
class QLabel;
class RefreshCycle;
class SalesHistory;
class frmHistory;
class RURedizizEdizire;
class SalesList;
class TallivoxProject;
class TotalsStrip;
class WebViews;
class UpdateCheck;

// The program's main window: the sales list with its totals, the branding lines, the menus and the notification
// area entry. It owns the refresh cycle, which reads the accounts through the hidden browser `wbStats`, and the
// update check, which asks through `wbUpdate`. Closing the window, by any road, saves the project once and ends the
// program.
class frmMain final : public QMainWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmMain)

public:
    // The window loads here: the refresh cycle's minute timer starts counting. Without a tray of its own the
    // window uses the desktop's notification area. The SMTP dialog's test e-mail goes out through `outbox`.
    frmMain(TallivoxProject& project, const RURedizizEdizire& brand, Prompts& prompts, Browser& wbStats,
            Browser& wbUpdate, Clock& clock, MailOutbox& outbox, TrayIcon* tray = nullptr, QWidget* parent = nullptr);

    // The set-up at load: applies the brand and the settings, fills the list and starts the first refresh.
    void Load();

    // Rebuilds the list from the accounts, one row per account carrying its position.
    void PopulateAccounts();
    // Writes the current figures into the rows and the totals strip.
    void UpdateSalesDisplay();
    // After the page of the account at `position`: its row, unless the service hour changed, and the totals.
    void showAccountRead(int position);

    // Where "Start With The Desktop" keeps its entry; without one the entry stays unticked and does nothing.
    void setAutostart(Autostart* autostart);

    // Lines under the branding box for what the user must know without being stopped; hidden while there are none.
    // Several may show at once, one line for each cause, in the order the causes first came; the window grows to
    // show them. Setting a cause's text replaces its line; an empty text takes the line away.
    void setNotice(const QString& cause, const QString& text);

    // Shows the window in front of the others, out of the notification area too (a second start asked for it).
    void bringToFront();

    // Where the window's web views come from (the account viewer, the ad pane); without them, neither is offered.
    void setWebViews(WebViews* webViews) { m_webViews = webViews; }

    // The history that keeps every account page read and that "Sales History" shows; without one the entry is off.
    // The history's failure shows as a notice line, so the window is given the history before it opens its file.
    void setSalesHistory(SalesHistory* history);
    // The history window, once it has been opened.
    frmHistory* historyWindow() const { return m_frmHistory; }

    const MainMenus& menus() const { return m_menus; }
    SalesList* lstSales() const { return m_lstSales; }
    TotalsStrip* totals() const { return m_totals; }
    QLabel* notice() const { return m_notice; }
    // The ad pane's view, once a banner of the brand's own has shown.
    AdView* wbAd() const { return m_wbAd; }
    RefreshCycle& cycle() const { return *m_cycle; }
    UpdateCheck& updateCheck() const { return *m_update; }
    // The picture the window shows as its icon now.
    TrayIcon::Picture shownPicture() const { return m_shownPicture; }
    bool inTray() const { return m_inTray; }
    // The close has begun: the cycle is stopped and the save runs or has run.
    bool closeStarted() const { return m_closed; }

signals:
    // The window is closing: the moment to save. Emitted once, however many close requests arrive.
    void closing();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildClientArea();
    void layOutBelowBrandBox();
    void connectMenus();
    void centreOnScreen();

    // Set-up steps that belong to other parts of the program.
    void CheckForUpdateAtStartup();
    void SetUpToolsMenu();
    void RotateBanner();
    AdView* adPane();
    void showWebViewsNotice();

    void showAbout();
    void openCustomBranding();

    void showIntervalCaption();
    void onMinimizeTray(bool checked);
    void onPlaySound(bool checked);
    void onEnableMail(bool checked);
    void onAutoUpdate();
    void onStartWithDesktop(bool checked);
    void onInterval();
    void onViewAccount();
    void onSuggest();
    void onUpdateAccepted(const QUrl& page);
    void onSMTPConfig();
    void onSalesHistory();

    void showNoticeLines(const QString& text);
    void showKeychainWait(const QStringList& nicks);
    // Each account's status in its row, and the count of those not current in the totals strip's tip.
    void showStatuses();
    // One account's new status in its row, and the strip's tip.
    void showStatus(const std::shared_ptr<CBAccount>& account);
    // The totals strip and the notification area, after the rows.
    void showTotals();

    void hideIntoTray();
    void restoreFromTray();
    void runTrayStep();
    void showPicture(TrayIcon::Picture picture);

    TallivoxProject& m_project;
    const RURedizizEdizire& m_brand;
    Prompts& m_prompts;
    Browser& m_wbStats;
    MailOutbox& m_outbox;
    Clock& m_clock;
    RefreshCycle* m_cycle = nullptr;
    UpdateCheck* m_update = nullptr;
    TrayIcon* m_tray = nullptr;
    WebViews* m_webViews = nullptr;
    Autostart* m_autostart = nullptr;
    SalesHistory* m_history = nullptr;
    frmHistory* m_frmHistory = nullptr;
    // Loaded when the history window first opens.
    ProgramPlugin m_charts{QLatin1String(SalesChartFactory::kPluginName)};
    MainMenus m_menus;
    QWidget* m_client = nullptr;
    SalesList* m_lstSales = nullptr;
    TotalsStrip* m_totals = nullptr;
    std::optional<SalesDisplay> m_display;
    QLabel* m_notice = nullptr;
    // picAd and wbAd: the ad pane, made when the first banner of the brand's own shows.
    QWidget* m_picAd = nullptr;
    AdView* m_wbAd = nullptr;
    // Each cause with its text, in the order the causes first came.
    std::vector<std::pair<QString, QString>> m_notices;
    // picNorm and picCash: the program icon and the sales icon, loaded from the brand at set-up.
    QIcon m_picNorm;
    QIcon m_picCash;
    TrayIcon::Picture m_shownPicture = TrayIcon::Picture::Normal;
    // Minimised into the notification area: hidden, with an entry there that brings the window back.
    bool m_inTray = false;
    bool m_closed = false;
};
