#pragma once

#include "ManualClock.h"
#include "RecordingBrowser.h"
#include "RecordingTrayIcon.h"
#include "ScriptedPrompts.h"

#include "brand/RURedizizEdizire.h"
#include "model/TallivoxProject.h"
#include "platform/mail/MailOutbox.h"
#include "ui/frmMain.h"

#include <QTemporaryDir>

#include <memory>

// The shipped program and sales icons, as the brand file carries them.
QByteArray ShippedIcon(const char* fileName);

// Points the data folder at a fresh temporary folder for the scratch image file, for the test program's life.
void UseTemporaryDataFolder();

// The main window with its outside parts replaced at their seams: no network, a clock moved by hand, scripted
// boxes and a notification area that records. The brand carries the shipped icons.
struct MainWindowFixture {
    explicit MainWindowFixture(bool trayAvailable = true);

    void addAccount(const QString& nick, double percentage = 100, double lastDaySales = 0, double lastPeriodSales = 0);
    // Builds the window; the set-up runs with Load().
    frmMain& window();
    // The service's account page for the account the refresh is at, as it completes in the hidden browser.
    void completeAccountPage(const QString& payPeriod, const QString& today, const QString& clock);

    TallivoxProject project;
    RURedizizEdizire brand;
    RecordingBrowser wbStats;
    RecordingBrowser wbUpdate;
    ManualClock clock;
    MailOutbox outbox;
    ScriptedPrompts prompts;
    RecordingTrayIcon tray;
    std::unique_ptr<frmMain> builtWindow;
};
