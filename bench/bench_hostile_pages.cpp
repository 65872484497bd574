// The document browser's memory on hostile pages against its idle memory, measured in the same run: a page of a
// million "<b>x</b>" (8 MB, refused at the element cap), 8 MB of plain text, the 8 MB report and a page just within
// the element cap, each served by the local marketplace over HTTPS. The browser runs in a child process of its own,
// so that its memory is its own: after a warm-up it records its idle RSS, then for each page its peak RSS while
// the page loads and is read (the body markup, as the refresh reads it), and its settled RSS once the page is gone.
// Goals: the peak within 100 MB of idle, settled within 10 MB of it.
//
//   bench_hostile_pages [--rounds R]

#include "MarketplaceService.h"
#include "platform/ConnectionSettings.h"
#include "platform/html/ParsedHtml.h"
#include "platform/web/DocumentBrowser.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

constexpr double kPeakGoalMb = 100;
constexpr double kSettledGoalMb = 10;

// A line of /proc/self/status in KB ("VmRSS", "VmHWM"); 0 when there is none.
long statusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix)) {
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
        }
    }
    return 0;
}

// Starts the kernel's peak count over from the present RSS; false where it cannot.
bool resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Child: loads each page in turn and prints its figures.
int runChild(const QStringList& pages)
{
    DocumentBrowser browser;
    QEventLoop loop;
    QString completedUrl;
    qsizetype markupSize = 0;
    long sampledPeakKb = 0;
    QObject::connect(&browser, &Browser::DocumentComplete, &browser, [&](HtmlDocument* document) {
        markupSize = document->bodyMarkup().value_or(QString()).size();
        sampledPeakKb = std::max(sampledPeakKb, statusKb("VmRSS"));
        if (document->isTopLevel()) {
            completedUrl = document->url();
            loop.quit();
        }
    });
    // The peak between two samples is the kernel's when it can be reset; the samples are the floor of it.
    QTimer sampler;
    sampler.setInterval(2);
    QObject::connect(&sampler, &QTimer::timeout, &sampler,
                     [&] { sampledPeakKb = std::max(sampledPeakKb, statusKb("VmRSS")); });
    const auto load = [&](const QString& url) {
        browser.Navigate(url);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
    };

    // Warm up: TLS, the parser, the thread that parses large pages.
    for (int i = 0; i < 3; ++i) {
        load(QStringLiteral("https://www.clickbank.com/login.htm"));
    }
    load(QStringLiteral("https://www.clickbank.com/rows.htm"));
    QThreadPool::globalInstance()->waitForDone();
    waitMs(500);
    const long idleKb = statusKb("VmRSS");
    std::printf("idle_rss_mb=%.1f\n", idleKb / 1024.0);

    bool allMet = true;
    for (const QString& page : pages) {
        const bool kernelPeak = resetPeak();
        sampledPeakKb = statusKb("VmRSS");
        sampler.start();
        load(QStringLiteral("https://www.clickbank.com/") + page);
        sampler.stop();
        const long peakKb = std::max(sampledPeakKb, kernelPeak ? statusKb("VmHWM") : 0L);
        // The tree of a large page is freed on a worker thread after the handlers return.
        QThreadPool::globalInstance()->waitForDone();
        waitMs(500);
        const long settledKb = statusKb("VmRSS");
        const double peakOver = (peakKb - idleKb) / 1024.0;
        const double settledOver = (settledKb - idleKb) / 1024.0;
        const bool met = peakOver <= kPeakGoalMb && settledOver <= kSettledGoalMb;
        allMet = allMet && met;
        std::printf("page=%s completed=%s markup_chars=%lld peak_rss_mb=%.1f settled_rss_mb=%.1f idle_rss_mb=%.1f "
                    "peak_over_idle_mb=%.1f settled_over_idle_mb=%.1f peak_source=%s goals=%s\n",
                    qPrintable(page), qPrintable(completedUrl), static_cast<long long>(markupSize), peakKb / 1024.0,
                    settledKb / 1024.0, idleKb / 1024.0, peakOver, settledOver, kernelPeak ? "kernel" : "samples",
                    met ? "met" : "MISSED");
        std::fflush(stdout);
    }
    std::printf("goals (peak <= idle + %.0f MB, settled <= idle + %.0f MB): %s\n", kPeakGoalMb, kSettledGoalMb,
                allMet ? "met" : "MISSED");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption rounds(QStringLiteral("rounds"), QStringLiteral("Child processes, one after another."),
                                    QStringLiteral("R"), QStringLiteral("1"));
    const QCommandLineOption child(QStringLiteral("child"), QStringLiteral("Internal: the measured browser."));
    const QCommandLineOption connectTo(QStringLiteral("connect-to"), QStringLiteral("Internal."),
                                       QStringLiteral("MAP"));
    const QCommandLineOption extraCa(QStringLiteral("extra-ca"), QStringLiteral("Internal."), QStringLiteral("FILE"));
    parser.addOptions({rounds, child, connectTo, extraCa});
    parser.process(app);

    const QStringList pages{QStringLiteral("million-elements.htm"), QStringLiteral("plain-text.htm"),
                            QStringLiteral("large.htm"), QStringLiteral("at-element-cap.htm")};
    if (parser.isSet(child)) {
        // Everything to a closed port but what the marketplace serves.
        ConnectionSettings::addConnectTo(ConnectTo{QString(), 0, QStringLiteral("127.0.0.1"), 9});
        for (const QString& text : parser.values(connectTo)) {
            if (const std::optional<ConnectTo> mapping = ConnectTo::parse(text, nullptr)) {
                ConnectionSettings::addConnectTo(*mapping);
            }
        }
        ConnectionSettings::setExtraCaFile(parser.value(extraCa));
        return runChild(pages);
    }

    MarketplaceService service;
    QString error;
    if (!service.start(&error)) {
        std::fprintf(stderr, "marketplace: %s\n", qPrintable(error));
        return 1;
    }
    // A warm-up page, and the most elements a page may have: the browser's worst accepted page of that kind.
    service.setPage(QStringLiteral("/rows.htm"), "text/html",
                    "<html><body>" + QByteArray("<p class=figure>$1.00</p>\n").repeated(20000) + "</body></html>");
    service.setPage(QStringLiteral("/at-element-cap.htm"), "text/html",
                    "<html><body>" + QByteArray("<b>x</b>").repeated(int(ParsedHtml::kMaxNodes) - 100) +
                        "</body></html>");
    QStringList arguments{QStringLiteral("--child"), QStringLiteral("--extra-ca"), service.caFile()};
    for (const QString& text : service.connectToTexts()) {
        arguments << QStringLiteral("--connect-to") << text;
    }
    int failures = 0;
    for (int round = 0; round < std::max(1, parser.value(rounds).toInt()); ++round) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        process.start(QCoreApplication::applicationFilePath(), arguments);
        loop.exec();
        failures += process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 ? 0 : 1;
    }
    return failures == 0 ? 0 : 1;
}
