#pragma once

#include "app/ProgramSetup.h"
#include "app/ProjectFiles.h"
#include "brand/RURedizizEdizire.h"
#include "history/SalesHistory.h"
#include "model/TallivoxProject.h"
#include "platform/keychain/SystemKeychain.h"
#include "platform/mail/MailOutbox.h"
#include "plugins/host/Plugins.h"
#include "ui/dialogs/AccountViewerProcess.h"

#include <memory>

class Autostart;
class ProjectAutosave;
class Browser;
class Clock;
class DesktopIntegration;
class Prompts;
class QtPrompts;
class CurlApiTransport;
class ReadingPacer;
class RefreshCycle;
class AlertMail;
class DailyDigest;
class DayGoalAlerts;
class ProblemAlerts;
class SaleAlerts;
class SalePopup;
class SaleSound;
class TrayIcon;
class UpdateCheck;
class frmMain;

// The outside parts that a test replaces; each one left null is the real one.
struct ProgramSeams {
    Prompts* prompts = nullptr;
    Browser* wbStats = nullptr;
    Browser* wbUpdate = nullptr;
    Clock* clock = nullptr;
    TrayIcon* tray = nullptr;
    SaleSound* sound = nullptr;
};

// The program: every object that lives as long as it does, made and joined here and nowhere else. The constructor
// loads the brand and the project files and builds the window with its collaborators; start() shows the window and
// begins the first refresh; the destructor lets the notification e-mails under way go out.
class Program final {
public:
    explicit Program(ProgramSetup setup, ProgramSeams seams = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Sets the window up and shows it, opens the history and says what the files' loading met.
    void start();

    TallivoxProject& project() { return m_project; }
    RURedizizEdizire& brand() { return m_brand; }
    MailOutbox& outbox() { return m_outbox; }
    SalesHistory& history() { return m_history; }
    DesktopIntegration& desktop() { return *m_desktop; }
    frmMain& window() { return *m_window; }
    AccountViewerProcess& accountViewer() { return m_viewer; }

private:
    // Every connection between the objects, in one place.
    void wire();
    // The alerts beyond the sale's own: the day's goal and record, the digest, the account problems.
    void wireAlerts();
    // The close writes the project file, whichever road leads to it.
    void saveProjectOnClose();
    // So does every change the user makes, and each refresh that changed figures.
    void saveProjectAsTheUserWorks();
    // The keychain's line of the notice.
    void showKeychainNotice();

    ProgramSetup m_setup;
    // Declared before the project, which uses it until its last save.
    SystemKeychain m_keychain;
    TallivoxProject m_project;
    RURedizizEdizire m_brand;
    std::unique_ptr<QtPrompts> m_ownPrompts;
    Prompts& m_prompts;
    ProjectFiles m_projectFiles;
    std::unique_ptr<ProjectAutosave> m_autosave;
    // Owns every notification e-mail under way, and is waited on after the window has closed.
    MailOutbox m_outbox;
    // Outlives the window, whose history window reads it.
    SalesHistory m_history;
    std::unique_ptr<Browser> m_ownWbStats;
    Browser& m_wbStats;
    std::unique_ptr<Browser> m_ownWbUpdate;
    Browser& m_wbUpdate;
    std::unique_ptr<Clock> m_ownClock;
    Clock& m_clock;
    Plugins m_plugins;
    std::unique_ptr<CurlApiTransport> m_apiTransport;
    std::unique_ptr<ReadingPacer> m_pacer;
    std::unique_ptr<RefreshCycle> m_cycle;
    std::unique_ptr<UpdateCheck> m_update;
    std::unique_ptr<SaleAlerts> m_alerts;
    std::unique_ptr<Autostart> m_autostart;
    std::unique_ptr<DesktopIntegration> m_desktop;
    // Ends a viewer still open once the window has gone, as a dialog goes with its owner.
    AccountViewerProcess m_viewer;
    std::unique_ptr<frmMain> m_window;
    std::unique_ptr<SalePopup> m_popup;
    std::unique_ptr<AlertMail> m_alertMail;
    std::unique_ptr<DayGoalAlerts> m_goals;
    std::unique_ptr<DailyDigest> m_digest;
    std::unique_ptr<ProblemAlerts> m_problems;
};
