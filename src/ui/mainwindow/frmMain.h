#pragma once

#include "platform/TrayIcon.h"
#include "ui/mainwindow/MainMenus.h"
#include "ui/mainwindow/Notice.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class AccountViewerProcess;
class CBAccount;
class Autostart;
class Browser;
class Clock;
class DesktopIntegration;
class MailOutbox;
class Plugins;
class Prompts;
class QLabel;
class RefreshCycle;
class SalesHistory;
class frmAbout;
class frmHistory;
class frmSMTPConfig;
class frmSuggest;
class RURedizizEdizire;
class SalesList;
class BannerPane;
class TallivoxProject;
class TotalsStrip;
class UpdateCheck;

// The program's main window: the sales list with its totals, the branding lines, the menus and the notice lines.
// It shows what the refresh cycle reads through the hidden browser `wbStats`, offers the update check, the history
// and the account viewer, and hands its minimising to the desktop integration, which keeps the notification area entry.
// Closing the window, by any road, stops the cycle and announces the close once, and ends the program.
class frmMain final : public QMainWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmMain)

public:
    // What the window shows and works with, all made before it and outliving it.
    struct Parts {
        TallivoxProject& project;
        const RURedizizEdizire& brand;
        Prompts& prompts;
        Browser& wbStats;
        Clock& clock;
        // The SMTP dialog's test e-mail goes out through it.
        MailOutbox& outbox;
        RefreshCycle& cycle;
        UpdateCheck& update;
        DesktopIntegration& desktop;
        Plugins& plugins;
        // Keeps every account page read; "Sales History" shows it.
        SalesHistory& history;
        // The account viewer's process, which "View Account Summary" starts.
        AccountViewerProcess& viewer;
        // Where "Start With The Desktop" keeps its entry; without one the entry stays unticked and does nothing.
        Autostart* autostart = nullptr;
        // The empty list tells how to add the first account.
        bool emptyListHint = true;
    };

    explicit frmMain(const Parts& parts, QWidget* parent = nullptr);

    // The set-up at load: applies the brand and the settings, fills the list and starts the first refresh.
    void Load();

    // Rebuilds the list from the accounts, one row per account carrying its position.
    void PopulateAccounts();
    // Writes the current figures into the rows and the totals strip.
    void UpdateSalesDisplay();
    // After the page of the account at `position`: its row, unless the service hour changed, and the totals.
    void showAccountRead(int position);
    // A minute has passed: past the service's midnight, yesterday's figures leave the rows and the totals.
    void showServiceDay();
    // A refresh starts, or a minute passed without one: the next banner.
    void RotateBanner();
    // Each account's status in its row, and the count of those not current in the totals strip's tip.
    void showStatuses();
    // One account's new status in its row, and the strip's tip.
    void showStatus(const std::shared_ptr<CBAccount>& account);
    // The totals strip's tip: when the figures were read, when the next refresh comes, how many accounts are behind.
    void showStripTip();
    // The accounts that a refresh left out for a password the keychain has not given; none takes the line away.
    void showKeychainWait(const QStringList& nicks);

    // Lines under the branding box for what the user must know without being stopped; hidden while there are none.
    // Several may show at once, one line for each cause, in the order the causes first came; the window grows to
    // show them. Setting a cause's text replaces its line; an empty text takes the line away.
    void setNotice(Notice cause, const QString& text);

    // Back from the notification area, as the desktop integration asks.
    void restoreFromTray();
    // Shows the window in front of the others, out of the notification area too (a second start asked for it).
    void bringToFront();
    // The update check found a newer version and the user accepted it: its page opens and the program ends.
    void onUpdateAccepted(const QUrl& page);

    // The history window, once it has been opened.
    frmHistory* historyWindow() const { return m_frmHistory; }

    // The day's total as the totals strip shows it.
    double dayTotal() const;

    const MainMenus& menus() const { return m_menus; }
    SalesList* lstSales() const { return m_lstSales; }
    TotalsStrip* totals() const { return m_totals; }
    QLabel* notice() const { return m_notice; }
    // The ad pane's view, once a banner of the brand's own has shown.
    BannerPane* wbAd() const { return m_wbAd; }
    RefreshCycle& cycle() const { return m_cycle; }
    UpdateCheck& updateCheck() const { return m_update; }
    // The picture the window shows as its icon now.
    TrayIcon::Picture shownPicture() const;
    bool inTray() const;
    // The close has begun: the cycle is stopped and the save runs or has run.
    bool closeStarted() const { return m_closed; }

signals:
    // An account was added, edited or removed through the Accounts menu.
    void accountsChanged();
    // The window is closing: the moment to save. Emitted once, however many close requests arrive.
    void closing();
    // The user changed the project through a command or a dialog of this window: the moment to save. `passwords`
    // when an account was saved or removed or the SMTP settings saved, the moments the user may be asked for the
    // keychain.
    void projectChanged(bool passwords);

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildClientArea();
    void layOutBelowBrandBox();
    void connectMenus();
    void centreOnScreen();

    // Set-up steps that belong to other parts of the program.
    void SetUpToolsMenu();
    BannerPane* adPane();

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
    void onSMTPConfig();
    void onNotifications();
    void onSalesHistory();

    void showNoticeLines(const QString& text);
    // The totals strip and the notification area, after the rows.
    void showTotals();

    TallivoxProject& m_project;
    const RURedizizEdizire& m_brand;
    Prompts& m_prompts;
    Browser& m_wbStats;
    Clock& m_clock;
    MailOutbox& m_outbox;
    RefreshCycle& m_cycle;
    UpdateCheck& m_update;
    DesktopIntegration& m_desktop;
    Plugins& m_plugins;
    SalesHistory& m_history;
    AccountViewerProcess& m_viewer;
    Autostart* m_autostart = nullptr;
    frmHistory* m_frmHistory = nullptr;
    // The dialogs while they are open; each deletes itself when it closes.
    QPointer<frmAbout> m_frmAbout;
    QPointer<frmSuggest> m_frmSuggest;
    QPointer<frmSMTPConfig> m_frmSMTPConfig;
    MainMenus m_menus;
    QWidget* m_client = nullptr;
    SalesList* m_lstSales = nullptr;
    TotalsStrip* m_totals = nullptr;
    QLabel* m_notice = nullptr;
    // picAd and wbAd: the ad pane, made when the first banner of the brand's own shows.
    QWidget* m_picAd = nullptr;
    BannerPane* m_wbAd = nullptr;
    // Each cause with its text, in the order the causes first came.
    std::vector<std::pair<Notice, QString>> m_notices;
    bool m_closed = false;
};
