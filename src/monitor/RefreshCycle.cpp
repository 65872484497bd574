#include "monitor/RefreshCycle.h"

#include "base/MoneyText.h"
#include "brand/WindowTitle.h"
#include "model/CBAccount.h"
#include "model/CBAccounts.h"
#include "model/TallivoxProject.h"
#include "monitor/AccountPageFigures.h"
#include "monitor/ReadingPacer.h"
#include "monitor/RefusalBox.h"
#include "monitor/ServiceAddresses.h"
#include "platform/ApiTransport.h"
#include "platform/Browser.h"
#include "platform/Clock.h"
#include "platform/LoadFailure.h"

#include <QUrl>

#include <algorithm>
#include <utility>

namespace {

const QString kRefusalText = QStringLiteral("Invalid account nickname and/or password");

} // namespace

RefreshCycle::RefreshCycle(TallivoxProject& project, const RURedizizEdizire& brand, Browser& wbStats, Clock& clock,
                           ReadingPacer& pacer, Prompts& prompts, QObject* parent)
    : QObject(parent), m_project(project), m_brand(brand), m_wbStats(wbStats), m_clock(clock), m_pacer(pacer),
      m_refusals(new RefusalBox(prompts, project.Accounts(), this)), m_sessions(wbStats, pacer)
{
    // Directly: the document lives only while the handler runs.
    connect(&m_wbStats, &Browser::DocumentComplete, this, &RefreshCycle::readCompletedDocument, Qt::DirectConnection);
    connect(&m_clock, &Clock::minuteElapsed, this, &RefreshCycle::onMinuteElapsed);
    connect(&m_clock, &Clock::turnTimeElapsed, this, &RefreshCycle::onTurnTimeElapsed);
    connect(&m_clock, &Clock::pauseElapsed, this, &RefreshCycle::beginTurn);
    m_edits.takeAsSeen(m_project.Accounts());
    m_clock.startMinuteTimer();
    m_lastTick = m_clock.now();
}

QString RefreshCycle::title() const
{
    const QString normal = WindowTitle(m_brand);
    return m_refreshing ? QStringLiteral("(Refreshing...)  ") + normal : normal;
}

QDateTime RefreshCycle::nextRefreshDue() const
{
    const int interval = m_project.CheckInterval();
    if (interval <= 0) {
        return {};
    }
    // A shorter interval chosen meanwhile starts the refresh at the next tick.
    return m_lastTick.addSecs(60 * std::max(1, interval - m_minuteCount));
}

void RefreshCycle::setRefreshing(bool bNew)
{
    m_refreshing = bNew;
    emit titleChanged(title());
}

std::shared_ptr<CBAccount> RefreshCycle::currentAccount() const
{
    return m_project.Accounts().Items(m_accountPosition);
}

AccountStatus RefreshCycle::status(const std::shared_ptr<CBAccount>& account) const
{
    const auto held = m_statuses.find(account.get());
    if (held == m_statuses.end() || held->second.first.lock() != account) {
        return {};
    }
    return held->second.second;
}

void RefreshCycle::setStatus(const std::shared_ptr<CBAccount>& account, const AccountStatus& status)
{
    if (m_statuses.size() >= m_statusSweepAt) {
        std::erase_if(m_statuses, [](const auto& entry) { return entry.second.first.expired(); });
        m_statusSweepAt = std::max<std::size_t>(64, m_statuses.size() * 2);
    }
    // A freed account's entry at the same address is replaced whole.
    m_statuses[account.get()] = {account, status};
    emit accountStatusChanged(account, status);
}

void RefreshCycle::endTurn(AccountStatus::Kind kind, LoadFailure failure)
{
    const quint64 step = m_step;
    if (const std::shared_ptr<CBAccount> account = currentAccount()) {
        AccountStatus status;
        status.kind = kind;
        status.time = m_clock.now();
        status.failure = failure;
        setStatus(account, status);
    }
    if (!cycleMovedOn(step)) {
        advanceToNextAccount();
    }
}

void RefreshCycle::setApiTransport(ApiTransport* transport)
{
    m_apiReader.reset();
    if (transport != nullptr) {
        m_apiReader = std::make_unique<ApiAccountReader>(*transport);
        connect(m_apiReader.get(), &ApiAccountReader::finished, this, &RefreshCycle::takeApiReading);
        connect(m_apiReader.get(), &ApiAccountReader::ordersRead, this,
                [this](const std::optional<QList<ApiAnswers::Order>>& orders) {
                    if (m_stopped || !m_refreshing || !m_figuresAwaitingOrders) {
                        return;
                    }
                    m_clock.stopTurnTimer();
                    const AccountPageFigures figures = *std::exchange(m_figuresAwaitingOrders, std::nullopt);
                    // Orders that cannot be read leave the sale unnamed, never unannounced.
                    takeFigures(figures, QString(), orders.value_or(QList<ApiAnswers::Order>()));
                });
    }
}

void RefreshCycle::stop()
{
    m_stopped = true;
    ++m_step;
    if (m_apiReader) {
        m_apiReader->cancel();
    }
    m_refusals->stop();
    disconnect(&m_wbStats, nullptr, this, nullptr);
    disconnect(&m_clock, nullptr, this, nullptr);
    m_clock.stopTurnTimer();
    m_clock.stopPauseTimer();
}

void RefreshCycle::StartRefresh()
{
    if (m_stopped) {
        return;
    }
    ++m_step;
    setRefreshing(true);
    emit bannerRotationDue();
    m_readingAlone = false;
    // This refresh reads the accounts as they are now; those due at once leave the list as their turns begin.
    m_edits.takeAsSeen(m_project.Accounts());
    m_accountPosition = 1;
    m_totalDaySales = 0;
    m_totalPeriodSales = 0;
    m_saleSeen = false;
    m_passwordWaits.clear();
    m_lateTurns.clear();
    m_latePass = false;
    m_awaitingPasswords = false;
    m_sessions.forgetEnded();
    // Asked again at every refresh while a password is missing: a keyring unlocked since gives it now. The first
    // refresh asks even when none is, so that the window learns whether a keychain answers at all.
    if (m_project.UnknownPasswords() > 0 || !std::exchange(m_keychainAsked, true)) {
        m_project.FetchUnknownPasswords(this, [this] { takeFetchedPasswords(); });
    }
    ReadNextAccount();
}

void RefreshCycle::ReadNextAccount()
{
    if (m_stopped) {
        return;
    }
    ++m_step;
    if (m_apiReader) {
        m_apiReader->cancel();
    }
    m_figuresAwaitingOrders.reset();
    const CBAccounts& accounts = m_project.Accounts();
    // A password the keychain has not given is never sent empty: the service would refuse it and the user be told
    // to mend an account that is fine. The account is read after the others once the keychain gives it; until
    // then it keeps its figures.
    while (m_accountPosition <= accounts.Count()) {
        const std::shared_ptr<CBAccount> account = accounts.Items(m_accountPosition);
        if (!account || account->CredentialsKnown()) {
            break;
        }
        if (!m_latePass && !m_readingAlone) {
            m_passwordWaits << m_accountPosition;
        }
        settleDue(account);
        AccountStatus waiting;
        waiting.kind = AccountStatus::Kind::WaitingForKeychain;
        waiting.time = m_clock.now();
        setStatus(account, waiting);
        m_accountPosition = nextPosition();
    }
    if (m_accountPosition > accounts.Count()) {
        m_clock.stopTurnTimer();
        m_clock.stopPauseTimer();
        m_pausing = false;
        endPass();
        return;
    }
    m_signInPageSeen = false;
    m_signInSent = false;
    m_turnAtAccountPage = false;
    m_clock.startTurnTimer(TurnBound);
    // A service that sees the same rhythm to the millisecond, from one account to the next, sees a robot.
    const std::chrono::milliseconds pause = m_pacer.pauseBeforeTurn();
    if (pause.count() > 0) {
        m_pausing = true;
        m_clock.startPauseTimer(pause);
        return;
    }
    m_clock.stopPauseTimer();
    beginTurn();
}

void RefreshCycle::beginTurn()
{
    m_pausing = false;
    if (m_stopped || !m_refreshing) {
        return;
    }
    const std::shared_ptr<CBAccount> account = currentAccount();
    if (!account) {
        // Removed during the pause: the position now lies past the last account.
        ReadNextAccount();
        return;
    }
    settleDue(account);
    if (account->UsesApi()) {
        readThroughApi(account);
        return;
    }
    // Each account's own jar: a session open at the service never hands this account the page of another.
    AccountSessions::Session& session = m_sessions.of(account);
    m_wbStats.useCookieJar(session.jar);
    if (!session.accountPage.isEmpty()) {
        // The session is believed to live: one page, and the sign-in only if the service asks for it.
        m_turnAtAccountPage = true;
        m_wbStats.Navigate(session.accountPage);
        m_pacer.noteRequests();
        emit signInStarted(m_accountPosition);
        return;
    }
    if (const std::optional<QDateTime> until = m_pacer.heldUntil(account)) {
        holdBack(*until);
        return;
    }
    m_wbStats.Navigate(ServiceSignInAddress());
    m_pacer.noteRequests();
    emit signInStarted(m_accountPosition);
}

void RefreshCycle::holdBack(const QDateTime& until)
{
    const quint64 step = m_step;
    const int position = m_accountPosition;
    if (const std::shared_ptr<CBAccount> account = currentAccount()) {
        // Its figures stay as the last reading left them, and count in the totals as they do on its row.
        AccountStatus held = status(account);
        held.kind = AccountStatus::Kind::HeldBack;
        held.time = m_clock.now();
        held.failure = LoadFailure::None;
        held.heldUntil = until;
        if (held.payPeriod) {
            m_totalPeriodSales += *held.payPeriod * account->AccountPercentage() / 100;
        }
        if (held.today) {
            m_totalDaySales += *held.today * account->AccountPercentage() / 100;
        }
        setStatus(account, held);
        if (cycleMovedOn(step)) {
            return;
        }
        emit salesDisplayUpdateDue(position);
    }
    if (!cycleMovedOn(step)) {
        advanceToNextAccount();
    }
}

void RefreshCycle::takeAccountChanges()
{
    m_sessions.forgetEnded();
    for (const std::shared_ptr<CBAccount>& account : m_edits.takeNews(m_project.Accounts())) {
        const bool due =
            std::any_of(m_dueAtOnce.cbegin(), m_dueAtOnce.cend(),
                        [&account](const std::weak_ptr<CBAccount>& held) { return held.lock() == account; });
        if (!due) {
            m_dueAtOnce.push_back(account);
        }
    }
    if (!m_refreshing) {
        scheduleDueReading();
    }
}

void RefreshCycle::scheduleDueReading()
{
    // After the dialog that changed the accounts has closed, and never inside a handler of the cycle's own signals.
    if (!m_dueAtOnce.empty() && !m_stopped) {
        QMetaObject::invokeMethod(this, &RefreshCycle::readDueAccounts, Qt::QueuedConnection);
    }
}

void RefreshCycle::readDueAccounts()
{
    if (m_stopped || m_refreshing) {
        return;
    }
    m_readingAlone = true;
    m_latePass = false;
    m_lateTurns.clear();
    m_passwordWaits.clear();
    m_awaitingPasswords = false;
    m_accountPosition = takeDuePosition();
    if (m_accountPosition > m_project.Accounts().Count()) {
        // Every one of them was removed meanwhile.
        m_readingAlone = false;
        return;
    }
    setRefreshing(true);
    ReadNextAccount();
}

void RefreshCycle::settleDue(const std::shared_ptr<CBAccount>& account)
{
    std::erase_if(m_dueAtOnce, [&account](const std::weak_ptr<CBAccount>& held) {
        const std::shared_ptr<CBAccount> due = held.lock();
        return !due || due == account;
    });
}

int RefreshCycle::takeDuePosition()
{
    const CBAccounts& accounts = m_project.Accounts();
    while (!m_dueAtOnce.empty()) {
        const std::shared_ptr<CBAccount> due = m_dueAtOnce.front().lock();
        m_dueAtOnce.erase(m_dueAtOnce.begin());
        for (int position = 1; due && position <= accounts.Count(); ++position) {
            if (accounts.Items(position) == due) {
                return position;
            }
        }
    }
    return accounts.Count() + 1;
}

void RefreshCycle::sumTotalsOfLastTurns()
{
    m_totalDaySales = 0;
    m_totalPeriodSales = 0;
    const CBAccounts& accounts = m_project.Accounts();
    for (int position = 1; position <= accounts.Count(); ++position) {
        const std::shared_ptr<CBAccount> account = accounts.Items(position);
        if (!account) {
            continue;
        }
        // What a refresh adds: the figures of an account read, or held back with those of its reading before.
        const AccountStatus last = status(account);
        if (last.kind != AccountStatus::Kind::Read && last.kind != AccountStatus::Kind::HeldBack) {
            continue;
        }
        if (last.payPeriod) {
            m_totalPeriodSales += *last.payPeriod * account->AccountPercentage() / 100;
        }
        if (last.today) {
            m_totalDaySales += *last.today * account->AccountPercentage() / 100;
        }
    }
}

int RefreshCycle::nextPosition()
{
    if (m_readingAlone) {
        return takeDuePosition();
    }
    if (!m_latePass) {
        return m_accountPosition + 1;
    }
    return m_lateTurns.isEmpty() ? m_project.Accounts().Count() + 1 : m_lateTurns.takeFirst();
}

void RefreshCycle::advanceToNextAccount()
{
    m_accountPosition = nextPosition();
    ReadNextAccount();
}

void RefreshCycle::endPass()
{
    if (!m_readingAlone && !m_latePass && !m_passwordWaits.isEmpty()) {
        if (m_project.FetchingPasswords()) {
            // The keychain has not answered yet; the refresh waits for it, no longer than the keychain's own wait.
            m_awaitingPasswords = true;
            return;
        }
        m_latePass = true;
        QList<int> stillWaiting;
        for (const int position : std::as_const(m_passwordWaits)) {
            const std::shared_ptr<CBAccount> account = m_project.Accounts().Items(position);
            (account && account->CredentialsKnown() ? m_lateTurns : stillWaiting) << position;
        }
        m_passwordWaits = stillWaiting;
        if (!m_lateTurns.isEmpty()) {
            m_accountPosition = m_lateTurns.takeFirst();
            ReadNextAccount();
            return;
        }
    }
    // A reading of a few accounts alone is no refresh: the others' figures are as old as the last one.
    const bool alone = std::exchange(m_readingAlone, false);
    if (alone) {
        sumTotalsOfLastTurns();
    } else {
        m_lastRefreshEnd = m_clock.now();
    }
    setRefreshing(false);
    // Of every account, not only those of this pass: a reading of a few accounts alone leaves the others' waits.
    QStringList nicks;
    const CBAccounts& accounts = m_project.Accounts();
    for (int position = 1; position <= accounts.Count(); ++position) {
        const std::shared_ptr<CBAccount> account = accounts.Items(position);
        if (account && status(account).kind == AccountStatus::Kind::WaitingForKeychain) {
            nicks << account->AccountNick();
        }
    }
    emit keychainWaitChanged(nicks);
    emit refreshEnded();
    // Changed while the refresh ran, after their turns.
    if (!m_stopped && !m_refreshing) {
        scheduleDueReading();
    }
}

void RefreshCycle::takeFetchedPasswords()
{
    // What the keychain gave is no edit of the user's.
    m_edits.takeAsSeen(m_project.Accounts());
    emit keychainAnswered();
    if (std::exchange(m_awaitingPasswords, false) && m_refreshing && !m_stopped) {
        endPass();
    }
}

void RefreshCycle::onMinuteElapsed()
{
    ++m_minuteCount;
    m_lastTick = m_clock.now();
    const int interval = m_project.CheckInterval();
    if (interval <= 0) {
        emit bannerRotationDue();
        return;
    }
    if (m_minuteCount >= interval) {
        m_minuteCount = 0;
        StartRefresh();
        return;
    }
    emit bannerRotationDue();
}

void RefreshCycle::onTurnTimeElapsed()
{
    if (m_refreshing) {
        endTurn(AccountStatus::Kind::NoAnswer, LoadFailure::TimedOut);
    }
}

void RefreshCycle::readCompletedDocument(HtmlDocument* document)
{
    // During the pause before a turn, the load of a turn that a new refresh cut short may still complete: its page
    // belongs to another account than the one the position now names.
    if (document == nullptr || m_pausing) {
        return;
    }
    const QString url = document->url();
    if (url.size() < 7) {
        return;
    }
    const std::optional<QString> markup = document->bodyMarkup();
    if (markup && markup->contains(kRefusalText, Qt::CaseInsensitive)) {
        readRefusal();
        return;
    }
    if (IsServiceAccountPage(url)) {
        readAccountPage(url, markup.value_or(QString()));
        return;
    }
    if (IsServiceSignInPage(url)) {
        readSignInPage(*document);
        return;
    }
    // A failure document, or a page the reader does not know (a redesign, an outage notice): only the page itself
    // can say so, as its frames complete first. Waiting for the next refresh would leave every later account unread.
    if (document->isTopLevel() && m_refreshing) {
        // The address kept for the session may lead elsewhere now: the next turn takes the road through the sign-in.
        if (m_turnAtAccountPage) {
            if (const std::shared_ptr<CBAccount> account = currentAccount()) {
                m_sessions.end(account);
            }
        }
        const LoadFailure failure = LoadFailureOf(url);
        endTurn(failure == LoadFailure::None ? AccountStatus::Kind::NotRecognised : AccountStatus::Kind::NoAnswer,
                failure);
    }
}

void RefreshCycle::readSignInPage(HtmlDocument& document)
{
    if (document.isTopLevel()) {
        // The form came back without a refusal: sending it again would lead nowhere either.
        if (m_signInPageSeen) {
            if (m_refreshing) {
                endTurn(AccountStatus::Kind::NotRecognised);
            }
            return;
        }
        m_signInPageSeen = true;
    }
    // The service asks for a sign-in: the session has ended, or there was none. The page's frames may show the form
    // too; once one of them sent it, the sign-in is under way.
    if (const std::shared_ptr<CBAccount> account = currentAccount(); account && m_refreshing && !m_signInSent) {
        m_sessions.end(account);
        if (const std::optional<QDateTime> until = m_pacer.heldUntil(account)) {
            holdBack(*until);
            return;
        }
    }
    fillInSignInForm(document);
}

void RefreshCycle::readRefusal()
{
    const quint64 step = m_step;
    if (const std::shared_ptr<CBAccount> account = currentAccount()) {
        // The turn has ended: a user slow to close the box must not turn the refusal into "no answer".
        m_clock.stopTurnTimer();
        // No new sign-in with these credentials before the wait has passed: a wrong password tried every minute is
        // how an account gets locked.
        m_pacer.noteRefusal(account);
        m_sessions.end(account);
        AccountStatus refused;
        refused.kind = AccountStatus::Kind::Refused;
        refused.time = m_clock.now();
        setStatus(account, refused);
        // The box holds nothing back: the other accounts are read, and their sales told, while it is open.
        m_refusals->tell(account);
    }
    if (!cycleMovedOn(step)) {
        advanceToNextAccount();
    }
}

void RefreshCycle::readThroughApi(const std::shared_ptr<CBAccount>& account)
{
    if (!m_apiReader) {
        endTurn(AccountStatus::Kind::NoAnswer, LoadFailure::CannotConnect);
        return;
    }
    // Registers the key the account is read with: an edited key lifts the account's spacing and refusal wait.
    m_sessions.of(account);
    if (const std::optional<QDateTime> until = m_pacer.heldUntil(account)) {
        const AccountStatus last = status(account);
        if (last.kind != AccountStatus::Kind::ApiRefused) {
            holdBack(*until);
            return;
        }
        // Still refused: the status keeps saying why, with the end of the wait.
        AccountStatus held = last;
        held.heldUntil = *until;
        setStatus(account, held);
        advanceToNextAccount();
        return;
    }
    m_pacer.noteReading(account);
    m_pacer.noteRequests();
    m_apiReader->read(*account, m_clock.now());
}

void RefreshCycle::takeApiReading(const ApiAccountReader::Reading& reading)
{
    if (m_stopped || !m_refreshing) {
        return;
    }
    m_clock.stopTurnTimer();
    const std::shared_ptr<CBAccount> account = currentAccount();
    using Outcome = ApiAccountReader::Reading::Outcome;
    switch (reading.outcome) {
    case Outcome::Refused:
        if (account) {
            m_pacer.noteRefusal(account, ReadingPacer::LongestApiRefusalWait);
            AccountStatus refused;
            refused.kind = AccountStatus::Kind::ApiRefused;
            refused.time = m_clock.now();
            refused.heldUntil = m_pacer.heldUntil(account).value_or(QDateTime());
            setStatus(account, refused);
        }
        advanceToNextAccount();
        return;
    case Outcome::NotUnderstood:
        endTurn(AccountStatus::Kind::NotUnderstood);
        return;
    case Outcome::NoAnswer:
        endTurn(AccountStatus::Kind::NoAnswer, reading.failure);
        return;
    case Outcome::Read:
        break;
    }
    if (account) {
        m_pacer.noteAccepted(account);
    }
    AccountPageFigures figures;
    figures.payPeriod = reading.payPeriod;
    figures.today = reading.today;
    figures.todayText = MoneyText(reading.today, QLocale::c());
    figures.serviceHour = reading.serviceHour;
    if (account && reading.payPeriod > account->LastPeriodSales()) {
        // The sale is named before it is announced: one more request within the same reading.
        m_figuresAwaitingOrders = figures;
        m_apiReader->readTodaysOrders(*account, m_clock.now());
        m_clock.startTurnTimer(TurnBound);
        return;
    }
    takeFigures(figures, QString());
}

QStringList RefreshCycle::nameSales(const CBAccount& account, const QList<ApiAnswers::Order>& orders)
{
    QStringList receipts;
    for (const ApiAnswers::Order& order : orders) {
        receipts << order.receipt;
    }
    QStringList fresh;
    if (m_receiptFilter) {
        fresh = m_receiptFilter(account, receipts);
    } else {
        QSet<QString>& seen = m_receiptsThisRun[account.AccountLogin().toLower()];
        for (const QString& receipt : std::as_const(receipts)) {
            if (!seen.contains(receipt)) {
                seen.insert(receipt);
                fresh << receipt;
            }
        }
    }
    QStringList lines;
    for (const ApiAnswers::Order& order : orders) {
        if (!fresh.contains(order.receipt)) {
            continue;
        }
        fresh.removeOne(order.receipt);
        for (const ApiAnswers::OrderLine& line : order.lines) {
            const QString title = line.productTitle.isEmpty() ? order.receipt : line.productTitle;
            lines << QStringLiteral("+%1 %2").arg(
                MoneyText(line.accountAmount * account.AccountPercentage() / 100, QLocale::c()), title);
        }
    }
    return lines;
}

void RefreshCycle::readAccountPage(const QString& url, const QString& markup)
{
    takeFigures(readAccountPageFigures(markup), url);
}

void RefreshCycle::takeFigures(const AccountPageFigures& figures, const QString& accountPage,
                               const QList<ApiAnswers::Order>& orders)
{
    const QString todayText = figures.todayText;
    double growth = 0;
    QStringList namedSales;
    const quint64 step = m_step;
    const int position = m_accountPosition;
    m_mailPending = false;

    if (figures.outOfRange) {
        // A figure no real page shows: no sale, no mail, nothing stored or added to the totals.
        endTurn(AccountStatus::Kind::NotRecognised);
        return;
    }
    const std::shared_ptr<CBAccount> account = currentAccount();
    bool switched = false;
    if (account) {
        const auto last = m_readThroughApi.find(account.get());
        switched = last != m_readThroughApi.end() && last->second.first.lock() == account &&
                   last->second.second != account->UsesApi();
        m_readThroughApi[account.get()] = {account, account->UsesApi()};
        if (m_signInSent) {
            m_pacer.noteAccepted(account);
        }
        // The session lives: the next turn asks for this page alone. Only over https, where the session's cookie goes.
        if (QUrl(accountPage).scheme() == QLatin1String("https")) {
            m_sessions.of(account).accountPage = accountPage;
        }
    }
    if (account && figures.payPeriod) {
        m_totalPeriodSales += *figures.payPeriod * account->AccountPercentage() / 100;
        if (*figures.payPeriod > account->LastPeriodSales() && !switched) {
            if (m_project.PlaySound()) {
                emit saleSoundDue();
            }
            if (m_project.EnableEmail()) {
                m_mailPending = true;
            }
            m_saleSeen = true;
            growth = *figures.payPeriod - account->LastPeriodSales();
            emit newSaleSeen(account, growth);
            if (account->UsesApi()) {
                namedSales = nameSales(*account, orders);
                if (!namedSales.isEmpty()) {
                    emit saleNamed(account, namedSales);
                }
            }
        }
        account->setLastPeriodSales(*figures.payPeriod);
    }
    if (account && figures.today) {
        m_totalDaySales += *figures.today * account->AccountPercentage() / 100;
        account->setLastDaySales(*figures.today);
    }
    if (m_mailPending && account && account->NotifyEmails().contains(QLatin1Char('@'))) {
        emit saleMailDue(m_accountPosition, todayText, growth, namedSales);
    }
    // Midnight's hour, or none, divides the day's sales by 1.
    m_serviceHour = figures.serviceHour && *figures.serviceHour != 0 ? *figures.serviceHour : qint16(1);

    if (account) {
        // The service let the account in: a refusal later on is news again.
        m_refusals->forget(account);
        AccountStatus read;
        // An account page without any of its figures is a page the reader no longer knows.
        read.kind = figures.payPeriod || figures.today || figures.serviceHour ? AccountStatus::Kind::Read
                                                                              : AccountStatus::Kind::NotRecognised;
        read.time = m_clock.now();
        if (read.current()) {
            // The day and the pay period the stored figures belong to, kept with them.
            account->setLastReadTime(read.time);
        }
        read.payPeriod = figures.payPeriod;
        read.today = figures.today;
        read.serviceHour = figures.serviceHour;
        setStatus(account, read);
    }

    // Sending the mail may wait; a refresh that started meanwhile owns the position now.
    if (cycleMovedOn(step)) {
        return;
    }
    // The account's row is drawn before the cycle moves on, so that whoever hears of the refresh's end finds the
    // list, the totals and the tray entry as the last account left them.
    emit salesDisplayUpdateDue(position);
    advanceToNextAccount();
}

void RefreshCycle::fillInSignInForm(HtmlDocument& document)
{
    const QList<HtmlElementInfo> elements = document.allElements();
    // The form may bear the name "login" too; only its button sends it as a person would.
    const auto button = std::find_if(elements.cbegin(), elements.cend(), [](const HtmlElementInfo& element) {
        const bool clickable = element.tagName == QLatin1String("button") ||
                               (element.tagName == QLatin1String("input") &&
                                (element.type == QLatin1String("submit") || element.type == QLatin1String("image") ||
                                 element.type == QLatin1String("button")));
        return clickable && element.name == QLatin1String("login");
    });
    if (button == elements.cend()) {
        return;
    }
    // The password goes only to the service's own sign-in address, encrypted and out of any address: a page that
    // sends its form elsewhere (another host, plain http, a GET) is not the service's, whatever its address.
    const std::optional<FormTarget> target = document.submissionTarget(button->index);
    if (!target || !target->post || !IsServiceSignInTarget(target->url)) {
        if (m_refreshing) {
            endTurn(AccountStatus::Kind::NotRecognised);
        }
        return;
    }
    if (const std::shared_ptr<CBAccount> account = currentAccount()) {
        for (const HtmlElementInfo& element : elements) {
            const bool textInput = element.tagName == QLatin1String("input") &&
                                   (element.type.isEmpty() || element.type == QLatin1String("text") ||
                                    element.type == QLatin1String("password"));
            if (!textInput) {
                continue;
            }
            if (element.name == QLatin1String("nick")) {
                document.setValue(element.index, account->AccountLogin());
            }
            if (element.name == QLatin1String("pass")) {
                document.setValue(element.index, account->AccountPassword());
            }
        }
    }
    if (document.click(button->index)) {
        if (const std::shared_ptr<CBAccount> account = currentAccount()) {
            m_pacer.noteReading(account);
        }
        m_pacer.noteRequests();
        m_signInSent = true;
    }
}
