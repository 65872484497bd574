#include "ui/mainwindow/frmMain.h"

#include "base/AppFolder.h"
#include "base/RegionalText.h"
#include "base/ValidateField.h"
#include "brand/BannerRotation.h"
#include "brand/RURedizizEdizire.h"
#include "brand/WindowTitle.h"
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
#include "platform/system/ProcessUser.h"
#include "plugins/host/Plugins.h"
#include "ui/desktop/DesktopIntegration.h"
#include "ui/desktop/OpenWithShell.h"
#include "ui/dialogs/AccountViewerProcess.h"
#include "ui/dialogs/frmAbout.h"
#include "ui/dialogs/frmHistory.h"
#include "ui/dialogs/frmNotifications.h"
#include "ui/dialogs/frmSMTPConfig.h"
#include "ui/dialogs/frmSuggest.h"
#include "ui/mainwindow/AccountCommands.h"
#include "ui/mainwindow/BannerPane.h"
#include "ui/mainwindow/BrandBox.h"
#include "ui/mainwindow/FramePacer.h"
#include "ui/mainwindow/SalesList.h"
#include "ui/mainwindow/SalesTips.h"
#include "ui/mainwindow/TotalsStrip.h"
#include "ui/widgets/OpenDialog.h"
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

frmMain::frmMain(const Parts& parts, QWidget* parent)
    : QMainWindow(parent), m_project(parts.project), m_brand(parts.brand), m_prompts(parts.prompts),
      m_wbStats(parts.wbStats), m_clock(parts.clock), m_outbox(parts.outbox), m_cycle(parts.cycle),
      m_update(parts.update), m_desktop(parts.desktop), m_plugins(parts.plugins), m_history(parts.history),
      m_viewer(parts.viewer), m_autostart(parts.autostart)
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

    m_menus = MainMenus::Build(menuBar());
    buildClientArea();
    if (parts.emptyListHint) {
        m_lstSales->setEmptyHint(QStringLiteral("No accounts yet. Add one with Accounts > Add Account (Ctrl+A)."));
    }
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setWindowTitle(WindowTitle(m_brand));

    connectMenus();
    m_menus.mnuStartWithDesktop->setChecked(m_autostart != nullptr && m_autostart->isEnabled());
    auto* accountCommands = new AccountCommands(m_project, m_prompts, *m_lstSales, *this);
    accountCommands->attach(m_menus);
    connect(accountCommands, &AccountCommands::accountsChanged, this, &frmMain::PopulateAccounts);
    connect(accountCommands, &AccountCommands::accountsChanged, this, &frmMain::accountsChanged);
    connect(accountCommands, &AccountCommands::accountsChanged, this, [this] { emit projectChanged(true); });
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
    m_lstSales->sales().SetHeaderTip(SalesTips::StatusLegend());
    m_totals = new TotalsStrip(m_client);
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
    connect(m_menus.mnuMinimizeTray, &QAction::triggered, this, &frmMain::onMinimizeTray);
    connect(m_menus.mnuPlaySound, &QAction::triggered, this, &frmMain::onPlaySound);
    connect(m_menus.mnuShowNotifications, &QAction::triggered, this, [this](bool checked) {
        m_project.setShowDesktopNotifications(checked);
        emit projectChanged(false);
    });
    connect(m_menus.mnuEnableMail, &QAction::triggered, this, &frmMain::onEnableMail);
    connect(m_menus.mnuAutoUpdate, &QAction::triggered, this, &frmMain::onAutoUpdate);
    connect(m_menus.mnuInterval, &QAction::triggered, this, &frmMain::onInterval);
    connect(m_menus.mnuSMTPConfig, &QAction::triggered, this, &frmMain::onSMTPConfig);
    connect(m_menus.mnuNotifications, &QAction::triggered, this, &frmMain::onNotifications);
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
    connect(m_menus.mnuSuggest, &QAction::triggered, this, &frmMain::onSuggest);
    connect(m_menus.mnuStartWithDesktop, &QAction::triggered, this, &frmMain::onStartWithDesktop);
    connect(m_menus.mnuSalesHistory, &QAction::triggered, this, &frmMain::onSalesHistory);
}

void frmMain::onSalesHistory()
{
    if (m_frmHistory == nullptr) {
        m_frmHistory = new frmHistory(m_history, m_clock, m_prompts, m_plugins, this);
    }
    m_frmHistory->reload();
    m_frmHistory->show();
    m_frmHistory->raise();
    m_frmHistory->activateWindow();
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
    m_desktop.loadPictures();
    SetUpToolsMenu();
    m_menus.mnuEnableMail->setChecked(m_project.EnableEmail());
    m_menus.mnuMinimizeTray->setChecked(m_project.MinimizeToTray());
    m_menus.mnuPlaySound->setChecked(m_project.PlaySound());
    m_menus.mnuShowNotifications->setChecked(m_project.ShowDesktopNotifications());
    showIntervalCaption();
    m_wbStats.setSilent(true);
    PopulateAccounts();
    m_cycle.StartRefresh();
    showStripTip();
    // The window's first activation puts the keyboard in the list, on its first row.
    m_lstSales->setFocus();
    // Centred once the first banner has given the window its size.
    centreOnScreen();
}

void frmMain::onUpdateAccepted(const QUrl& page)
{
    // The update check opens only an https page under the maker's update address.
    OpenWithShell(page.toString(QUrl::FullyEncoded));
    close();
}

void frmMain::onSuggest()
{
    if (RaiseOpenDialog(m_frmSuggest)) {
        return;
    }
    m_frmSuggest = new frmSuggest(m_prompts, this);
    OpenWindowModal(m_frmSuggest);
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
    if (!draw || m_desktop.inTray() || isMinimized()) {
        return;
    }
    // The program's own brand has no banner: the pane is not even made.
    BannerPane* wbAd = draw->imageShown ? adPane() : nullptr;
    if (m_picAd != nullptr) {
        m_picAd->setVisible(wbAd != nullptr);
        layOutBelowBrandBox();
    }
    if (wbAd != nullptr) {
        // What the banner page shows: "img.gif" as the link to the draw's destination.
        wbAd->showBanner(AppFolder() + QStringLiteral("img.gif"), m_brand.BannerDestination(draw->index));
    }
}

BannerPane* frmMain::adPane()
{
    if (m_wbAd != nullptr) {
        return m_wbAd;
    }
    m_picAd = new QWidget(m_client);
    m_picAd->setObjectName(QStringLiteral("picAd"));
    m_picAd->hide();
    m_wbAd = new BannerPane(m_picAd);
    m_wbAd->setObjectName(QStringLiteral("wbAd"));
    m_wbAd->setGeometry(QRect(QPoint(0, 0), kAdSize));
    return m_wbAd;
}

void frmMain::showAbout()
{
    if (RaiseOpenDialog(m_frmAbout)) {
        return;
    }
    // Built anew at every opening, so that it shows the brand and the window's icon as they are now.
    m_frmAbout = new frmAbout(m_brand, windowIcon(), this);
    OpenWindowModal(m_frmAbout);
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
    m_lstSales->sales().Populate(m_project.Accounts());
    UpdateSalesDisplay();
}

void frmMain::UpdateSalesDisplay()
{
    m_lstSales->sales().UpdateRows(m_project.Accounts(), m_cycle.ServiceHour(), m_clock.now());
    showTotals();
    showStatuses();
}

void frmMain::showAccountRead(int position)
{
    // The account's status came before its page's end, so only its row and the totals are behind.
    m_lstSales->sales().UpdateRow(m_project.Accounts(), position, m_cycle.ServiceHour(), m_clock.now());
    showTotals();
}

void frmMain::showServiceDay()
{
    if (m_lstSales->sales().DayPassed(m_clock.now())) {
        UpdateSalesDisplay();
    }
    // Past midnight the times in the tip need their day.
    showStripTip();
}

double frmMain::dayTotal() const
{
    return m_lstSales->sales().DayTotal();
}

void frmMain::showTotals()
{
    const SalesTableModel& sales = m_lstSales->sales();
    m_totals->ShowTotals(sales.DayTotal(), sales.PeriodTotal());
    m_desktop.showDaySales(sales.DayTotal(), m_cycle.SaleSeen(), isMinimized());
    m_totals->ShowHourlyTotal(sales.DayTotal(), m_cycle.ServiceHour());
    m_totals->ShowAccountCount(sales.RowCount());
    m_lstSales->sales().SetHourlyTip(SalesTips::Hourly(m_cycle.ServiceHour()));
}

void frmMain::showStatuses()
{
    m_lstSales->sales().UpdateStatuses(
        m_project.Accounts(), [this](const std::shared_ptr<CBAccount>& account) { return m_cycle.status(account); });
    showStripTip();
}

void frmMain::showStatus(const std::shared_ptr<CBAccount>& account)
{
    m_lstSales->sales().UpdateStatus(m_project.Accounts(), account,
                                     [this](const std::shared_ptr<CBAccount>& held) { return m_cycle.status(held); });
    showStripTip();
}

void frmMain::showStripTip()
{
    QStringList lines = {SalesTips::RefreshTimes(m_cycle.lastRefreshEnd(), m_cycle.nextRefreshDue(), m_clock.now())};
    const QString notCurrent =
        SalesTips::NotCurrent(m_lstSales->sales().NotCurrentCount(), m_lstSales->sales().RowCount());
    if (!notCurrent.isEmpty()) {
        lines << notCurrent;
    }
    m_totals->setToolTip(lines.join(QLatin1Char('\n')));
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
    emit projectChanged(false);
}

void frmMain::onPlaySound(bool checked)
{
    m_project.setPlaySound(checked);
    emit projectChanged(false);
}

void frmMain::onEnableMail(bool checked)
{
    m_project.setEnableEmail(checked);
    emit projectChanged(false);
}

void frmMain::onAutoUpdate()
{
    m_project.setAutoUpdate(!m_project.AutoUpdate());
    m_menus.mnuAutoUpdate->setChecked(m_project.AutoUpdate());
    emit projectChanged(false);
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
    showStripTip();
    emit projectChanged(false);
}

void frmMain::onViewAccount()
{
    const int row = m_lstSales->SelectedRow();
    if (row < 0) {
        return;
    }
    const ViewerRequest request = AccountViewerProcess::requestFor(m_project, m_lstSales->RowData(row));
    if (!m_viewer.open(request, *this)) {
        if (m_viewer.isOpen()) {
            return;
        }
        Prompts::Message message;
        message.icon = Prompts::Icon::Exclamation;
        message.title = m_brand.ProgramName();
        message.text = QStringLiteral("The account viewer is not installed with this copy of %1, so it cannot "
                                      "show the account's pages: %2.")
                           .arg(m_brand.ProgramName(), m_viewer.missing());
        m_prompts.showMessage(message);
        return;
    }
    // As root the engine refuses its sandbox, so the viewer runs without one; the user should know.
    if (RunningAsRoot()) {
        setNotice(Notice::Viewer,
                  QStringLiteral("Tallivox runs as root, so its account viewer runs without the browser's sandbox."));
    }
}

void frmMain::onSMTPConfig()
{
    if (RaiseOpenDialog(m_frmSMTPConfig)) {
        return;
    }
    m_frmSMTPConfig = new frmSMTPConfig(m_project, m_prompts, m_outbox, this);
    connect(m_frmSMTPConfig, &QDialog::accepted, this, [this] { emit projectChanged(true); });
    OpenWindowModal(m_frmSMTPConfig);
}

void frmMain::onNotifications()
{
    auto* dialog = new frmNotifications(m_project, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &frmNotifications::settingsSaved, this, [this] { emit projectChanged(false); });
    dialog->open();
}

void frmMain::showKeychainWait(const QStringList& nicks)
{
    setNotice(Notice::KeychainWait,
              nicks.isEmpty() ? QString()
                              : QStringLiteral("Waiting for the system keychain (is it locked?) to give the password "
                                               "of: %1. These accounts are left out until it does.")
                                    .arg(nicks.join(QStringLiteral(", "))));
}

void frmMain::setNotice(Notice cause, const QString& text)
{
    const auto line = std::find_if(m_notices.begin(), m_notices.end(),
                                   [cause](const std::pair<Notice, QString>& notice) { return notice.first == cause; });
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
        if (m_desktop.windowMinimised(dayTotal())) {
            // Hiding from inside the state change would race the window system's own handling of it.
            QTimer::singleShot(0, this, [this] {
                if (m_desktop.inTray()) {
                    hide();
                }
            });
        }
    } else if (!isMinimized()) {
        m_desktop.windowShown();
    }
}

void frmMain::restoreFromTray()
{
    showNormal();
    activateWindow();
    update();
}

void frmMain::bringToFront()
{
    if (m_desktop.inTray()) {
        m_desktop.restoreWindow();
    } else {
        showNormal();
    }
    raise();
    activateWindow();
}

TrayIcon::Picture frmMain::shownPicture() const
{
    return m_desktop.shownPicture();
}

bool frmMain::inTray() const
{
    return m_desktop.inTray();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (!m_closed) {
        m_closed = true;
        // Nothing of the cycle may run during the save: no page event, no tick, no refusal box.
        m_cycle.stop();
        emit closing();
    }
    // A window hidden in the notification area does not count as the last one to close, so Qt would go on running
    // without it; the program ends here whichever road led to the close. Queued, so that it ends the running
    // program's loop and nothing else (outside exec() a quit does nothing).
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}
