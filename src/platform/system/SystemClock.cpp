/*
 * Drives the clock's signals from three Qt timers: a repeating one-minute tick, a single-shot turn
 * bound and a single-shot pause. Each is armed by its start method and cancelled by its stop
 * method.
 */
#include "platform/system/SystemClock.h"

SystemClock::SystemClock(QObject* parent) : Clock(parent)
{
    m_minuteTimer.setInterval(60000);
    // Coarse timing may fire slightly late, which a minute tick tolerates; the pause timer is
    // precise instead.
    m_minuteTimer.setTimerType(Qt::CoarseTimer);
    connect(&m_minuteTimer, &QTimer::timeout, this, &Clock::minuteElapsed);
    m_turnTimer.setSingleShot(true);
    m_turnTimer.setTimerType(Qt::CoarseTimer);
    connect(&m_turnTimer, &QTimer::timeout, this, &Clock::turnTimeElapsed);
    m_pauseTimer.setSingleShot(true);
    m_pauseTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_pauseTimer, &QTimer::timeout, this, &Clock::pauseElapsed);
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

void SystemClock::startMinuteTimer()
{
    m_minuteTimer.start();
}

void SystemClock::startTurnTimer(std::chrono::seconds bound)
{
    // Starting a running single-shot timer replaces its deadline, so a new bound never adds to the
    // old one.
    m_turnTimer.start(bound);
}

void SystemClock::stopTurnTimer()
{
    m_turnTimer.stop();
}

void SystemClock::startPauseTimer(std::chrono::milliseconds pause)
{
    m_pauseTimer.start(pause);
}

void SystemClock::stopPauseTimer()
{
    m_pauseTimer.stop();
}
