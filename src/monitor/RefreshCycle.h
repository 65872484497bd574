#pragma once

#include "monitor/AccountEdits.h"
#include "monitor/AccountPageFigures.h"
#include "monitor/AccountSessions.h"
#include "monitor/AccountStatus.h"
#include "monitor/ApiAccountReader.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class ApiTransport;
class Browser;
class CBAccount;
class Clock;
class HtmlDocument;
class Prompts;
class ReadingPacer;
class RURedizizEdizire;
class RefusalBox;
class TallivoxProject;

// The monitor's refresh cycle and sales page reader, owned by the program. A refresh reads every account in turn
// through the hidden browser: an account whose session at the service lives is read with its account page alone,
// any other signs in first, in the same turn, as far as the pacer allows. The cycle is a chain of page events, so
// the window's other events run between two steps. The window reads the state below whenever it draws.
//
// An account the user adds, or changes in its login, password or API key, is read at once, alone, without waiting
// for the interval; while a refresh runs, the refresh reads it if its turn is still to come, else it is read right
// after the refresh. Such a reading runs the same turn as a refresh, with the refreshing title and the same signals,
// and ends with refreshEnded, but rotates no banner and leaves the minute count alone.
//
// What the cycle needs from the rest of the program it asks for through the signals below; each does nothing until the
// program connects it, and every one is emitted synchronously on the user-interface thread.
class RefreshCycle final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RefreshCycle)

public:
    // Starts the one-minute tick of `clock` at once: the program creates the cycle with the window.
    RefreshCycle(TallivoxProject& project, const RURedizizEdizire& brand, Browser& wbStats, Clock& clock,
                 ReadingPacer& pacer, Prompts& prompts, QObject* parent = nullptr);

    int AccountPosition() const { return m_accountPosition; }
    double TotalDaySales() const { return m_totalDaySales; }
    double TotalPeriodSales() const { return m_totalPeriodSales; }
    qint16 ServiceHour() const { return m_serviceHour; }
    bool MailPending() const { return m_mailPending; }
    bool SaleSeen() const { return m_saleSeen; }
    int MinuteCount() const { return m_minuteCount; }

    // How the account's last turn ended; NotRead for one that has had none.
    AccountStatus status(const std::shared_ptr<CBAccount>& account) const;

    // The longest one account's turn may take: past it the turn ends as "no answer". It covers the browser's own
    // time-outs for the sign-in page and the sent form, so that it ends only a turn they cannot end themselves: a
    // click that sent nothing, a form without its button.
    static constexpr std::chrono::seconds TurnBound{180};

    // The caption the window shows: the brand's title, with "(Refreshing...)  " in front while a refresh runs.
    QString title() const;
    bool refreshing() const { return m_refreshing; }
    // When the last refresh read every account it could; null before the first has.
    QDateTime lastRefreshEnd() const { return m_lastRefreshEnd; }
    // When the minute tick will start the next refresh; null while the interval switches refreshing off.
    QDateTime nextRefreshDue() const;

    // The connection accounts with an API key are read through; without one such an account's turn ends as "no
    // answer". Not owned; it must outlive the cycle.
    void setApiTransport(ApiTransport* transport);

    // Of the receipts of an account's new sales, those not announced before, which it then takes as announced. The
    // program keeps them in the sales history, so that a sale is announced once across restarts; without it, the
    // cycle remembers them for the run.
    using ReceiptFilter = std::function<QStringList(const CBAccount& account, const QStringList& receipts)>;
    void setReceiptFilter(ReceiptFilter filter) { m_receiptFilter = std::move(filter); }

    // Begins a refresh at the first account; one under way starts over.
    void StartRefresh();
    // Reads the account at AccountPosition, or ends the cycle past the last one.
    void ReadNextAccount();
    // Accounts were added, edited or removed: the sessions of removed accounts, and of those whose login, password or
    // key changed, go; the accounts added, and those changed in their login, password or key, are read at once.
    void takeAccountChanges();

    // For good, at the close: no page event or minute tick reaches the cycle after this, and no refusal box opens.
    void stop();
    bool stopped() const { return m_stopped; }

signals:
    void titleChanged(const QString& title);
    // A refresh starts, or a minute passed without one: the window rotates its banner.
    void bannerRotationDue();
    // The page of the account at `accountPosition` was read: the window redraws its row and the totals.
    void salesDisplayUpdateDue(int accountPosition);
    // An account shows a new sale and the sound is switched on.
    void saleSoundDue();
    // An account's pay-period sales grew by `growth` (the whole account's figure, before the user's share).
    void newSaleSeen(const std::shared_ptr<CBAccount>& account, double growth);
    // The new sale of an account read through the API, named: "+$37.50 Product Title" per new receipt, the amount
    // as the user's share. Follows newSaleSeen for the same account.
    void saleNamed(const std::shared_ptr<CBAccount>& account, const QStringList& lines);
    // The first request of the turn of the account at `accountPosition` has left: its sign-in page, or its account
    // page while its session lives.
    void signInStarted(int accountPosition);
    // The refresh read every account it could; the title is back to normal.
    void refreshEnded();
    // An account with a new sale has addresses to tell; `todayText` is today's sales as the page wrote them, `growth`
    // what its pay-period sales grew by (the whole account's figure) and `namedSales` the lines of saleNamed, if any.
    void saleMailDue(int accountPosition, const QString& todayText, double growth, const QStringList& namedSales);
    // A refresh ended: the nicknames of the accounts it left out because the keychain has not given their
    // passwords, none when every account could be read.
    void keychainWaitChanged(const QStringList& nicks);
    // The keychain answered the refresh's ask for the passwords it holds, or its wait passed.
    void keychainAnswered();
    // An account's turn ended (or was passed over): its new status, with the figures read when it was read. Emitted
    // for every turn, also when the status is the same as before.
    void accountStatusChanged(const std::shared_ptr<CBAccount>& account, const AccountStatus& status);

private:
    void onMinuteElapsed();
    void onTurnTimeElapsed();
    // The pause before a turn is over: its first request goes.
    void beginTurn();
    // Ends the turn without asking the service: the account keeps its figures until `until`.
    void holdBack(const QDateTime& until);
    // Ends the current account's turn without a reading and moves on to the next account.
    void endTurn(AccountStatus::Kind kind, LoadFailure failure = LoadFailure::None);
    void setStatus(const std::shared_ptr<CBAccount>& account, const AccountStatus& status);
    // The hidden browser's document-complete handler: the sales page reader.
    void readCompletedDocument(HtmlDocument* document);
    void readRefusal();
    void readSignInPage(HtmlDocument& document);
    void setRefreshing(bool bNew);
    void readAccountPage(const QString& url, const QString& markup);
    // What every reading hands on, from the account page or the API alike: the totals, the sale test and its
    // alerts, the stored figures, the status and the move to the next account.
    // `accountPage` is where a signed-in session read them, empty for the API.
    void takeFigures(const AccountPageFigures& figures, const QString& accountPage,
                     const QList<ApiAnswers::Order>& orders = {});
    // The lines that name the orders not announced before.
    QStringList nameSales(const CBAccount& account, const QList<ApiAnswers::Order>& orders);
    void readThroughApi(const std::shared_ptr<CBAccount>& account);
    void takeApiReading(const ApiAccountReader::Reading& reading);
    std::shared_ptr<CBAccount> currentAccount() const;
    void fillInSignInForm(HtmlDocument& document);
    bool cycleMovedOn(quint64 step) const { return step != m_step; }
    void advanceToNextAccount();
    // The position after this one in the refresh's order; past the last account when none is left.
    int nextPosition();
    // Every account had its turn: reads those whose password came meanwhile, or ends the refresh.
    void endPass();
    void takeFetchedPasswords();
    // Reads the accounts due at once, unless a refresh runs: its end calls this again.
    void readDueAccounts();
    void scheduleDueReading();
    // The account's turn begins with the credentials it has now: it is no longer due at once.
    void settleDue(const std::shared_ptr<CBAccount>& account);
    // The position of the next account due at once, taken off the list; past the last account when none is left.
    int takeDuePosition();
    // The totals as the accounts' last turns left them: after a reading of a few accounts alone, the refresh's totals
    // with those accounts' new figures in place of their old ones.
    void sumTotalsOfLastTurns();

    TallivoxProject& m_project;
    const RURedizizEdizire& m_brand;
    Browser& m_wbStats;
    Clock& m_clock;
    ReadingPacer& m_pacer;
    RefusalBox* m_refusals = nullptr;
    AccountSessions m_sessions;
    AccountEdits m_edits;
    // The accounts to read at once, in the order the user changed them.
    std::vector<std::weak_ptr<CBAccount>> m_dueAtOnce;
    // The pass reads only the accounts due at once.
    bool m_readingAlone = false;

    int m_accountPosition = 0;
    double m_totalDaySales = 0;
    double m_totalPeriodSales = 0;
    qint16 m_serviceHour = 0;
    bool m_mailPending = false;
    bool m_saleSeen = false;
    int m_minuteCount = 0;
    // The last minute tick, or the start of the ticking, which the next ones follow a minute apart.
    QDateTime m_lastTick;
    QDateTime m_lastRefreshEnd;
    bool m_refreshing = false;
    // The account's turn has shown the sign-in page once already.
    bool m_signInPageSeen = false;
    // The turn has sent the sign-in form.
    bool m_signInSent = false;
    // The pause before the turn runs: the turn has asked for nothing yet.
    bool m_pausing = false;
    // The turn went straight to the account page of a session believed to live.
    bool m_turnAtAccountPage = false;
    // The positions the refresh left out for a password the keychain had not given.
    QList<int> m_passwordWaits;
    // After the other accounts, the refresh reads those whose password came meanwhile, in these turns.
    bool m_latePass = false;
    QList<int> m_lateTurns;
    // The refresh has read every account it could and waits for the keychain's answer.
    bool m_awaitingPasswords = false;
    bool m_keychainAsked = false;
    // By account object, not position: a removal shifts the positions, never an account's status. The window asks for
    // every row's status, so the lookup is by address; the weak pointer tells a live account from a freed one whose
    // address a new account took.
    std::unordered_map<const CBAccount*, std::pair<std::weak_ptr<CBAccount>, AccountStatus>> m_statuses;
    // The size after which freed accounts' entries are swept out: doubling keeps the sweeps' cost constant per entry.
    std::size_t m_statusSweepAt = 64;
    bool m_stopped = false;

    std::unique_ptr<ApiAccountReader> m_apiReader;
    // An API reading that shows a new sale waits for its orders.
    std::optional<AccountPageFigures> m_figuresAwaitingOrders;
    ReceiptFilter m_receiptFilter;
    QHash<QString, QSet<QString>> m_receiptsThisRun;
    // How each account was read last (true: through the API). A reading after a switch sets the figures without
    // announcing a sale: the two sources need not agree to the cent.
    std::unordered_map<const CBAccount*, std::pair<std::weak_ptr<CBAccount>, bool>> m_readThroughApi;

    // Counts every move of the cycle (a new account, a new refresh). Sending a mail or a handler of the cycle's signals
    // may run events in which a tick starts a new refresh; the handler that resumes compares its step with this one
    // and advances nothing that is no longer its own.
    quint64 m_step = 0;
};
