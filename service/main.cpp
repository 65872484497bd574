// The local marketplace as a process, for process tests, benchmarks and the demo: prints where it listens and
// what a client passes to reach it, then serves until it is stopped.

#include "MarketplaceService.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace {

// One account a line: nickname, password, pay period, today, clock, separated by tabs; '#' starts a comment.
bool loadAccounts(const QString& fileName, MarketplaceService& service, QString* error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("cannot read %1").arg(fileName);
        return false;
    }
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        const QStringList fields = line.split(QLatin1Char('\t'));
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
        service.setAccount(account);
    }
    return true;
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
    parser.addOptions({accounts, quoted, caOut, updateAnswer, updateStatus, feedbackAnswer});
    parser.process(application);

    MarketplaceService service;
    QString error;
    if (parser.isSet(accounts) && !loadAccounts(parser.value(accounts), service, &error)) {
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
    return QCoreApplication::exec();
}
