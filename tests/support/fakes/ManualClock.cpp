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

void ManualClock::advanceMilliseconds(qint64 milliseconds)
{
    moveTo(m_now.addMSecs(milliseconds));
}

void ManualClock::moveTo(const QDateTime& then)
{
    // Each timer elapses in its order; a handler may start one again, and it elapses within the same move when its
    // new end still comes before `then`.
    for (;;) {
        const bool pauseFirst = m_pauseEnd && *m_pauseEnd <= then && (!m_turnEnd || *m_pauseEnd <= *m_turnEnd);
        if (pauseFirst) {
            m_now = *m_pauseEnd;
            m_pauseEnd.reset();
            emit pauseElapsed();
        } else if (m_turnEnd && *m_turnEnd <= then) {
            m_now = *m_turnEnd;
            m_turnEnd.reset();
            emit turnTimeElapsed();
        } else {
            break;
        }
    }
    m_now = then;
}
