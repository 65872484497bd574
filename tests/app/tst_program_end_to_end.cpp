/*
 * Runs the built program as a separate process against a local MarketplaceService that knows three
 * accounts. Beforehand a project file is written listing those three plus a fourth login that the
 * service refuses. The test waits until the service reports that fourth sign-in refused and then
 * ends the program with SIGTERM. It then reads the saved project back and checks two things: each
 * of the first three accounts holds the figures its page showed, and the fourth keeps the figure
 * it was written with. The program reaches the service through the connect-to mappings and the
 * extra CA file that the service supplies.
 */
#include "MarketplaceService.h"
#include "ProgramProcess.h"

#include "model/CBAccount.h"
#include "model/CBAccounts.h"
#include "model/TallivoxProject.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>

namespace {

// Path of the account page; the service counts requests for it, and the test expects one per
// account the service accepts.
const QString kAccountPage = QStringLiteral("/account/mainMenu.htm");

// Each row pairs the text the service shows with the number the saved project must hold, e.g.
// "$1,234,567.89" must come back as 1234567.89, so thousands separators have to be read.
struct ServiceAccount {
    const char* nick;
    const char* login;
    const char* payPeriod;
    const char* today;
    double payPeriodFigure;
    double todayFigure;
};

const ServiceAccount kAccounts[] = {
    {"Main Store", "mainstore", "$4,388.10", "$578.40", 4388.10, 578.40},
    {"Ebook Partners", "ebooks", "$1,875.00", "$120.00", 1875.00, 120.00},
    {"Fitness Guides", "fitness", "$1,234,567.89", "$1,460.00", 1234567.89, 1460.00},
};

} // namespace

// The program as the user runs it, against the local marketplace under its real host names.
class ProgramEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void firstRefreshReadsEveryAccountAndTheCloseSavesTheFigures();
};

void ProgramEndToEnd::firstRefreshReadsEveryAccountAndTheCloseSavesTheFigures()
{
    MarketplaceService service;
    QString error;
    QVERIFY2(service.start(&error), qPrintable(error));
    for (const ServiceAccount& a : kAccounts) {
        service.setAccount({QLatin1String(a.login), QStringLiteral("pw-") + QLatin1String(a.login),
                            QLatin1String(a.payPeriod), QLatin1String(a.today), QStringLiteral("14:05:00 PST")});
    }

    ProgramProcess program;
    // The program runs under C.UTF-8 in both LANG and LC_ALL, so how it reads the dollar figures
    // does not depend on the test machine's locale.
    program.environment().insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    program.environment().insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    {
        TallivoxProject project;
        for (const ServiceAccount& a : kAccounts) {
            auto account = std::make_shared<CBAccount>();
            account->setAccountNick(QLatin1String(a.nick));
            account->setAccountLogin(QLatin1String(a.login));
            account->setAccountPassword(QStringLiteral("pw-") + QLatin1String(a.login));
            account->setAccountPercentage(100);
            project.Accounts().Add(account);
        }
        // Last, an account that the service refuses: its sign-in shows that the third page has been read.
        auto sentinel = std::make_shared<CBAccount>();
        sentinel->setAccountNick(QStringLiteral("Sentinel"));
        sentinel->setAccountLogin(QStringLiteral("sentinel"));
        sentinel->setAccountPassword(QStringLiteral("unknown"));
        sentinel->setAccountPercentage(100);
        // A period figure of 7 that no page replaces; it must still be 7 in the file saved at the
        // end.
        sentinel->setLastPeriodSales(7);
        project.Accounts().Add(sentinel);
        project.setEnableEmail(false);
        project.setPlaySound(false);
        QVERIFY(project.SaveToXML(program.dataFile(QStringLiteral("accts.dat"))));
    }
    for (const QString& mapping : service.connectToTexts()) {
        program.addConnectTo(mapping);
    }
    program.addArguments({QStringLiteral("--extra-ca"), service.caFile()});

    // The spy is attached before the program starts, so a refusal that comes early is still
    // recorded.
    QSignalSpy refused(&service, &MarketplaceService::signInRefused);
    QVERIFY(program.start());
    QVERIFY2(program.waitUntilReady(), program.standardError().constData());
    QVERIFY2(program.waitFor([&refused] { return !refused.isEmpty(); }, 30000), program.standardError().constData());
    QCOMPARE(refused.first().first().toString(), QStringLiteral("sentinel"));
    // The refusal's message is open; a signal still ends the program and saves.
    QCOMPARE(program.stopWith(SIGTERM), 0);
    // Three account pages: one for each accepted account and none for the refused sentinel before
    // the stop.
    QCOMPARE(service.requestCount(kAccountPage), 3);

    TallivoxProject saved;
    QVERIFY(saved.LoadFromXML(program.dataFile(QStringLiteral("accts.dat"))));
    QCOMPARE(saved.Accounts().Count(), 4);
    // Items counts from 1 here, so positions 1 to 3 match kAccounts[0] to kAccounts[2].
    for (int position = 1; position <= 3; ++position) {
        const ServiceAccount& a = kAccounts[position - 1];
        const auto account = saved.Accounts().Items(position);
        QCOMPARE(account->AccountNick(), QLatin1String(a.nick));
        QCOMPARE(account->LastPeriodSales(), a.payPeriodFigure);
        QCOMPARE(account->LastDaySales(), a.todayFigure);
    }
    QCOMPARE(saved.Accounts().Items(4)->LastPeriodSales(), 7.0);
    QVERIFY(!saved.PlaySound());
}

QTEST_GUILESS_MAIN(ProgramEndToEnd)
#include "tst_program_end_to_end.moc"
