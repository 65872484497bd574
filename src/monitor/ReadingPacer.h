#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class CBAccount;
class Clock;

// The pause before each turn and the cap of requests per second: on in the program, off in benchmarks and tests
// that measure time.
struct PacingSettings {
    // The pause before each turn is drawn at random from this range; a zero maximum switches it off.
    std::chrono::milliseconds minPause{150};
    std::chrono::milliseconds maxPause{450};
    // Requests per second in all; 0 switches the cap off.
    double requestsPerSecond = 4;

    static PacingSettings withoutPauses() { return {std::chrono::milliseconds(0), std::chrono::milliseconds(0), 0}; }
};

// How often the program may knock at the service, for every road that reads an account (the sign-in form, the
// reporting API): one policy, so that no road makes an account look like a robot to the service or locks it.
// - At most one sign-in (web) or reading (API) of an account every MinimumSpacing, whatever "Refresh Now" or an
//   interval of 0 asks. The first one of an account the pacer has not met, and the first after its credentials
//   changed, go at once. The requests that one reading needs (the form, its redirects, further pages) are not held.
// - After a refusal, none before a wait that doubles at each refusal in a row, from the Check Interval (at least
//   MinimumSpacing) up to LongestRefusalWait, so that a wrong password never locks the account at the service. The
//   API's refusal (a wrong key or the day's quota used up) harms no account: its wait stops at LongestApiRefusalWait.
// - A random pause before each account's turn, and a cap of requests per second in all. Both can be switched off
//   (benchmarks, tests that measure time); the two rules above cannot.
// Accounts are told apart by their object, so a new account is never taken for a removed one.
class ReadingPacer final {
public:
    using Settings = PacingSettings;

    static constexpr std::chrono::seconds MinimumSpacing{60};
    static constexpr std::chrono::hours LongestRefusalWait{4};
    static constexpr std::chrono::hours LongestApiRefusalWait{1};

    // `checkIntervalMinutes` is read at each refusal: the first wait follows the setting as it is then.
    ReadingPacer(const Clock& clock, std::function<int()> checkIntervalMinutes, Settings settings = Settings());

    // When the account may next be signed in (web) or read (API); nothing when it may be now.
    std::optional<QDateTime> heldUntil(const std::shared_ptr<const CBAccount>& account) const;
    // A sign-in or reading of the account was sent now.
    void noteReading(const std::shared_ptr<const CBAccount>& account);
    // The service took the account's credentials: its refusals in a row are over.
    void noteAccepted(const std::shared_ptr<const CBAccount>& account);
    // The service refused the account's credentials now; the wait doubles up to `longest`.
    void noteRefusal(const std::shared_ptr<const CBAccount>& account,
                     std::chrono::seconds longest = LongestRefusalWait);
    // The login, password or key changed: the next sign-in or reading goes at once.
    void noteCredentialsChanged(const std::shared_ptr<const CBAccount>& account);

    // How long the next account's turn waits before its first request: the random pause, or longer while the
    // requests already sent exceed the cap; zero with both off.
    std::chrono::milliseconds pauseBeforeTurn();
    // Requests sent now, counted against the cap.
    void noteRequests(int count = 1);

private:
    struct Entry {
        std::optional<QDateTime> lastReading;
        std::optional<QDateTime> refusedUntil;
        int refusals = 0;
    };
    Entry& entryOf(const std::shared_ptr<const CBAccount>& account);

    const Clock& m_clock;
    const std::function<int()> m_checkIntervalMinutes;
    const Settings m_settings;
    std::map<std::weak_ptr<const CBAccount>, Entry, std::owner_less<>> m_entries;
    std::size_t m_sweepAt = 64;
    // When the cap lets the next request go.
    QDateTime m_nextRequest;
};
