#pragma once

#include "platform/Clock.h"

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

    bool running() const { return m_running; }

    // Moves time on by whole minutes, one tick each while the timer runs.
    void advanceMinutes(int minutes);
    void setNow(const QDateTime& now) { m_now = now; }

private:
    QDateTime m_now;
    bool m_running = false;
};
