#include "monitor/RefreshCycle.h"

#include "brand/WindowTitle.h"
#include "model/CBAccount.h"
#include "model/CBAccounts.h"
#include "model/TallivoxProject.h"
#include "monitor/AccountPageFigures.h"
#include "monitor/RefusalBox.h"
#include "monitor/ServiceAddresses.h"
#include "platform/Browser.h"
#include "platform/Clock.h"
#include "platform/LoadFailure.h"

#include <algorithm>
#include <utility>

namespace {

const QString kRefusalText = QStringLiteral("Invalid account nickname and/or password");

} // namespace

RefreshCycle::RefreshCycle(TallivoxProject& project, const RURedizizEdizire& brand, Browser& wbStats, Clock& clock,
                           Prompts& prompts, QObject* parent)
    : QObject(parent), m_project(project), m_brand(brand), m_wbStats(wbStats), m_clock(clock),
      m_refusals(new RefusalBox(prompts, project.Accounts(), this))
{
    // Directly: the document lives only while the handler runs.
    connect(&m_wbStats, &Browser::DocumentComplete, this, &RefreshCycle::readCompletedDocument, Qt::DirectConnection);
    connect(&m_clock, &Clock::minuteElapsed, this, &RefreshCycle::onMinuteElapsed);
    connect(&m_clock, &Clock::turnTimeElapsed, this, &RefreshCycle::onTurnTimeElapsed);
    m_clock.startMinuteTimer();
}

QString RefreshCycle::title() const
{
    const QString normal = WindowTitle(m_brand);
    return m_refreshing ? QStringLiteral("(Refreshing...)  ") + normal : normal;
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

void RefreshCycle::setStatus(const std::shared_ptr<CBAccount>& account, AccountStatus status)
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

void RefreshCycle::stop()
{
    m_stopped = true;
    ++m_step;
    m_refusals->stop();
    disconnect(&m_wbStats, nullptr, this, nullptr);
    disconnect(&m_clock, nullptr, this, nullptr);
    m_clock.stopTurnTimer();
}

void RefreshCycle::StartRefresh()
{
    if (m_stopped) {
        return;
    }
    ++m_step;
    setRefreshing(true);
    emit bannerRotationDue();
    m_accountPosition = 1;
    m_totalDaySales = 0;
    m_totalPeriodSales = 0;
    m_saleSeen = false;
    m_passwordWaits.clear();
    m_lateTurns.clear();
    m_latePass = false;
    m_awaitingPasswords = false;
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
    const CBAccounts& accounts = m_project.Accounts();
    // A password the keychain has not given is never sent empty: the service would refuse it and the user be told
    // to mend an account that is fine. The account is read after the others once the keychain gives it; until
    // then it keeps its figures.
    while (m_accountPosition <= accounts.Count()) {
        const std::shared_ptr<CBAccount> account = accounts.Items(m_accountPosition);
        if (!account || account->AccountPasswordKnown()) {
            break;
        }
        if (!m_latePass) {
            m_passwordWaits << m_accountPosition;
        }
        AccountStatus waiting;
        waiting.kind = AccountStatus::Kind::WaitingForKeychain;
        waiting.time = m_clock.now();
        setStatus(account, waiting);
        m_accountPosition = nextPosition();
    }
    if (m_accountPosition > accounts.Count()) {
        m_clock.stopTurnTimer();
        endPass();
        return;
    }
    m_signInPageSeen = false;
    // A session still open at the service must never hand this account the page of the one before.
    m_wbStats.clearCookies();
    m_wbStats.Navigate(ServiceSignInAddress());
    m_clock.startTurnTimer(TurnBound);
    emit signInStarted(m_accountPosition);
}

int RefreshCycle::nextPosition()
{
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
    if (!m_latePass && !m_passwordWaits.isEmpty()) {
        if (m_project.FetchingPasswords()) {
            // The keychain has not answered yet; the refresh waits for it, no longer than the keychain's own wait.
            m_awaitingPasswords = true;
            return;
        }
        m_latePass = true;
        QList<int> stillWaiting;
        for (const int position : std::as_const(m_passwordWaits)) {
            const std::shared_ptr<CBAccount> account = m_project.Accounts().Items(position);
            (account && account->AccountPasswordKnown() ? m_lateTurns : stillWaiting) << position;
        }
        m_passwordWaits = stillWaiting;
        if (!m_lateTurns.isEmpty()) {
            m_accountPosition = m_lateTurns.takeFirst();
            ReadNextAccount();
            return;
        }
    }
    setRefreshing(false);
    QStringList nicks;
    for (const int position : std::as_const(m_passwordWaits)) {
        if (const std::shared_ptr<CBAccount> account = m_project.Accounts().Items(position)) {
            nicks << account->AccountNick();
        }
    }
    emit keychainWaitChanged(nicks);
    emit refreshEnded();
}

void RefreshCycle::takeFetchedPasswords()
{
    emit keychainAnswered();
    if (std::exchange(m_awaitingPasswords, false) && m_refreshing && !m_stopped) {
        endPass();
    }
}

void RefreshCycle::onMinuteElapsed()
{
    ++m_minuteCount;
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
    if (document == nullptr) {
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
        readAccountPage(markup.value_or(QString()));
        return;
    }
    if (IsServiceSignInPage(url)) {
        readSignInPage(*document);
        return;
    }
    // A failure document, or a page the reader does not know (a redesign, an outage notice): only the page itself
    // can say so, as its frames complete first. Waiting for the next refresh would leave every later account unread.
    if (document->isTopLevel() && m_refreshing) {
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
    fillInSignInForm(document);
}

void RefreshCycle::readRefusal()
{
    const quint64 step = m_step;
    if (const std::shared_ptr<CBAccount> account = currentAccount()) {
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

void RefreshCycle::readAccountPage(const QString& markup)
{
    const quint64 step = m_step;
    const int position = m_accountPosition;
    m_mailPending = false;

    const AccountPageFigures figures = readAccountPageFigures(markup);
    if (figures.outOfRange) {
        // A figure no real page shows: no sale, no mail, nothing stored or added to the totals.
        endTurn(AccountStatus::Kind::NotRecognised);
        return;
    }
    const std::shared_ptr<CBAccount> account = currentAccount();
    if (account && figures.payPeriod) {
        m_totalPeriodSales += *figures.payPeriod * account->AccountPercentage() / 100;
        if (*figures.payPeriod > account->LastPeriodSales()) {
            if (m_project.PlaySound()) {
                emit saleSoundDue();
            }
            if (m_project.EnableEmail()) {
                m_mailPending = true;
            }
            m_saleSeen = true;
            emit newSaleSeen(account, *figures.payPeriod - account->LastPeriodSales());
        }
        account->setLastPeriodSales(*figures.payPeriod);
    }
    if (account && figures.today) {
        m_totalDaySales += *figures.today * account->AccountPercentage() / 100;
        account->setLastDaySales(*figures.today);
    }
    if (m_mailPending && account && account->NotifyEmails().contains(QLatin1Char('@'))) {
        emit saleMailDue(m_accountPosition, figures.todayText);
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
    document.click(button->index);
}
