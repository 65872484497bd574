#pragma once

#include "platform/Clock.h"

#include <optional>

// A clock that moves only when the test says so.
class ManualClock final : public Clock {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ManualClock)

public:
    explicit ManualClock(const QDateTime& start = QDateTime(QDate(2026, 12, 13), QTime(9, 0)),
                         QObject* parent = nullptr)
        : Clock(parent), m_now(start)
    {
    }

    QDateTime now() const override { return m_now; }
    void startMinuteTimer() override { m_running = true; }
    void startTurnTimer(std::chrono::seconds bound) override { m_turnEnd = m_now.addSecs(bound.count()); }
    void stopTurnTimer() override { m_turnEnd.reset(); }

    bool running() const { return m_running; }
    // When the turn timer will elapse, none while it is stopped.
    std::optional<QDateTime> turnEnd() const { return m_turnEnd; }

    // Moves time on by whole minutes, one tick each while the timer runs; the turn timer elapses on the way.
    void advanceMinutes(int minutes);
    // Moves time on by seconds; the turn timer elapses on the way, the minute tick does not.
    void advanceSeconds(int seconds);
    void setNow(const QDateTime& now) { m_now = now; }

private:
    void moveTo(const QDateTime& then);

    QDateTime m_now;
    bool m_running = false;
    std::optional<QDateTime> m_turnEnd;
};
