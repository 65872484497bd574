#pragma once

#include "platform/Clock.h"

#include <QList>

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
    void startPauseTimer(std::chrono::milliseconds pause) override
    {
        m_pauseEnd = m_now.addMSecs(pause.count());
        m_pauses << pause;
    }
    void stopPauseTimer() override { m_pauseEnd.reset(); }

    bool running() const { return m_running; }
    // When the turn timer will elapse, none while it is stopped.
    std::optional<QDateTime> turnEnd() const { return m_turnEnd; }
    // When the pause timer will elapse, none while it is stopped; and every pause started, in order.
    std::optional<QDateTime> pauseEnd() const { return m_pauseEnd; }
    const QList<std::chrono::milliseconds>& pauses() const { return m_pauses; }

    // Moves time on by whole minutes, one tick each while the timer runs; the turn timer elapses on the way.
    void advanceMinutes(int minutes);
    // Moves time on by seconds; the turn timer elapses on the way, the minute tick does not.
    void advanceSeconds(int seconds);
    // Moves time on by milliseconds; the turn and pause timers elapse on the way, the minute tick does not.
    void advanceMilliseconds(qint64 milliseconds);
    void setNow(const QDateTime& now) { m_now = now; }

private:
    void moveTo(const QDateTime& then);

    QDateTime m_now;
    bool m_running = false;
    std::optional<QDateTime> m_turnEnd;
    std::optional<QDateTime> m_pauseEnd;
    QList<std::chrono::milliseconds> m_pauses;
};
