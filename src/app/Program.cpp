#include "app/Program.h"

#include "app/InstanceGuard.h"
#include "app/ProjectAutosave.h"
#include "base/AppFolder.h"
#include "brand/ShippedBrand.h"
#include "history/BestDay.h"
#include "history/SalesReading.h"
#include "maker/UpdateCheck.h"
#include "monitor/AlertMail.h"
#include "monitor/DailyDigest.h"
#include "monitor/DayGoalAlerts.h"
#include "monitor/ProblemAlerts.h"
#include "monitor/ReadingPacer.h"
#include "monitor/RefreshCycle.h"
#include "monitor/SaleAlerts.h"
#include "monitor/ServiceCalendar.h"
#include "platform/Clock.h"
#include "platform/Hosts.h"
#include "platform/system/SystemClock.h"
#include "platform/system/TerminationSignals.h"
#include "platform/system/XdgAutostart.h"
#include "platform/web/CurlApiTransport.h"
#include "platform/web/DocumentBrowser.h"
#include "ui/desktop/DesktopIntegration.h"
#include "ui/desktop/QtPrompts.h"
#include "ui/desktop/SalePopup.h"
#include "ui/mainwindow/MainMenus.h"
#include "ui/mainwindow/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSessionManager>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <utility>

namespace {

// The seam a test gave, else the real part, made here and kept in `own`.
template <class Real, class Seam, class Owned> Seam& SeamOrReal(Seam* seam, std::unique_ptr<Owned>& own)
{
    if (seam != nullptr) {
        return *seam;
    }
    auto real = std::make_unique<Real>();
    Seam& part = *real;
    own = std::move(real);
    return part;
}

void createReadyFile(const QString& fileName)
{
    if (fileName.isEmpty()) {
        return;
    }
    QFile file(fileName);
    file.open(QIODevice::WriteOnly);
}

} // namespace

Program::Program(ProgramSetup setup, ProgramSeams seams)
    : m_setup(std::move(setup)), m_brand(ShippedFilePath(QStringLiteral("default.txt"))),
      m_prompts(SeamOrReal<QtPrompts>(seams.prompts, m_ownPrompts)), m_projectFiles(m_project, m_setup.dataFolder),
      m_history(m_setup.dataFolder + QStringLiteral("history.sqlite")),
      m_wbStats(SeamOrReal<DocumentBrowser>(seams.wbStats, m_ownWbStats)),
      m_wbUpdate(SeamOrReal<DocumentBrowser>(seams.wbUpdate, m_ownWbUpdate)),
      m_clock(SeamOrReal<SystemClock>(seams.clock, m_ownClock)), m_plugins(m_setup.pluginFolders),
      m_viewer(m_setup.viewerProgram)
{
    if (m_setup.keychain) {
        // Without a session bus no keychain can answer, and asking would only start what must not be started.
        m_project.setKeychain(m_setup.sessionBus ? &m_keychain : nullptr);
        // The first refresh asks for them: accounts whose passwords are known need not wait for the keychain.
        m_project.setPasswordsFetchedLater();
    }
    LoadShippedBrand(m_brand);
    m_brand.setProgramName(m_brand.ProgramName() + m_setup.programNameSuffix);
    const bool firstStart = !ProjectFiles::isFound(m_setup.dataFolder + QStringLiteral("accts.dat"));
    m_projectFiles.load();
    m_autosave = std::make_unique<ProjectAutosave>(m_project, m_projectFiles);
    m_autosave->markSaved();
    if (firstStart && m_setup.sampleAccounts) {
        m_setup.sampleAccounts(m_project);
    }

    m_pacer = std::make_unique<ReadingPacer>(
        m_clock, [this] { return m_project.CheckInterval(); }, m_setup.pacing);
    m_cycle = std::make_unique<RefreshCycle>(m_project, m_brand, m_wbStats, m_clock, *m_pacer, m_prompts);
    m_apiTransport = std::make_unique<CurlApiTransport>();
    m_cycle->setApiTransport(m_apiTransport.get());
    m_update =
        std::make_unique<UpdateCheck>(m_project, m_prompts, m_wbUpdate, m_clock, QLatin1String(kMakerUpdateHost));
    m_alerts = std::make_unique<SaleAlerts>(m_project, seams.sound != nullptr ? *seams.sound : m_plugins.sound(),
                                            m_outbox, m_clock);
    m_alertMail = std::make_unique<AlertMail>(m_project, m_outbox);
    m_goals = std::make_unique<DayGoalAlerts>(m_project, m_clock, [this](const QDate& serviceDay) {
        return BestDay::Before(m_history.readings(QString(), QDateTime::fromMSecsSinceEpoch(0, Qt::UTC)), serviceDay,
                               &ServiceCalendar::Today);
    });
    m_digest = std::make_unique<DailyDigest>(
        m_project, m_clock, [this](const std::shared_ptr<CBAccount>& account) { return m_cycle->status(account); });
    if (m_setup.autostartFolder) {
        auto autostart = std::make_unique<XdgAutostart>(*m_setup.autostartFolder);
        autostart->setArguments(m_setup.startArguments);
        m_autostart = std::move(autostart);
    }
    m_desktop = std::make_unique<DesktopIntegration>(m_brand, seams.tray);
    m_window = std::make_unique<frmMain>(frmMain::Parts{m_project, m_brand, m_prompts, m_wbStats, m_clock, m_outbox,
                                                        *m_cycle, *m_update, *m_desktop, m_plugins, m_history, m_viewer,
                                                        m_autostart.get(), m_setup.emptyListHint});
    m_popup = std::make_unique<SalePopup>(
        m_project, m_brand, [this] { return m_window->dayTotal(); }, *m_desktop, *m_window);
    m_problems =
        std::make_unique<ProblemAlerts>(m_project, [this] { return m_window->isVisible() && !m_desktop->inTray(); });
    wire();
}

Program::~Program()
{
    // A notification e-mail still under way gets a moment to go out; none may outlive the application object.
    m_outbox.finish(std::chrono::seconds(5));
}

void Program::wire()
{
    RefreshCycle& cycle = *m_cycle;
    frmMain& window = *m_window;
    // The program's boxes are modal to the window.
    if (m_ownPrompts) {
        m_ownPrompts->setOwner(&window);
    }

    // First of all that follows a refresh's end: its figures are on disk before a pop-up or the window's title can
    // say it ended.
    saveProjectAsTheUserWorks();

    // What the cycle reads, as the window shows it.
    QObject::connect(&cycle, &RefreshCycle::titleChanged, &window, &QWidget::setWindowTitle);
    QObject::connect(&cycle, &RefreshCycle::bannerRotationDue, &window, &frmMain::RotateBanner);
    QObject::connect(&cycle, &RefreshCycle::salesDisplayUpdateDue, &window, &frmMain::showAccountRead);
    QObject::connect(&cycle, &RefreshCycle::accountStatusChanged, &window, &frmMain::showStatus);
    QObject::connect(&cycle, &RefreshCycle::keychainWaitChanged, &window, &frmMain::showKeychainWait);
    QObject::connect(&cycle, &RefreshCycle::refreshEnded, &window, &frmMain::showStripTip);
    QObject::connect(window.menus().mnuRefresh, &QAction::triggered, &cycle, &RefreshCycle::StartRefresh);
    // A removed account's session goes with it, and an edited login, password or key ends the one it opened; an
    // account added, or edited in those, is read at once rather than at the next refresh.
    QObject::connect(&window, &frmMain::accountsChanged, &cycle, &RefreshCycle::takeAccountChanges);
    // Whether or not a refresh reads the accounts.
    QObject::connect(&m_clock, &Clock::minuteElapsed, &window, &frmMain::showServiceDay);

    // Each account page read goes into the history, with the figures the cycle has just stored in the account. A
    // history that cannot be kept says so in the notice line; the monitoring goes on without it.
    QObject::connect(&cycle, &RefreshCycle::accountStatusChanged, &m_history,
                     [this](const std::shared_ptr<CBAccount>& account, const AccountStatus& status) {
                         if (status.kind == AccountStatus::Kind::Read) {
                             m_history.record(SalesReading::of(*account, status.serviceHour.value_or(0), status.time));
                         }
                     });
    QObject::connect(&m_history, &SalesHistory::failed, &window,
                     [&window](const QString& text) { window.setNotice(Notice::History, text); });

    // Said in the window rather than in a box: it holds at every start until the desktop has a keychain.
    if (m_setup.keychain) {
        QObject::connect(&cycle, &RefreshCycle::keychainAnswered, &window, [this] { showKeychainNotice(); });
        QObject::connect(m_autosave.get(), &ProjectAutosave::passwordsSaved, &window, [this] { showKeychainNotice(); });
    }

    // A new sale: the sound and the e-mail as the reader meets it, the desktop's pop-up once the refresh has ended.
    // The cycle ends a refresh after the last account's row is drawn, and with it the tray entry renewed for the
    // sale, so a balloon shows by the renewed entry.
    m_alerts->followCycle(cycle);
    QObject::connect(&cycle, &RefreshCycle::newSaleSeen, m_popup.get(), &SalePopup::addSale);
    QObject::connect(&cycle, &RefreshCycle::saleNamed, m_popup.get(), &SalePopup::addNamedSale);
    // A sale named through the API is announced once, across restarts too: its receipt stays in the history.
    cycle.setReceiptFilter([this](const CBAccount& account, const QStringList& receipts) {
        return m_history.takeNewReceipts(account.AccountLogin(), receipts, m_clock.now());
    });
    QObject::connect(&cycle, &RefreshCycle::refreshEnded, m_popup.get(), &SalePopup::showSales);
    wireAlerts();

    // The notification area: the window's icon is the entry's picture, and the entry brings the window back.
    QObject::connect(m_desktop.get(), &DesktopIntegration::pictureChanged, &window, &QWidget::setWindowIcon);
    QObject::connect(m_desktop.get(), &DesktopIntegration::restoreRequested, &window, &frmMain::restoreFromTray);

    // The startup's update check leaves first, right behind the first account's sign-in request: that request
    // (the figures are what the user starts the program for) is out before the check's connection starts, and the
    // check no longer waits for a refresh that an account without an answer can hold for minutes. Without an
    // account to sign in to, the check leaves when the first refresh ends, at once.
    const auto startupCheck = std::make_shared<bool>(false);
    const auto checkOnce = [this, startupCheck] {
        if (!std::exchange(*startupCheck, true)) {
            m_update->CheckAtStartup();
        }
    };
    QObject::connect(&cycle, &RefreshCycle::signInStarted, m_update.get(), checkOnce);
    QObject::connect(&cycle, &RefreshCycle::refreshEnded, m_update.get(), checkOnce);
    QObject::connect(window.menus().mnuUpdate, &QAction::triggered, m_update.get(), &UpdateCheck::CheckNow);
    QObject::connect(m_update.get(), &UpdateCheck::updateAccepted, &window, &frmMain::onUpdateAccepted);

    // The ends of a run: the close saves; the session's end, a termination signal and a second start reach the
    // window.
    saveProjectOnClose();
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &window,
                     [&window](QSessionManager&) { window.close(); });
    if (m_setup.terminationSignals != nullptr) {
        QObject::connect(m_setup.terminationSignals, &TerminationSignals::terminationRequested, &window, [&window] {
            // Asked again while the close is under way (its box still open): end now, as the first request meant.
            if (window.closeStarted()) {
                QCoreApplication::exit(0);
            } else {
                window.close();
            }
        });
    }
    if (m_setup.instanceGuard != nullptr) {
        QObject::connect(m_setup.instanceGuard, &InstanceGuard::handOverReceived, &window, &frmMain::bringToFront);
    }
}

void Program::wireAlerts()
{
    const auto popUp = [this](const QString& text) { m_desktop->popUp(m_brand.ProgramName(), text); };
    // The day's goal and record after each account read, with the figures the cycle has just stored in it.
    QObject::connect(m_cycle.get(), &RefreshCycle::accountStatusChanged, m_goals.get(),
                     [this](const std::shared_ptr<CBAccount>&, const AccountStatus& status) {
                         if (status.current()) {
                             m_goals->check();
                         }
                     });
    QObject::connect(m_goals.get(), &DayGoalAlerts::popUpDue, m_window.get(), popUp);
    QObject::connect(m_goals.get(), &DayGoalAlerts::goalMailDue, m_alertMail.get(),
                     [this](const QString& text) { m_alertMail->send(QStringLiteral(" - Daily Goal"), text); });
    QObject::connect(m_cycle.get(), &RefreshCycle::accountStatusChanged, m_problems.get(), &ProblemAlerts::take);
    QObject::connect(m_problems.get(), &ProblemAlerts::popUpDue, m_window.get(), popUp);
    QObject::connect(&m_clock, &Clock::minuteElapsed, m_digest.get(), &DailyDigest::check);
    QObject::connect(m_digest.get(), &DailyDigest::digestDue, m_alertMail.get(),
                     [this](const QString& text) { m_alertMail->send(QStringLiteral(" - Daily Digest"), text); });
    // What was told is written at once, so that a restart does not tell it again.
    QObject::connect(m_goals.get(), &DayGoalAlerts::toldChanged, m_autosave.get(),
                     [this] { m_autosave->saveUserChange(false); });
    QObject::connect(m_digest.get(), &DailyDigest::digestDue, m_autosave.get(),
                     [this] { m_autosave->saveUserChange(false); });
    // A click on a pop-up brings the window up.
    QObject::connect(m_desktop.get(), &DesktopIntegration::popUpClicked, m_window.get(), &frmMain::bringToFront);
}

void Program::showKeychainNotice()
{
    m_window->setNotice(Notice::Keychain, m_projectFiles.keychainNotice(m_setup.sessionBus));
}

void Program::saveProjectAsTheUserWorks()
{
    ProjectAutosave& autosave = *m_autosave;
    QObject::connect(m_window.get(), &frmMain::projectChanged, &autosave, &ProjectAutosave::saveUserChange);
    QObject::connect(m_cycle.get(), &RefreshCycle::refreshEnded, &autosave, &ProjectAutosave::saveRefreshedFigures);
    QObject::connect(&autosave, &ProjectAutosave::saveProblemChanged, m_window.get(),
                     [this](const QString& text) { m_window->setNotice(Notice::Save, text); });
}

// The close asks nothing of the keychain: the passwords went to it when the user saved them, and a keyring's prompt
// must not hold the end of the program.
//
// A save that fails is said, with the file and the reason, in a box (the program ends once it is answered, or at a
// second termination request) and on standard error for a session that is ending; the file already there stays as
// it was.
void Program::saveProjectOnClose()
{
    QObject::connect(m_window.get(), &frmMain::closing, m_window.get(), [this] {
        QString error;
        if (m_projectFiles.save(&error, TallivoxProject::KeychainWrites::None)) {
            return;
        }
        const QString text = QStringLiteral("The accounts and settings could not be saved to %1: %2. The file there "
                                            "is left as it was.")
                                 .arg(QDir::toNativeSeparators(m_projectFiles.projectFile()), error);
        std::fputs(qPrintable(text + QLatin1Char('\n')), stderr);
        std::fflush(stderr);
        Prompts::Message message;
        message.icon = Prompts::Icon::Critical;
        message.title = m_brand.ProgramName();
        message.text = text;
        m_prompts.showMessage(message);
    });
}

void Program::start()
{
    m_window->setNotice(Notice::Setup, m_setup.notices.join(QLatin1Char('\n')));
    if (m_setup.instanceGuard != nullptr) {
        m_setup.instanceGuard->listen();
    }
    m_window->Load();
    // Nothing is recorded before the first account page comes in, through the event loop: the first sign-in need
    // not wait for the database.
    m_history.open();
    m_window->show();
    if (m_setup.terminationSignals != nullptr) {
        m_setup.terminationSignals->markStartupFinished();
    }
    createReadyFile(m_setup.readyFile);
    // Files that could not be read are reported once the main window shows, so that the box has its owner.
    QTimer::singleShot(0, m_window.get(), [this] { m_projectFiles.tellUser(m_prompts, m_brand.ProgramName()); });
}
