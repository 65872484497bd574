// Sign-in and account page for 100 accounts against the local marketplace over HTTPS: once with the document
// browser as the monitor drives it, once with a bare libcurl loop sending the same requests (the floor). Each
// runs in a child process of its own so that its peak memory is its own; the driver prints both and the ratios.
//
//   bench_sign_in [--accounts N] [--rounds R]

#include "BenchMarketplace.h"

#include "platform/ConnectionSettings.h"
#include "platform/web/DocumentBrowser.h"
#include "platform/web/TrustedCaBundle.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <curl/curl.h>

#include <sys/resource.h>

#include <cstdio>

namespace {

// Both runs start at the plain-HTTP address; the service answers it with a redirect to the HTTPS
// form, so each sign-in also pays for that hop.
const QString kSignIn = QStringLiteral("http://www.clickbank.com/login.htm");
// Address of the sign-in form after that redirect: the browser run recognises the form page by it,
// and the curl loop posts the form to it.
const QString kSignInHttps = QStringLiteral("https://www.clickbank.com/login.htm");

// Nicknames vendor0, vendor1 and so on; the driver creates its accounts under the same names, so
// account i of a run signs in as nickOf(i).
QString nickOf(int i)
{
    return QStringLiteral("vendor%1").arg(i);
}

// Peak memory and processor time of this process, printed for the driver.
void printFigures(qint64 wallMs, int read)
{
    // getrusage for RUSAGE_SELF covers only this process, which is why each measurement gets a
    // child of its own; ru_maxrss is the peak resident size, which Linux reports in kilobytes.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Turns a timeval into whole milliseconds and drops the remainder: 2 s and 345678 µs give
    // 2345.
    const auto ms = [](const timeval& t) { return static_cast<long long>(t.tv_sec) * 1000 + t.tv_usec / 1000; };
    // runChild reads this exact line with a regular expression, so renaming or reordering the
    // first three fields breaks the driver.
    std::printf("wall_ms=%lld peak_kb=%ld cpu_ms=%lld read=%d\n", wallMs, usage.ru_maxrss,
                ms(usage.ru_utime) + ms(usage.ru_stime), read);
}

// The document browser, driven as the monitor drives it: sign-in page, fill in, click, account page, next.
int runBrowser(int accounts)
{
    // Everything runs on the event loop. next() starts an account, the DocumentComplete handler
    // advances it, and exec() below returns only when next() or an unexpected page calls exit.
    DocumentBrowser browser;
    int position = 0;
    int read = 0;
    QElapsedTimer timer;
    // Starts account `position`, or ends the loop once all accounts are done; the exit status is 0
    // only when every account page showed the figures marker.
    auto next = [&] {
        if (position >= accounts) {
            QCoreApplication::exit(read == accounts ? 0 : 1);
            return;
        }
        // A jar of its own for each account, as the monitor keeps them: every account signs in afresh.
        browser.useCookieJar(quint64(position) + 1);
        // Goes to the plain-HTTP address; the redirect lands on kSignInHttps, which the handler
        // below recognises.
        browser.Navigate(kSignIn);
    };
    // Each finished document is an account page (count it, move on), the sign-in form (fill it and
    // submit it), or anything else, which ends the run with status 1.
    QObject::connect(&browser, &Browser::DocumentComplete, &browser, [&](HtmlDocument* document) {
        if (document->url().contains(QStringLiteral("clickbank.com/account/"))) {
            // A page without markup counts as not read. The marker is the bare-attribute
            // pay-period cell followed by a dollar amount.
            if (document->bodyMarkup().value_or(QString()).contains(QStringLiteral("tableColumnNumeric>$"))) {
                ++read;
            }
            // The position advances even when the figures are missing, so a bad page costs a read
            // but does not stop the run.
            ++position;
            next();
        } else if (document->url().contains(kSignInHttps)) {
            // The form is also named "login", so the tag check skips it. The first other element
            // with that name, the submit button, is the one clicked.
            int login = -1;
            for (const HtmlElementInfo& element : document->allElements()) {
                if (element.name == QLatin1String("nick")) {
                    document->setValue(element.index, nickOf(position));
                } else if (element.name == QLatin1String("pass")) {
                    document->setValue(element.index, QStringLiteral("pw"));
                } else if (element.name == QLatin1String("login") && element.tagName != QLatin1String("form") &&
                           login < 0) {
                    login = element.index;
                }
            }
            // Clicking submits the filled form; the next DocumentComplete is expected to be the
            // account page reached through the service's redirect.
            document->click(login);
        } else {
            std::fprintf(stderr, "unexpected page %s\n", qPrintable(document->url()));
            QCoreApplication::exit(1);
        }
    });
    timer.start();
    // A zero timer defers the first navigation until exec() is running.
    QTimer::singleShot(0, next);
    const int result = QCoreApplication::exec();
    // The timer started just before exec(), so wall time leaves out process start-up, while the
    // CPU figure includes it.
    printFigures(timer.elapsed(), read);
    return result;
}

// libcurl write callback: appends each piece of the body to the QByteArray passed as
// CURLOPT_WRITEDATA. Returning the full size tells libcurl that everything was taken; anything
// less aborts the transfer.
size_t collect(char* data, size_t size, size_t count, void* context)
{
    static_cast<QByteArray*>(context)->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

// The floor: the same requests with one reused libcurl handle, the same TLS trust, no parsing at all.
int runCurl(int accounts)
{
    // One easy handle serves all accounts, so libcurl can reuse its connections between requests.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURL* easy = curl_easy_init();
    curl_slist* connectTo = nullptr;
    // The same host-to-loopback mappings the browser uses, so both runs reach the same service
    // ports.
    for (const QString& mapping : ConnectionSettings::connectToTexts()) {
        connectTo = curl_slist_append(connectTo, mapping.toUtf8().constData());
    }
    const TrustedCaBundle::Trust trust = TrustedCaBundle::forExtraCaFile(ConnectionSettings::extraCaFile());
    QByteArray body;
    curl_easy_setopt(easy, CURLOPT_CONNECT_TO, connectTo);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    // An empty file name turns on libcurl's cookie engine without reading a file, so the session
    // cookie set at sign-in is sent on the redirected account-page request.
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    // An empty folder or file is passed as null rather than as an empty path.
    curl_easy_setopt(easy, CURLOPT_CAPATH, trust.caFolder.isEmpty() ? nullptr : trust.caFolder.constData());
    curl_easy_setopt(easy, CURLOPT_CAINFO, trust.caFile.isEmpty() ? nullptr : trust.caFile.constData());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    // Captures the hidden token of the sign-in form. The service accepts each token only once, so
    // every account must fetch a fresh form before posting.
    static const QRegularExpression token(QStringLiteral("name=\"token\" value=\"([^\"]*)\""));
    int read = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < accounts; ++i) {
        // Drops every cookie so the previous account's session is not sent. With a live session, a
        // GET of the sign-in page would redirect to the account page and no form would be served.
        curl_easy_setopt(easy, CURLOPT_COOKIELIST, "ALL");
        body.clear();
        // Resets the handle to GET, because the previous iteration's COPYPOSTFIELDS left it set to
        // POST.
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(easy, CURLOPT_URL, kSignIn.toUtf8().constData());
        if (curl_easy_perform(easy) != CURLE_OK) {
            break;
        }
        // If the token is missing, captured(1) is empty, the service refuses the sign-in, and the
        // account is not counted as read. For i = 7 the form reads
        // token=…&nick=vendor7&pass=pw&login=Log+In.
        const QByteArray form = "token=" + token.match(QString::fromUtf8(body)).captured(1).toUtf8() +
                                "&nick=" + nickOf(i).toUtf8() + "&pass=pw&login=Log+In";
        body.clear();
        curl_easy_setopt(easy, CURLOPT_URL, kSignInHttps.toUtf8().constData());
        // COPYPOSTFIELDS copies the data into the handle and makes the request a POST; libcurl
        // then follows the 302 to the account page as a GET.
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, form.constData());
        if (curl_easy_perform(easy) != CURLE_OK) {
            break;
        }
        // The same marker as the browser run decides whether the account page was read.
        if (body.contains("tableColumnNumeric>$")) {
            ++read;
        }
    }
    // Elapsed time is taken before cleanup, so handle teardown is not measured.
    const qint64 elapsed = timer.elapsed();
    curl_easy_cleanup(easy);
    curl_slist_free_all(connectTo);
    printFigures(elapsed, read);
    return read == accounts ? 0 : 1;
}

// Figures of one child run, parsed from its output and kept as doubles for the ratio arithmetic in
// main.
struct Figures {
    double wallMs = 0;
    double peakKb = 0;
    double cpuMs = 0; // the whole child process, start-up included
};

// Starts this same executable in child mode with the service's connection options and waits up to
// 120 s. It fills `figures` from the line printFigures wrote and returns false on timeout,
// non-zero exit or a missing line.
bool runChild(const QString& mode, int accounts, const QStringList& connection, Figures* figures)
{
    QProcess child;
    // The child's stderr goes straight to ours so its diagnostics show, while its stdout is kept
    // for parsing.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                QStringList{"--mode", mode, "--accounts", QString::number(accounts)} + connection);
    if (!child.waitForFinished(120000) || child.exitCode() != 0) {
        child.kill();
        std::fprintf(stderr, "%s run failed\n", qPrintable(mode));
        return false;
    }
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    static const QRegularExpression line(QStringLiteral(R"(wall_ms=(\d+) peak_kb=(\d+) cpu_ms=(\d+))"));
    const QRegularExpressionMatch match = line.match(output);
    figures->wallMs = match.captured(1).toDouble();
    figures->peakKb = match.captured(2).toDouble();
    figures->cpuMs = match.captured(3).toDouble();
    // Without a match the fields are set to 0, but false is returned and main stops with status 1.
    return match.hasMatch();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption modeOption("mode", "browser or curl (child runs).", "MODE");
    const QCommandLineOption accountsOption("accounts", "Accounts to read.", "N", "100");
    const QCommandLineOption roundsOption("rounds", "Runs of each; the best counts.", "R", "3");
    const QCommandLineOption connectOption("connect-to", "Mapping.", "MAPPING");
    const QCommandLineOption caOption("extra-ca", "CA file.", "FILE");
    parser.addOptions({modeOption, accountsOption, roundsOption, connectOption, caOption});
    parser.process(application);
    // A non-numeric --accounts value gives 0.
    const int accounts = parser.value(accountsOption).toInt();

    // --mode marks a child started by runChild; the driver never passes it to itself.
    if (parser.isSet(modeOption)) {
        UseLoopbackConnections(parser.values(connectOption), parser.value(caOption));
        // Any mode other than "curl" runs the browser.
        return parser.value(modeOption) == QLatin1String("curl") ? runCurl(accounts) : runBrowser(accounts);
    }

    QStringList accountLines;
    for (int i = 0; i < accounts; ++i) {
        // One tab-separated line per account, for example vendor3, pw, $3.00, $1.00, 14:05 PST;
        // the password is the "pw" that both runs send.
        accountLines << QStringLiteral("%1\tpw\t$%2.00\t$1.00\t14:05 PST").arg(nickOf(i)).arg(i);
    }
    BenchMarketplace service;
    if (!service.start(accountLines)) {
        return 1;
    }
    const QStringList connection = service.childOptions();

    // Starting at 1e300 lets best() replace every field with the first run's figures.
    Figures browser{1e300, 1e300, 1e300};
    Figures floor{1e300, 1e300, 1e300};
    // Takes the minimum of each figure on its own, so the three best values may come from
    // different rounds.
    const auto best = [](const Figures& a, const Figures& b) {
        return Figures{std::min(a.wallMs, b.wallMs), std::min(a.peakKb, b.peakKb), std::min(a.cpuMs, b.cpuMs)};
    };
    const int rounds = parser.value(roundsOption).toInt();
    // Each round runs the floor and then the browser; any failed child stops the driver with
    // status 1.
    for (int round = 0; round < rounds; ++round) {
        Figures run;
        if (!runChild(QStringLiteral("curl"), accounts, connection, &run)) {
            return 1;
        }
        floor = best(floor, run);
        if (!runChild(QStringLiteral("browser"), accounts, connection, &run)) {
            return 1;
        }
        browser = best(browser, run);
    }

    std::printf("sign-in + account page, %d accounts over HTTPS, best of %d runs\n", accounts, rounds);
    std::printf("                            wall time   peak memory   process CPU\n");
    std::printf("  raw libcurl loop (floor): %6.0f ms   %8.0f KB   %8.0f ms\n", floor.wallMs, floor.peakKb,
                floor.cpuMs);
    std::printf("  document browser:         %6.0f ms   %8.0f KB   %8.0f ms\n", browser.wallMs, browser.peakKb,
                browser.cpuMs);
    // Ratios above 1 mean the browser costs more than the floor; the 1.5 goal is only printed,
    // never checked.
    std::printf("  ratio browser / floor:    %6.2f x    %8.2f x   %8.2f x   (goal: within 1.5 x)\n",
                browser.wallMs / floor.wallMs, browser.peakKb / floor.peakKb, browser.cpuMs / floor.cpuMs);
    return 0;
}
