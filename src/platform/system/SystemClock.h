/*
 * The real clock of the running program: the wall clock for now(), and three member timers that
 * fire on this object's thread.
 */
#pragma once

#include "platform/Clock.h"

#include <QTimer>

class SystemClock final : public Clock {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SystemClock)

public:
    explicit SystemClock(QObject* parent = nullptr);

    QDateTime now() const override;
    void startMinuteTimer() override;
    void startTurnTimer(std::chrono::seconds bound) override;
    void stopTurnTimer() override;
    void startPauseTimer(std::chrono::milliseconds pause) override;
    void stopPauseTimer() override;

private:
    /* Repeats every minute; the turn and pause timers fire once per start. */
    QTimer m_minuteTimer;
    QTimer m_turnTimer;
    QTimer m_pauseTimer;
};
