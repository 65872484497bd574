/*
 * Moves the clock a minute at a time, and ticks only once the timer has started.
 */
#include "ManualClock.h"

void ManualClock::advanceMinutes(int minutes)
{
    for (int i = 0; i < minutes; ++i) {
        m_now = m_now.addSecs(60);
        if (m_running) {
            emit minuteElapsed();
        }
    }
}
