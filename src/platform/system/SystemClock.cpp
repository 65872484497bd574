#include "platform/system/SystemClock.h"

SystemClock::SystemClock(QObject* parent) : Clock(parent)
{
    m_minuteTimer.setInterval(60000);
    m_minuteTimer.setTimerType(Qt::CoarseTimer);
    connect(&m_minuteTimer, &QTimer::timeout, this, &Clock::minuteElapsed);
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

void SystemClock::startMinuteTimer()
{
    m_minuteTimer.start();
}
