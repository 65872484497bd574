#include "ui/mainwindow/frmMain.h"

#include "base/AppFolder.h"
#include "base/MoneyText.h"
#include "base/RegionalText.h"
#include "base/ValidateField.h"
#include "brand/BannerRotation.h"
#include "brand/RURedizizEdizire.h"
#include "brand/WindowTitle.h"
#include "brand/WriteImageFile.h"
#include "history/SalesHistory.h"
#include "maker/UpdateCheck.h"
#include "model/CBAccounts.h"
#include "model/TallivoxProject.h"
#include "monitor/RefreshCycle.h"
#include "platform/Autostart.h"
#include "platform/Browser.h"
#include "platform/Clock.h"
#include "platform/Hosts.h"
#include "platform/Prompts.h"
#include "plugins/api/AdView.h"
#include "plugins/api/WebViewFactory.h"
#include "plugins/host/WebViews.h"
#include "ui/desktop/OpenWithShell.h"
#include "ui/desktop/QtTrayIcon.h"
#include "ui/desktop/SaleNotification.h"
#include "ui/dialogs/frmAbout.h"
#include "ui/dialogs/frmHistory.h"
#include "ui/dialogs/frmSMTPConfig.h"
#include "ui/dialogs/frmSuggest.h"
#include "ui/dialogs/frmViewAccount.h"
#include "ui/mainwindow/AccountCommands.h"
#include "ui/mainwindow/BrandBox.h"
#include "ui/mainwindow/FramePacer.h"
#include "ui/mainwindow/SalesList.h"
#include "ui/mainwindow/TotalsStrip.h"
#include "ui/widgets/PictureFile.h"
#include "ui/widgets/ProgramFont.h"
#include "ui/widgets/Twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QRandomGenerator>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

#include <algorithm>

namespace {

constexpr QSize kClientSize(Twips(8910), Twips(4830));
// The notice line sits under the branding box, as wide as the box; the window grows by it while it shows.
constexpr QRect kNoticePlace = TwipsRect(135, 4830, 8640, 0);
constexpr int kNoticeMargin = 4;
// The ad pane (picAd), the size of the design's box, which holds a banner of 468 by 60 pixels. It comes below the
// branding box and the notice line, centred, and the window grows by it while a banner shows, so that the list,
// the totals and the branding lines stay in view.
constexpr QSize kAdSize(Twips(7040), Twips(930));
constexpr int kAdMargin = 8;

} // namespace

frmMain::frmMain(TallivoxProject& project, const RURedizizEdizire& brand, Prompts& prompts, Browser& wbStats,
                 Browser& wbUpdate, Clock& clock, MailOutbox& outbox, TrayIcon* tray, QWidget* parent)
    : QMainWindow(parent), m_project(project), m_brand(brand), m_prompts(prompts), m_wbStats(wbStats), m_outbox(outbox),
      m_clock(clock), m_tray(tray)
{
    setObjectName(QStringLiteral("frmMain"));
    new FramePacer(this);
    // A fixed single border with a minimise button and no maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(238, 238, 238));
    setPalette(background);
    setAutoFillBackground(true);

    if (m_tray == nullptr) {
        m_tray = new QtTrayIcon(
            [this](TrayIcon::Picture picture) { return picture == TrayIcon::Picture::Sales ? m_picCash : m_picNorm; },
            this);
    }
    connect(m_tray, &TrayIcon::buttonReleased, this, &frmMain::restoreFromTray);

    m_menus = MainMenus::Build(menuBar());
    buildClientArea();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setWindowTitle(WindowTitle(m_brand));

    m_cycle = new RefreshCycle(m_project, m_brand, m_wbStats, m_clock, m_prompts, this);
    connect(m_cycle, &RefreshCycle::titleChanged, this, &QWidget::setWindowTitle);
    connect(m_cycle, &RefreshCycle::salesDisplayUpdateDue, this, &frmMain::showAccountRead);
    connect(m_cycle, &RefreshCycle::bannerRotationDue, this, &frmMain::RotateBanner);
    m_update = new UpdateCheck(m_project, m_prompts, wbUpdate, clock, QLatin1String(kMakerUpdateHost), this);
    connect(m_update, &UpdateCheck::updateAccepted, this, &frmMain::onUpdateAccepted);
    connectMenus();
    auto* accountCommands = new AccountCommands(m_project, m_prompts, *m_lstSales, *this);
    accountCommands->attach(m_menus);
    connect(accountCommands, &AccountCommands::accountsChanged, this, &frmMain::PopulateAccounts);
    connect(m_cycle, &RefreshCycle::keychainWaitChanged, this, &frmMain::showKeychainWait);
    connect(m_cycle, &RefreshCycle::accountStatusChanged, this, &frmMain::showStatus);
    new SaleNotification(
        m_project, *m_cycle, *m_tray, *this, [this] { return m_brand.ProgramName(); },
        [this] { return m_picNorm.pixmap(64).toImage(); }, this);
}

void frmMain::buildClientArea()
{
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    m_client->setFixedSize(kClientSize);
    setCentralWidget(m_client);

    // Line1: along the top edge, under the menu bar.
    auto* line1 = new QFrame(m_client);
    line1->setObjectName(QStringLiteral("Line1"));
    line1->setGeometry(0, 0, Twips(8880), 1);
    line1->setAutoFillBackground(true);
    QPalette black = line1->palette();
    black.setColor(QPalette::Window, Qt::black);
    line1->setPalette(black);

    m_lstSales = new SalesList(m_client);
    m_lstSales->setGeometry(TwipsRect(135, 120, 8655, 3585));
    m_totals = new TotalsStrip(m_client);
    m_display.emplace(*m_lstSales, *m_totals);
    auto* brandBox = new BrandBox(m_client);
    connect(brandBox, &BrandBox::brandLinkClicked, this, &frmMain::openCustomBranding);

    m_notice = new QLabel(m_client);
    m_notice->setObjectName(QStringLiteral("lblNotice"));
    m_notice->setFont(ProgramFont(8.25));
    m_notice->setWordWrap(true);
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->hide();
}

void frmMain::connectMenus()
{
    connect(m_menus.mnuExit, &QAction::triggered, this, &QWidget::close);
    connect(m_menus.mnuRefresh, &QAction::triggered, m_cycle, &RefreshCycle::StartRefresh);
    connect(m_menus.mnuMinimizeTray, &QAction::triggered, this, &frmMain::onMinimizeTray);
    connect(m_menus.mnuPlaySound, &QAction::triggered, this, &frmMain::onPlaySound);
    connect(m_menus.mnuShowNotifications, &QAction::triggered, this,
            [this](bool checked) { m_project.setShowDesktopNotifications(checked); });
    connect(m_menus.mnuEnableMail, &QAction::triggered, this, &frmMain::onEnableMail);
    connect(m_menus.mnuAutoUpdate, &QAction::triggered, this, &frmMain::onAutoUpdate);
    connect(m_menus.mnuInterval, &QAction::triggered, this, &frmMain::onInterval);
    connect(m_menus.mnuSMTPConfig, &QAction::triggered, this, &frmMain::onSMTPConfig);
    for (int n = 1; n <= MainMenus::CustomItemCount; ++n) {
        // The brand's address is read at the moment of the click.
        connect(m_menus.mnuCustomItem[n - 1], &QAction::triggered, this,
                [this, n] { OpenWithShell(m_brand.MenuDestination(n)); });
    }
    connect(m_menus.mnuAbout, &QAction::triggered, this, &frmMain::showAbout);
    connect(m_menus.mnuBrandMe, &QAction::triggered, this, &frmMain::openCustomBranding);
    connect(m_menus.mnuViewAccount, &QAction::triggered, this, &frmMain::onViewAccount);
    // A hidden entry's shortcut is off, so the window carries the View command's Ctrl+V itself.
    auto* viewShortcut = new QShortcut(m_menus.mnuViewAccount->shortcut(), this);
    connect(viewShortcut, &QShortcut::activated, m_menus.mnuViewAccount, &QAction::trigger);
    connect(m_menus.mnuUpdate, &QAction::triggered, m_update, &UpdateCheck::CheckNow);
    connect(m_menus.mnuSuggest, &QAction::triggered, this, &frmMain::onSuggest);
    connect(m_menus.mnuStartWithDesktop, &QAction::triggered, this, &frmMain::onStartWithDesktop);
    m_menus.mnuSalesHistory->setEnabled(false);
    connect(m_menus.mnuSalesHistory, &QAction::triggered, this, &frmMain::onSalesHistory);
}

void frmMain::setSalesHistory(SalesHistory* history)
{
    m_history = history;
    m_menus.mnuSalesHistory->setEnabled(m_history != nullptr);
    if (m_history == nullptr) {
        return;
    }
    connect(m_history, &SalesHistory::failed, this,
            [this](const QString& text) { setNotice(QStringLiteral("history"), text); });
    // Each account page read, with the figures the cycle has just stored in the account.
    connect(m_cycle, &RefreshCycle::accountStatusChanged, m_history,
            [this](const std::shared_ptr<CBAccount>& account, const AccountStatus& status) {
                if (status.kind == AccountStatus::Kind::Read) {
                    m_history->record(SalesReading::of(*account, status.serviceHour.value_or(0), status.time));
                }
            });
}

void frmMain::onSalesHistory()
{
    if (m_history == nullptr) {
        return;
    }
    if (m_frmHistory == nullptr) {
        m_frmHistory = new frmHistory(*m_history, m_clock, m_prompts, m_charts.instance<SalesChartFactory>(), this);
    }
    m_frmHistory->reload();
    m_frmHistory->show();
    m_frmHistory->raise();
    m_frmHistory->activateWindow();
}

void frmMain::setAutostart(Autostart* autostart)
{
    m_autostart = autostart;
    m_menus.mnuStartWithDesktop->setChecked(m_autostart != nullptr && m_autostart->isEnabled());
}

void frmMain::onStartWithDesktop(bool checked)
{
    if (m_autostart != nullptr) {
        m_autostart->setEnabled(checked);
    }
    // The tick shows what is on disk, also when the entry could not be written or removed.
    m_menus.mnuStartWithDesktop->setChecked(m_autostart != nullptr && m_autostart->isEnabled());
}

void frmMain::Load()
{
    m_menus.mnuAutoUpdate->setChecked(m_project.AutoUpdate());
    m_lstSales->SetHeaderText(3, QStringLiteral("Hourly Rate"));
    setWindowTitle(WindowTitle(m_brand));
    // Each picture is loaded before the next write of the scratch file replaces it.
    m_picNorm = LoadPictureFile(WriteImageFile(m_brand.ProgramIcon()));
    showPicture(TrayIcon::Picture::Normal);
    m_picCash = LoadPictureFile(WriteImageFile(m_brand.SalesIcon()));
    SetUpToolsMenu();
    m_menus.mnuEnableMail->setChecked(m_project.EnableEmail());
    m_menus.mnuMinimizeTray->setChecked(m_project.MinimizeToTray());
    m_menus.mnuPlaySound->setChecked(m_project.PlaySound());
    m_menus.mnuShowNotifications->setChecked(m_project.ShowDesktopNotifications());
    showIntervalCaption();
    m_wbStats.setSilent(true);
    PopulateAccounts();
    // Once the first refresh has ended (at once without accounts): the accounts' figures are what the user starts
    // the program for, and the check's connection and answer would take from their first reading.
    connect(m_cycle, &RefreshCycle::refreshEnded, this, &frmMain::CheckForUpdateAtStartup, Qt::SingleShotConnection);
    m_cycle->StartRefresh();
    // Centred once the first banner has given the window its size.
    centreOnScreen();
}

void frmMain::CheckForUpdateAtStartup()
{
    m_update->CheckAtStartup();
}

void frmMain::onUpdateAccepted(const QUrl& page)
{
    // The update check opens only an https page under the maker's update address.
    OpenWithShell(page.toString(QUrl::FullyEncoded));
    close();
}

void frmMain::onSuggest()
{
    frmSuggest dialog(m_prompts, this);
    dialog.exec();
}

void frmMain::SetUpToolsMenu()
{
    if (m_brand.MasterMenuCaption().isEmpty()) {
        m_menus.mnuCustom->menuAction()->setVisible(false);
        return;
    }
    m_menus.mnuCustom->setTitle(m_brand.MasterMenuCaption());
    bool anyShown = false;
    for (int n = 1; n <= MainMenus::CustomItemCount; ++n) {
        QAction* entry = m_menus.mnuCustomItem[n - 1];
        const QString caption = m_brand.MenuCaption(n);
        entry->setText(caption);
        entry->setVisible(!caption.isEmpty());
        anyShown = anyShown || !caption.isEmpty();
    }
    m_menus.mnuCustom->menuAction()->setVisible(anyShown);
}

void frmMain::RotateBanner()
{
    const std::optional<BannerDraw> draw = WriteBannerFiles(m_brand, *QRandomGenerator::global());
    // A file that could not be written leaves the pane as it was; a window in the tray or minimised is left alone.
    if (!draw || m_inTray || isMinimized()) {
        return;
    }
    // Only a banner of the brand's own starts the web engine: the program's own brand has none.
    AdView* wbAd = draw->imageShown ? adPane() : nullptr;
    if (m_picAd != nullptr) {
        m_picAd->setVisible(wbAd != nullptr);
        layOutBelowBrandBox();
    }
    if (wbAd != nullptr) {
        wbAd->showLocalPage(AppFolder() + QStringLiteral("banner.htm"));
    }
}

AdView* frmMain::adPane()
{
    if (m_wbAd != nullptr) {
        return m_wbAd;
    }
    WebViewFactory* factory = m_webViews != nullptr ? m_webViews->factory() : nullptr;
    if (factory == nullptr) {
        // Without the plugin the banner cannot be shown; the window keeps its size.
        return nullptr;
    }
    m_picAd = new QWidget(m_client);
    m_picAd->setObjectName(QStringLiteral("picAd"));
    m_picAd->hide();
    m_wbAd = factory->createAdView(m_picAd);
    m_wbAd->widget()->setObjectName(QStringLiteral("wbAd"));
    m_wbAd->widget()->setGeometry(QRect(QPoint(0, 0), kAdSize));
    // A click on the banner opens its link in the user's browser, never inside the pane.
    m_wbAd->setLinkClickedHandler([](const QUrl& url) { OpenWithShell(url.toString()); });
    showWebViewsNotice();
    return m_wbAd;
}

void frmMain::showAbout()
{
    // Built anew at every opening, so that it shows the brand and the window's icon as they are now.
    frmAbout about(m_brand, windowIcon(), this);
    about.exec();
}

void frmMain::openCustomBranding()
{
    OpenWithShell(QStringLiteral("https://%1/tallivox/custom-branding.asp").arg(QLatin1String(kMakerWebHost)));
}

void frmMain::centreOnScreen()
{
    adjustSize();
    if (const QScreen* screen = this->screen()) {
        QRect place = frameGeometry();
        place.moveCenter(screen->availableGeometry().center());
        move(place.topLeft());
    }
}

void frmMain::PopulateAccounts()
{
    m_display->Populate(m_project.Accounts());
    UpdateSalesDisplay();
}

void frmMain::UpdateSalesDisplay()
{
    m_display->UpdateRows(m_project.Accounts(), m_cycle->ServiceHour());
    showTotals();
    showStatuses();
}

void frmMain::showAccountRead(int position)
{
    // The account's status came before its page's end, so only its row and the totals are behind.
    m_display->UpdateRow(m_project.Accounts(), position, m_cycle->ServiceHour());
    showTotals();
}

void frmMain::showTotals()
{
    m_display->UpdateTotals(m_cycle->TotalDaySales(), m_cycle->TotalPeriodSales());
    runTrayStep();
    m_display->UpdateHourlyTotal(m_cycle->TotalDaySales(), m_cycle->ServiceHour());
    m_display->UpdateAccountCount();
}

void frmMain::showStatuses()
{
    m_display->UpdateStatuses(m_project.Accounts(),
                              [this](const std::shared_ptr<CBAccount>& account) { return m_cycle->status(account); });
}

void frmMain::showStatus(const std::shared_ptr<CBAccount>& account)
{
    m_display->UpdateStatus(m_project.Accounts(), account,
                            [this](const std::shared_ptr<CBAccount>& held) { return m_cycle->status(held); });
}

void frmMain::showIntervalCaption()
{
    const int interval = m_project.CheckInterval();
    m_menus.mnuInterval->setText(interval > 0 ? QStringLiteral("Refresh Interval (%1 min.)").arg(interval)
                                              : QStringLiteral("Refresh Interval (disabled)"));
}

void frmMain::onMinimizeTray(bool checked)
{
    m_project.setMinimizeToTray(checked);
}

void frmMain::onPlaySound(bool checked)
{
    m_project.setPlaySound(checked);
}

void frmMain::onEnableMail(bool checked)
{
    m_project.setEnableEmail(checked);
}

void frmMain::onAutoUpdate()
{
    m_project.setAutoUpdate(!m_project.AutoUpdate());
    m_menus.mnuAutoUpdate->setChecked(m_project.AutoUpdate());
}

void frmMain::onInterval()
{
    const QString answer =
        m_prompts.askText({QStringLiteral("How many minutes between refresh (enter 0 to disable auto refresh.)"),
                           QStringLiteral("Refresh Interval"), IntegerToText(m_project.CheckInterval())});
    if (answer.isEmpty()) {
        return;
    }
    const std::optional<qint32> minutes = TextToInteger(answer);
    if (!ValidateField(answer, true, kFieldNumber, 0, 3, 0, 300) || !minutes) {
        m_prompts.showMessage(
            {Prompts::Icon::Exclamation, Prompts::Buttons::Ok, Prompts::Answer::Ok, QStringLiteral("Invalid Entry"),
             QStringLiteral("Please enter a numeric value between 10 and 300 to update your refresh interval!")});
        return;
    }
    m_project.setCheckInterval(*minutes);
    showIntervalCaption();
}

void frmMain::onViewAccount()
{
    const int row = m_lstSales->SelectedRow();
    if (row < 0) {
        return;
    }
    WebViewFactory* factory = m_webViews != nullptr ? m_webViews->factory() : nullptr;
    if (factory == nullptr) {
        Prompts::Message message;
        message.icon = Prompts::Icon::Exclamation;
        message.title = m_brand.ProgramName();
        message.text = QStringLiteral("The account viewer is not installed with this copy of %1, so it cannot "
                                      "show the account's pages.")
                           .arg(m_brand.ProgramName());
        m_prompts.showMessage(message);
        return;
    }
    frmViewAccount viewer(m_project, *factory, WebViews::programTrust(), this);
    viewer.setAccountIndex(m_lstSales->RowData(row));
    showWebViewsNotice();
    viewer.exec();
}

void frmMain::showWebViewsNotice()
{
    setNotice(QStringLiteral("web-views"), m_webViews->notice());
}

void frmMain::onSMTPConfig()
{
    frmSMTPConfig dialog(m_project, m_prompts, m_outbox, this);
    dialog.exec();
}

void frmMain::showKeychainWait(const QStringList& nicks)
{
    setNotice(QStringLiteral("keychain-wait"),
              nicks.isEmpty() ? QString()
                              : QStringLiteral("Waiting for the system keychain (is it locked?) to give the password "
                                               "of: %1. These accounts are left out until it does.")
                                    .arg(nicks.join(QStringLiteral(", "))));
}

void frmMain::setNotice(const QString& cause, const QString& text)
{
    const auto line =
        std::find_if(m_notices.begin(), m_notices.end(),
                     [&cause](const std::pair<QString, QString>& notice) { return notice.first == cause; });
    if (text.isEmpty()) {
        if (line != m_notices.end()) {
            m_notices.erase(line);
        }
    } else if (line != m_notices.end()) {
        line->second = text;
    } else {
        m_notices.emplace_back(cause, text);
    }
    QStringList lines;
    for (const auto& [noticeCause, noticeText] : m_notices) {
        lines << noticeText;
    }
    showNoticeLines(lines.join(QLatin1Char('\n')));
}

void frmMain::showNoticeLines(const QString& text)
{
    m_notice->setText(text);
    m_notice->setVisible(!text.isEmpty());
    layOutBelowBrandBox();
}

void frmMain::layOutBelowBrandBox()
{
    int bottom = kClientSize.height();
    if (!m_notice->isHidden()) {
        const int height = m_notice->heightForWidth(kNoticePlace.width());
        m_notice->setGeometry(kNoticePlace.left(), bottom, kNoticePlace.width(), height);
        bottom += height + kNoticeMargin;
    }
    if (m_picAd != nullptr && !m_picAd->isHidden()) {
        m_picAd->setGeometry((kClientSize.width() - kAdSize.width()) / 2, bottom, kAdSize.width(), kAdSize.height());
        bottom += kAdSize.height() + kAdMargin;
    }
    m_client->setFixedSize(kClientSize.width(), bottom);
}

void frmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) {
        return;
    }
    if (isMinimized() && isVisible()) {
        hideIntoTray();
    } else if (!isMinimized() && !m_inTray && m_shownPicture != TrayIcon::Picture::Normal) {
        // Back from the task bar, where the sales icon told of a sale.
        showPicture(TrayIcon::Picture::Normal);
    }
}

void frmMain::hideIntoTray()
{
    // Without a notification area the window stays minimised on the task bar, where the user can find it again.
    if (!m_tray->isAvailable()) {
        return;
    }
    m_tray->AddTrayIcon(m_shownPicture, m_brand.ProgramName() + QStringLiteral(" - Total Daily Sales: ") +
                                            MoneyText(m_cycle->TotalDaySales()));
    m_inTray = true;
    // Hiding from inside the state change would race the window system's own handling of it.
    QTimer::singleShot(0, this, [this] {
        if (m_inTray) {
            hide();
        }
    });
}

void frmMain::restoreFromTray()
{
    if (!m_inTray) {
        return;
    }
    m_inTray = false;
    m_tray->RemoveTrayIcon(m_shownPicture);
    showNormal();
    showPicture(TrayIcon::Picture::Normal);
    activateWindow();
    update();
}

void frmMain::bringToFront()
{
    if (m_inTray) {
        restoreFromTray();
    } else {
        showNormal();
    }
    raise();
    activateWindow();
}

void frmMain::runTrayStep()
{
    if (!m_cycle->SaleSeen()) {
        return;
    }
    if (!m_inTray) {
        // Without a notification area the minimised window waits on the task bar: its own icon tells of the sale.
        if (isMinimized()) {
            showPicture(TrayIcon::Picture::Sales);
        }
        return;
    }
    m_tray->RemoveTrayIcon(m_shownPicture);
    showPicture(TrayIcon::Picture::Sales);
    m_tray->AddTrayIcon(TrayIcon::Picture::Sales,
                        QStringLiteral("Tallivox - Total Daily Sales: ") + MoneyText(m_cycle->TotalDaySales()));
}

void frmMain::showPicture(TrayIcon::Picture picture)
{
    m_shownPicture = picture;
    setWindowIcon(picture == TrayIcon::Picture::Sales ? m_picCash : m_picNorm);
}

void frmMain::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (!m_closed) {
        m_closed = true;
        // Nothing of the cycle may run during the save: no page event, no tick, no refusal box.
        m_cycle->stop();
        emit closing();
    }
    // A window hidden in the notification area does not count as the last one to close, so Qt would go on running
    // without it; the program ends here whichever road led to the close. Queued, so that it ends the running
    // program's loop and nothing else (outside exec() a quit does nothing).
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}
