// The local marketplace as a process, for process tests, benchmarks and the demo: prints where it listens and
// what a client passes to reach it, then serves until it is stopped.

#include "MarketplaceService.h"
#include "SalesGrowth.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QMetaObject>
#include <QTextStream>
#include <QTimeZone>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

namespace {

// One account a line: nickname, password, pay period, today, clock, for the demo "forgive" (the first refused
// sign-in mends the password), a file whose markup the account page carries before its figures, and how the page
// after the sign-in answers ("silent": never; "redesigned": a page without the markers), separated by tabs; '#'
// starts a comment.
bool addAccount(const QString& line, MarketplaceService& service, QString* error)
{
    if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'))) {
        return true;
    }
    const QStringList fields = line.split(QLatin1Char('\t'));
    // An account of the reporting API: "api", its key, its nickname, the sales of the day before and of today.
    if (fields.value(0) == QStringLiteral("api") && fields.size() >= 3) {
        const QDate today = QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone("America/Los_Angeles")).date();
        service.api().grant(fields[1].toUtf8(), fields[2]);
        service.api().setDaySale(fields[2], today.addDays(-1), fields.value(3).toDouble());
        service.api().setDaySale(fields[2], today, fields.value(4).toDouble());
        return true;
    }
    if (fields.size() < 2) {
        *error = QStringLiteral("malformed account line: %1").arg(line);
        return false;
    }
    MarketplaceAccount account;
    account.nick = fields[0];
    account.password = fields[1];
    account.payPeriod = fields.value(2, account.payPeriod);
    account.today = fields.value(3, account.today);
    account.clock = fields.value(4, account.clock);
    account.forgiveWrongPassword = fields.value(5) == QStringLiteral("forgive");
    if (!fields.value(6).isEmpty()) {
        QFile markup(fields[6]);
        if (!markup.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read %1").arg(fields[6]);
            return false;
        }
        service.setLeadingMarkup(account.nick, markup.readAll());
    }
    const QString page = fields.value(7);
    if (page == QStringLiteral("silent")) {
        account.page = MarketplaceAccount::Page::Silent;
    } else if (page == QStringLiteral("redesigned")) {
        account.page = MarketplaceAccount::Page::Redesigned;
    } else if (!page.isEmpty()) {
        *error = QStringLiteral("unknown page kind: %1").arg(page);
        return false;
    }
    service.setAccount(account);
    return true;
}

bool loadAccounts(const QString& fileName, MarketplaceService& service, QString* error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("cannot read %1").arg(fileName);
        return false;
    }
    QTextStream in(&file);
    while (!in.atEnd()) {
        if (!addAccount(in.readLine(), service, error)) {
            return false;
        }
    }
    return true;
}

// "-" as the accounts file: the lines come on standard input up to the first empty line, so that a parent can
// hand over passwords without writing them to a file.
bool readAccountsFromInput(MarketplaceService& service, QString* error)
{
    std::string line;
    while (std::getline(std::cin, line) && !line.empty()) {
        if (!addAccount(QString::fromStdString(line), service, error)) {
            return false;
        }
    }
    return true;
}

// Ends the service once its standard input closes: a parent that starts it as a child keeps the input open, so the
// service ends with the parent however the parent ends.
void quitWhenInputCloses()
{
    std::thread([] {
        std::string ignored;
        while (std::getline(std::cin, ignored)) {
        }
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    }).detach();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tallivox-marketplace"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local marketplace service on loopback, for tests and the demo."));
    parser.addHelpOption();
    const QCommandLineOption accounts(QStringLiteral("accounts"),
                                      QStringLiteral("Accounts, one a line: nick, password, pay period, today, clock "
                                                     "separated by tabs."),
                                      QStringLiteral("FILE"));
    const QCommandLineOption quoted(QStringLiteral("quoted"), QStringLiteral("Quote the account page's attributes."));
    const QCommandLineOption caOut(QStringLiteral("ca-out"), QStringLiteral("Also copy the CA certificate to FILE."),
                                   QStringLiteral("FILE"));
    const QCommandLineOption updateAnswer(QStringLiteral("update-answer"),
                                          QStringLiteral("The text of the maker's update page (default: current)."),
                                          QStringLiteral("TEXT"));
    const QCommandLineOption updateStatus(QStringLiteral("update-status"),
                                          QStringLiteral("The HTTP status of the maker's update page (default: 200)."),
                                          QStringLiteral("CODE"));
    const QCommandLineOption feedbackAnswer(
        QStringLiteral("feedback-answer"),
        QStringLiteral("The text of the maker's feedback answer page (default: Data Sent!)."), QStringLiteral("TEXT"));
    const QCommandLineOption growSales(QStringLiteral("grow-sales"),
                                       QStringLiteral("Sell at random every SECONDS: the demo's sales."),
                                       QStringLiteral("SECONDS"));
    const QCommandLineOption exitWithInput(QStringLiteral("exit-with-input"),
                                           QStringLiteral("End when standard input closes (run as a child)."));
    const QCommandLineOption logRequests(
        QStringLiteral("log-requests"),
        QStringLiteral("Print each request as a line: request, microseconds on the steady clock, path."));
    parser.addOptions(
        {accounts, quoted, caOut, updateAnswer, updateStatus, feedbackAnswer, growSales, exitWithInput, logRequests});
    parser.process(application);

    MarketplaceService service;
    QString error;
    const bool accountsFromInput = parser.value(accounts) == QStringLiteral("-");
    if (accountsFromInput && !readAccountsFromInput(service, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    if (parser.isSet(accounts) && !accountsFromInput && !loadAccounts(parser.value(accounts), service, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    service.setQuotedMarkup(parser.isSet(quoted));
    if (parser.isSet(updateAnswer) || parser.isSet(updateStatus)) {
        bool ok = true;
        const int status = parser.isSet(updateStatus) ? parser.value(updateStatus).toInt(&ok) : 200;
        if (!ok || status < 100 || status > 599) {
            std::fprintf(stderr, "--update-status needs an HTTP status from 100 to 599\n");
            return 2;
        }
        service.setUpdateAnswer(parser.isSet(updateAnswer) ? parser.value(updateAnswer) : QStringLiteral("current"),
                                status);
    }
    if (parser.isSet(feedbackAnswer)) {
        service.setFeedbackAnswer(parser.value(feedbackAnswer));
    }
    // Each feedback request as a line on standard output, its query as it arrived.
    QObject::connect(&service, &MarketplaceService::feedbackArrived, [](const MarketplaceService::Feedback& feedback) {
        std::printf("feedback %s\n", qPrintable(feedback.query));
        std::fflush(stdout);
    });
    // Tests that start the service out of their reach (the demo's child) follow its sign-ins on standard error.
    if (qEnvironmentVariableIsSet("TALLIVOX_MARKETPLACE_TRACE")) {
        QObject::connect(&service, &MarketplaceService::signedIn, [](const QString& nick) {
            std::fprintf(stderr, "marketplace: signed in %s\n", qPrintable(nick));
        });
        QObject::connect(&service, &MarketplaceService::signInRefused, [](const QString& nick) {
            std::fprintf(stderr, "marketplace: refused %s\n", qPrintable(nick));
        });
    }
    // For benchmarks: when a client's requests arrived, on the clock every process of the machine shares.
    if (parser.isSet(logRequests)) {
        QObject::connect(&service, &MarketplaceService::requestReceived, [](const QString& path) {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::printf("request %lld %s\n",
                        static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()),
                        qPrintable(path));
            std::fflush(stdout);
        });
    }
    if (!service.start(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QString caFile = service.caFile();
    if (parser.isSet(caOut)) {
        QFile::remove(parser.value(caOut));
        if (!QFile::copy(service.caFile(), parser.value(caOut))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(parser.value(caOut)));
            return 1;
        }
        caFile = parser.value(caOut);
    }
    // One line a client can split on spaces; the connect-to mappings follow, one an option.
    std::printf("http=%d https=%d ca=%s", service.httpPort(), service.httpsPort(), qPrintable(caFile));
    for (const QString& mapping : service.connectToTexts()) {
        std::printf(" --connect-to=%s", qPrintable(mapping));
    }
    std::printf("\n");
    std::fflush(stdout);

    SalesGrowth growth(service, QRandomGenerator::global()->generate());
    if (parser.isSet(growSales)) {
        bool ok = false;
        const int seconds = parser.value(growSales).toInt(&ok);
        if (!ok || seconds <= 0) {
            std::fprintf(stderr, "--grow-sales needs a number of seconds\n");
            return 2;
        }
        growth.start(std::chrono::seconds(seconds));
    }
    if (parser.isSet(exitWithInput)) {
        quitWhenInputCloses();
    }
    return QCoreApplication::exec();
}
