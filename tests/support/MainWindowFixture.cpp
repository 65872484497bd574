/*
 * Builds a test main window from recording fakes, a clock moved by hand and a brand loaded from
 * the shipped asset folder. window() creates the window only on its first call, so a test can add
 * accounts and script the fakes before the window's constructor runs.
 */
#include "MainWindowFixture.h"

#include "AccountFixtures.h"
#include "FixtureDocument.h"
#include "TestFiles.h"

#include "base/AppFolder.h"
#include "model/CBAccount.h"

namespace {

QString AssetPath(const char* fileName)
{
    // Assets sit two folders above the test data folder named by the environment variable.
    return qEnvironmentVariable("TALLIVOX_TEST_DATA") + QStringLiteral("/../../assets/") + QLatin1String(fileName);
}

} // namespace

QByteArray ShippedIcon(const char* fileName)
{
    return readFile(AssetPath(fileName));
}

void UseTemporaryDataFolder()
{
    // Static, so the folder lasts for the program's life and every call points at the same folder.
    static QTemporaryDir folder;
    SetAppFolderOverride(folder.path());
}

MainWindowFixture::MainWindowFixture(bool trayAvailable) : brand(AssetPath("default.txt")), tray(trayAvailable)
{
    brand.setProgramIcon(ShippedIcon("tallivox.ico"));
    brand.setSalesIcon(ShippedIcon("sales.ico"));
}

void MainWindowFixture::addAccount(const QString& nick, double percentage, double lastDaySales, double lastPeriodSales)
{
    // lastPeriodSales goes to AddAccount, while lastDaySales is set afterwards on the returned
    // account.
    AddAccount(project, nick, percentage, lastPeriodSales)->setLastDaySales(lastDaySales);
}

frmMain& MainWindowFixture::window()
{
    // Created once and kept in builtWindow; every later call returns the same window.
    if (!builtWindow) {
        builtWindow = std::make_unique<frmMain>(project, brand, prompts, wbStats, wbUpdate, clock, outbox, &tray);
    }
    return *builtWindow;
}

void MainWindowFixture::completeAccountPage(const QString& payPeriod, const QString& today, const QString& clock)
{
    FixtureDocument page = FixtureDocument::accountPage(payPeriod, today, clock);
    // The page lives only for this call, so the handlers must not keep the document pointer they
    // receive.
    wbStats.complete(page);
}
