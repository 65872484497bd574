// The account-page reader: the refresh cycle reads a fetched account page (any markup) for its one account and
// moves on, without a crash, whatever figures the page holds or lacks.
#include "brand/RURedizizEdizire.h"
#include "model/TallivoxProject.h"
#include "monitor/ReadingPacer.h"
#include "monitor/RefreshCycle.h"
#include "platform/Browser.h"
#include "platform/Clock.h"
#include "platform/Prompts.h"
#include "platform/html/LoadedDocument.h"

#include <QCoreApplication>
#include <QDateTime>

namespace {

// Navigate only counts up, returning 1, 2 and so on; complete() hands a document to
// DocumentComplete listeners as if a page had loaded.
class PageBrowser final : public Browser {
public:
    quint64 Navigate(const QString&) override { return ++m_navigation; }
    void setSilent(bool) override {}
    void useCookieJar(quint64) override {}
    void dropCookieJar(quint64) override {}
    void complete(HtmlDocument& document) { emit DocumentComplete(&document); }

private:
    quint64 m_navigation = 0;
};

// A null time and no timers, so nothing in the cycle fires on its own during an input.
class StillClock final : public Clock {
public:
    using Clock::Clock;
    QDateTime now() const override { return QDateTime(); }
    void startMinuteTimer() override {}
    void startTurnTimer(std::chrono::seconds) override {}
    void stopTurnTimer() override {}
    void startPauseTimer(std::chrono::milliseconds) override {}
    void stopPauseTimer() override {}
};

class SilentPrompts final : public Prompts {
public:
    Answer showMessage(const Message&) override { return Answer::Ok; }
    // Calls each callback at once with Ok or an empty answer, so no prompt waits for a user.
    void openMessage(const Message&, QObject*, std::function<void(Answer)> closed) override { closed(Answer::Ok); }
    QString askText(const Input&) override { return {}; }
    void askSaveFile(const SaveFile&, QObject*, std::function<void(QString)> chosen) override { chosen({}); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Statics, so the application is made on the first input and lasts the whole run; argc and
    // argv must outlive it.
    static int argc = 1;
    static char name[] = "fuzz_account_page";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);

    // A new project, with its single account, for each input, so no project state carries over
    // between inputs.
    TallivoxProject project;
    auto account = std::make_shared<CBAccount>();
    account->setAccountNick(QStringLiteral("alpha"));
    account->setAccountPercentage(50);
    project.Accounts().Add(account);
    RURedizizEdizire brand;
    PageBrowser browser;
    StillClock clock;
    SilentPrompts prompts;
    ReadingPacer pacer(
        clock, [&project] { return project.CheckInterval(); }, ReadingPacer::Settings::withoutPauses());
    RefreshCycle cycle(project, brand, browser, clock, pacer, prompts);
    // The refresh is started first, so the page reaches a cycle that has already begun one.
    cycle.StartRefresh();

    FetchedDocument fetched;
    fetched.url = QStringLiteral("https://www.clickbank.com/account/main.htm");
    fetched.html = ParsedHtml::parse(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    // Requests the page would make are dropped by the empty handler.
    LoadedDocument page(browser.Navigate(QString()), fetched, [](const PageRequest&) {});
    browser.complete(page);
    (void)cycle.TotalDaySales();
    return 0;
}
