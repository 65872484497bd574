#include "app/DemoMode.h"

#include "app/ProgramSetup.h"
#include "base/AppFolder.h"
#include "model/CBAccount.h"
#include "model/CBAccounts.h"
#include "model/TallivoxProject.h"
#include "platform/ConnectionSettings.h"
#include "platform/mail/OutboxMailTransport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QStandardPaths>
#include <QTimeZone>

#include <array>
#include <memory>

namespace {

// How often the demo's sales grow, and how long the marketplace may take to make its certificate and listen.
constexpr int kSalesEverySeconds = 60;
constexpr int kStartTimeoutMs = 30000;
constexpr int kStopTimeoutMs = 3000;
// Where the hosts that the demo does not serve go: a closed port on loopback.
const QString kClosedLoopback = QStringLiteral("::127.0.0.1:9");

struct SampleAccount {
    const char* nick;
    const char* login;
    const char* password;       // the one the marketplace knows
    const char* storedPassword; // the one the demo's project starts with
    double percentage;
    const char* payPeriod;
    const char* today;
    double lastPeriodSales; // what the project saw last: below the pay period means a sale came in meanwhile
};

// The third account's stored password is wrong on purpose: the marketplace refuses its first sign-in, then takes
// it as if the user had mended it.
constexpr std::array<SampleAccount, 3> kSampleAccounts = {{
    {"Garden Guides", "gardenguides", "tulip-4812", "tulip-4812", 100, "$1,284.50", "$57.90", 1237.50},
    {"Fitness Plans", "fitplans", "squat-7730", "squat-7730", 50, "$3,410.00", "$141.00", 3410.00},
    {"Recipe Club", "recipeclub", "basil-2095", "basil-2096", 100, "$642.15", "$19.95", 642.15},
}};
const QString kNotifyAddress = QStringLiteral("you@example.com");

// The demo's account read through the marketplace's API, with a key of the demo's own.
struct SampleApiAccount {
    const char* nick;
    const char* login;
    const char* key;
    double dayBefore;
    double today;
};
constexpr SampleApiAccount kSampleApiAccount = {"Course Shop", "courseshop", "API-DEMO7F3A9C1E5B2D8F4A6C0E9B7D5F3A1C",
                                                88.00, 29.50};

// An amount as the marketplace's pages write it: "$1,284.50".
QString dollars(double amount)
{
    return QLatin1Char('$') + QLocale(QLocale::English, QLocale::UnitedStates).toString(amount, 'f', 2);
}

struct SavedFigures {
    double payPeriod = 0;
    double today = 0;
};

// The figures the demo's project saw last, by login; none before the first run or from a file that cannot be read.
QHash<QString, SavedFigures> savedFigures(const QString& projectFile)
{
    QHash<QString, SavedFigures> figures;
    TallivoxProject project;
    if (!QFileInfo(projectFile).isFile() || !project.LoadFromXML(projectFile)) {
        return figures;
    }
    for (int position = 1; position <= project.Accounts().Count(); ++position) {
        const std::shared_ptr<CBAccount> account = project.Accounts().Items(position);
        if (account->LastPeriodSales() > 0) {
            figures.insert(account->AccountLogin(), {account->LastPeriodSales(), account->LastDaySales()});
        }
    }
    return figures;
}

QString marketplaceClock()
{
    const QDateTime now = QDateTime::currentDateTime().toTimeZone(QTimeZone("America/Los_Angeles"));
    return now.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" PST");
}

} // namespace

DemoMode::DemoMode(const QString& folder)
{
    const QString chosen =
        folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/demo")
                         : folder;
    QDir().mkpath(chosen);
    m_folder = QDir(chosen).absolutePath() + QLatin1Char('/');
}

DemoMode::~DemoMode()
{
    if (m_marketplace.state() == QProcess::NotRunning) {
        return;
    }
    // Closing its input ends the marketplace; a kill only if it does not.
    m_marketplace.closeWriteChannel();
    if (!m_marketplace.waitForFinished(kStopTimeoutMs)) {
        m_marketplace.kill();
        m_marketplace.waitForFinished(kStopTimeoutMs);
    }
}

QString DemoMode::marketplaceProgram() const
{
    QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/tallivox-marketplace");
    if (QFileInfo(beside).isExecutable()) {
        return beside;
    }
    return QStringLiteral(TALLIVOX_INSTALL_LIBEXECDIR "/tallivox-marketplace");
}

bool DemoMode::start(QString* error)
{
    SetAppFolderOverride(m_folder);
    // Temporary files (the trusted CA bundle, the marketplace's certificates) stay in the demo folder too.
    const QString temporary = m_folder + QStringLiteral("tmp");
    QDir().mkpath(temporary);
    qputenv("TMPDIR", QFile::encodeName(temporary));

    const QString caFile = m_folder + QStringLiteral("marketplace-ca.pem");
    m_marketplace.setProgram(marketplaceProgram());
    m_marketplace.setArguments({QStringLiteral("--accounts"), QStringLiteral("-"), QStringLiteral("--grow-sales"),
                                QString::number(kSalesEverySeconds), QStringLiteral("--exit-with-input"),
                                QStringLiteral("--ca-out"), caFile});
    m_marketplace.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_marketplace.start();
    if (!m_marketplace.waitForStarted(kStartTimeoutMs)) {
        *error = QStringLiteral("cannot start %1: %2").arg(m_marketplace.program(), m_marketplace.errorString());
        return false;
    }
    // The passwords go over the pipe, never into a file; an empty line ends the list.
    const QString clock = marketplaceClock();
    const QHash<QString, SavedFigures> saved = savedFigures(m_folder + QStringLiteral("accts.dat"));
    QByteArray accounts;
    for (const SampleAccount& sample : kSampleAccounts) {
        const bool forgive = qstrcmp(sample.password, sample.storedPassword) != 0;
        // The marketplace goes on from where the last run left the account: started afresh at the sample's
        // figures, its pay period would fall, and the history would count a new one at every start.
        const auto figures = saved.constFind(QLatin1String(sample.login));
        const bool goOn = figures != saved.cend();
        accounts += QStringList{QLatin1String(sample.login),
                                QLatin1String(sample.password),
                                goOn ? dollars(figures->payPeriod) : QString::fromLatin1(sample.payPeriod),
                                goOn ? dollars(figures->today) : QString::fromLatin1(sample.today),
                                clock,
                                forgive ? QStringLiteral("forgive") : QString()}
                        .join(QLatin1Char('\t'))
                        .toUtf8() +
                    '\n';
    }
    accounts +=
        QStringList{QStringLiteral("api"), QLatin1String(kSampleApiAccount.key), QLatin1String(kSampleApiAccount.login),
                    QString::number(kSampleApiAccount.dayBefore), QString::number(kSampleApiAccount.today)}
            .join(QLatin1Char('\t'))
            .toUtf8() +
        '\n';
    m_marketplace.write(accounts + '\n');

    QByteArray line;
    while (!line.endsWith('\n') && m_marketplace.waitForReadyRead(kStartTimeoutMs)) {
        line += m_marketplace.readAllStandardOutput();
    }
    QStringList mappings{kClosedLoopback};
    for (const QByteArray& word : line.trimmed().split(' ')) {
        // The marketplace's hosts and the maker's servers, which it answers as well.
        if (word.startsWith("--connect-to=")) {
            mappings << QString::fromUtf8(word.mid(13));
        }
    }
    if (mappings.size() == 1 || !QFileInfo(caFile).isFile()) {
        *error = QStringLiteral("the local marketplace did not start");
        return false;
    }
    for (const QString& text : mappings) {
        if (const std::optional<ConnectTo> mapping = ConnectTo::parse(text, nullptr)) {
            ConnectionSettings::addConnectTo(*mapping);
        }
    }
    ConnectionSettings::setExtraCaFile(caFile);
    return true;
}

void DemoMode::fillIn(ProgramSetup& setup, const QString& folder)
{
    const auto demo = std::make_shared<DemoMode>(folder);
    setup.dataFolder = demo->folder();
    // The demo's passwords stay in its own project file: the user's keychain may be locked or ask for a password.
    setup.keychain = false;
    // The demo's entry stays in its folder, so that trying the menu changes nothing of the desktop session.
    setup.autostartFolder = demo->folder() + QStringLiteral("autostart");
    setup.mailTransport = std::make_shared<OutboxMailTransport>(demo->outboxFolder());
    setup.programNameSuffix = QStringLiteral(" Demo");
    setup.sampleAccounts = [demo](TallivoxProject& project) { demo->seedProject(project); };
    setup.notices = demo->notices();
    setup.emptyListHint = false;
    setup.takeOver = [demo](QString* error) {
        if (demo->start(error)) {
            return true;
        }
        *error = QStringLiteral("the demo cannot start: %1").arg(*error);
        return false;
    };
}

void DemoMode::seedProject(TallivoxProject& project) const
{
    project.setCheckInterval(1);
    project.setPlaySound(true);
    project.setEnableEmail(true);
    project.setSMTPHost(QStringLiteral("mail.example.com"));
    project.setSMTPBody(QStringLiteral("Tallivox Demo <demo@example.com>"));
    for (const SampleAccount& sample : kSampleAccounts) {
        auto account = std::make_shared<CBAccount>();
        account->setAccountNick(QLatin1String(sample.nick));
        account->setAccountLogin(QLatin1String(sample.login));
        account->setAccountPassword(QLatin1String(sample.storedPassword));
        account->setAccountPercentage(sample.percentage);
        account->setNotifyEmails(kNotifyAddress);
        account->setLastPeriodSales(sample.lastPeriodSales);
        project.Accounts().Add(account);
    }
    auto apiAccount = std::make_shared<CBAccount>();
    apiAccount->setAccountNick(QLatin1String(kSampleApiAccount.nick));
    apiAccount->setAccountLogin(QLatin1String(kSampleApiAccount.login));
    apiAccount->setAccountApiKey(QLatin1String(kSampleApiAccount.key));
    apiAccount->setAccountPercentage(100);
    apiAccount->setNotifyEmails(kNotifyAddress);
    apiAccount->setPayPeriodWeekly(true);
    project.Accounts().Add(apiAccount);
}

QStringList DemoMode::notices() const
{
    QStringList lines{QStringLiteral("This is the demo: four sample accounts on a marketplace that runs on this "
                                     "computer, where new sales come in every minute.")};
    lines << QStringLiteral("The account \"%1\" is read through the marketplace's reporting API with the demo's API "
                            "key %2 (Accounts > Edit Account, or Accounts > Add From API Key...).")
                 .arg(QLatin1String(kSampleApiAccount.nick), QLatin1String(kSampleApiAccount.key));
    lines << QStringLiteral("The demo's e-mails are not sent: each is written as an .eml file into %1.")
                 .arg(QDir::toNativeSeparators(outboxFolder()));
    for (const SampleAccount& sample : kSampleAccounts) {
        if (qstrcmp(sample.password, sample.storedPassword) != 0) {
            lines << QStringLiteral("The account \"%1\" starts with a wrong password on purpose; its demo password is "
                                    "%2 (Accounts > Edit Account).")
                         .arg(QLatin1String(sample.nick), QLatin1String(sample.password));
        }
    }
    return lines;
}
