#pragma once

#include <QDateTime>
#include <QObject>

#include <chrono>

// Time as the program sees it: "now", the one-minute tick that drives the refresh cycle, the bound of one
// account's turn in it, and the short pause before a turn. Tests substitute a clock they advance by hand.
class Clock : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QDateTime now() const = 0;

    // Starts the tick: minuteElapsed() every minute from now on. Starting again restarts the count.
    virtual void startMinuteTimer() = 0;

    // turnTimeElapsed() once, `bound` from now, unless started again or stopped before.
    virtual void startTurnTimer(std::chrono::seconds bound) = 0;
    virtual void stopTurnTimer() = 0;

    // pauseElapsed() once, `pause` from now, unless started again or stopped before.
    virtual void startPauseTimer(std::chrono::milliseconds pause) = 0;
    virtual void stopPauseTimer() = 0;

signals:
    void minuteElapsed();
    void turnTimeElapsed();
    void pauseElapsed();
};
