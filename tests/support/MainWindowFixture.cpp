#include "MainWindowFixture.h"

#include "FixtureDocument.h"

#include "base/AppFolder.h"
#include "model/CBAccount.h"
#include "model/CBAccounts.h"

#include <QFile>

namespace {

QString AssetPath(const char* fileName)
{
    return qEnvironmentVariable("TALLIVOX_TEST_DATA") + QStringLiteral("/../../assets/") + QLatin1String(fileName);
}

} // namespace

QByteArray ShippedIcon(const char* fileName)
{
    QFile file(AssetPath(fileName));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void UseTemporaryDataFolder()
{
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
    auto account = std::make_shared<CBAccount>();
    account->setAccountNick(nick);
    account->setAccountLogin(nick + QStringLiteral("-login"));
    account->setAccountPassword(nick + QStringLiteral("-pw"));
    account->setAccountPercentage(percentage);
    account->setLastDaySales(lastDaySales);
    account->setLastPeriodSales(lastPeriodSales);
    project.Accounts().Add(account);
}

frmMain& MainWindowFixture::window()
{
    if (!builtWindow) {
        builtWindow = std::make_unique<frmMain>(project, brand, prompts, wbStats, clock, &tray);
    }
    return *builtWindow;
}

void MainWindowFixture::completeAccountPage(const QString& payPeriod, const QString& today, const QString& clock)
{
    FixtureDocument page = FixtureDocument::accountPage(payPeriod, today, clock);
    wbStats.complete(page);
}
