#include "ManualClock.h"

void ManualClock::advanceMinutes(int minutes)
{
    for (int i = 0; i < minutes; ++i) {
        moveTo(m_now.addSecs(60));
        if (m_running) {
            emit minuteElapsed();
        }
    }
}

void ManualClock::advanceSeconds(int seconds)
{
    moveTo(m_now.addSecs(seconds));
}

void ManualClock::moveTo(const QDateTime& then)
{
    // A handler may start the timer again; it elapses later, in a move of its own.
    if (m_turnEnd && *m_turnEnd <= then) {
        m_now = *m_turnEnd;
        m_turnEnd.reset();
        emit turnTimeElapsed();
    }
    m_now = then;
}
