#include "MarketplaceService.h"
#include "ProgramProcess.h"
#include "TestFiles.h"
#include "XSession.h"

#include "model/CBAccount.h"
#include "model/CBAccounts.h"
#include "model/TallivoxProject.h"

#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

#include <csignal>

namespace {

constexpr int kWaitMs = 30000;
const QString kMainWindow = QStringLiteral("Tallivox - v");
const QString kEditor = QStringLiteral("ClickBank Account Details");

} // namespace

// The built program on an X desktop of the test's own, worked with xdotool, killed with SIGKILL at the moments a
// user's work would be lost if the project file were written only at the close: right after the account editor
// closed, and right after a refresh that changed the figures. The next start has both.
class NothingLostAtSigkill : public QObject {
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }
    void editAndRefreshedFiguresSurviveAKill();

private:
    // Starts the program on the desktop, beside `first` unless it is the first, and gives its main window.
    quint64 startOnDesktop(ProgramProcess& program, const ProgramProcess* first);
    // Keys and text as the keyboard gives them, where the focus is.
    void key(const QString& keys);
    void type(const QString& text);

    XSession m_desktop;
    MarketplaceService m_service;
};

quint64 NothingLostAtSigkill::startOnDesktop(ProgramProcess& program, const ProgramProcess* first)
{
    if (first != nullptr) {
        program.runBeside(*first);
    }
    m_desktop.applyTo(program.environment());
    for (const QString& mapping : m_service.connectToTexts()) {
        program.addConnectTo(mapping);
    }
    program.addArguments({QStringLiteral("--extra-ca"), m_service.caFile()});
    if (!program.start() || !program.waitUntilReady()) {
        return 0;
    }
    quint64 window = 0;
    program.waitFor([&] { return (window = m_desktop.findWindow(program.pid(), kMainWindow)) != 0; }, kWaitMs);
    // The keys go where the focus is: on the main window.
    m_desktop.runTool(QStringLiteral("xdotool"),
                      {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)});
    return window;
}

void NothingLostAtSigkill::key(const QString& keys)
{
    m_desktop.runTool(QStringLiteral("xdotool"),
                      {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40"), keys});
}

void NothingLostAtSigkill::type(const QString& text)
{
    m_desktop.runTool(QStringLiteral("xdotool"),
                      {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}

void NothingLostAtSigkill::editAndRefreshedFiguresSurviveAKill()
{
    QString error;
    XSession::Parts parts;
    parts.notificationArea = false;
    parts.sessionBus = false;
    QVERIFY2(m_desktop.start(parts, &error), qPrintable(error));
    QVERIFY2(m_service.start(&error), qPrintable(error));
    m_service.setAccount({QStringLiteral("new-login"), QStringLiteral("typed-pw"), QStringLiteral("$2,468.20"),
                          QStringLiteral("$135.50"), QStringLiteral("10:00:00 PST")});
    QSignalSpy signedIn(&m_service, &MarketplaceService::signedIn);
    QList<QString> accountPages;
    connect(&m_service, &MarketplaceService::requestReceived, this, [&accountPages](const QString& path) {
        if (path == QStringLiteral("/account/mainMenu.htm")) {
            accountPages << path;
        }
    });

    // First start: an account added in the editor, and the program killed as soon as the editor has closed.
    ProgramProcess first;
    const QString projectFile = first.dataFile(QStringLiteral("accts.dat"));
    {
        QFile file(projectFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\"?>\n<TallivoxProject><AutoUpdate>False</AutoUpdate></TallivoxProject>\n");
    }
    const quint64 window = startOnDesktop(first, nullptr);
    QVERIFY2(window != 0, first.standardError().constData());
    key(QStringLiteral("ctrl+a"));
    quint64 editor = 0;
    QVERIFY(first.waitFor([&] { return (editor = m_desktop.findWindow(first.pid(), kEditor)) != 0; }, kWaitMs));
    type(QStringLiteral("Shop Neu")); // replaces the selected "New Account"
    key(QStringLiteral("Tab"));
    type(QStringLiteral("new-login"));
    key(QStringLiteral("Tab"));
    type(QStringLiteral("typed-pw"));
    key(QStringLiteral("Tab")); // the API key, left empty
    key(QStringLiteral("Tab"));
    key(QStringLiteral("Tab"));
    key(QStringLiteral("Tab"));
    type(QStringLiteral("owner@example.com"));
    key(QStringLiteral("alt+s"));
    QVERIFY2(first.waitFor([&] { return !m_desktop.isViewable(editor); }, kWaitMs), first.standardError().constData());
    QCOMPARE(first.stopWith(SIGKILL), -1);
    QCOMPARE(signedIn.count(), 0);

    // Second start: the account is there, its password typed before the kill signs in, and the program is killed
    // as soon as the refresh that brought its figures has ended.
    ProgramProcess second;
    const quint64 secondWindow = startOnDesktop(second, &first);
    QVERIFY2(secondWindow != 0, second.standardError().constData());
    QVERIFY2(second.waitFor([&] { return !signedIn.isEmpty(); }, kWaitMs), second.standardError().constData());
    QCOMPARE(signedIn.first().first().toString(), QStringLiteral("new-login"));
    // The account page has gone out, so the title seen next is the one the end of this refresh gives it (the first
    // request may leave before the window's "(Refreshing...)" title has reached the X server).
    QVERIFY2(second.waitFor([&] { return accountPages.count() > 0; }, kWaitMs), second.standardError().constData());
    QVERIFY(second.waitFor(
        [&] {
            const QByteArray title = m_desktop.runTool(
                QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), QString::number(secondWindow)});
            return title.startsWith("Tallivox - v");
        },
        kWaitMs));
    QCOMPARE(second.stopWith(SIGKILL), -1);

    // What the file holds now is what the next start loads.
    TallivoxProject saved;
    QVERIFY(saved.LoadFromXML(projectFile));
    QCOMPARE(saved.Accounts().Count(), 1);
    const std::shared_ptr<CBAccount> account = saved.Accounts().Items(1);
    QCOMPARE(account->AccountNick(), QStringLiteral("Shop Neu"));
    QCOMPARE(account->AccountLogin(), QStringLiteral("new-login"));
    QCOMPARE(account->AccountPassword(), QStringLiteral("typed-pw"));
    QCOMPARE(account->NotifyEmails(), QStringLiteral("owner@example.com"));
    QCOMPARE(account->LastPeriodSales(), 2468.20);
    QCOMPARE(account->LastDaySales(), 135.50);
}

QTEST_GUILESS_MAIN(NothingLostAtSigkill)
#include "tst_nothing_lost_at_sigkill.moc"
