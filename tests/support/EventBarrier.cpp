#include "EventBarrier.h"

#include <QObject>
#include <QTest>
#include <QTimer>

bool PostedWorkDone(int timeoutMs)
{
    // The context ends the timer with this call, should the wait give up first.
    QObject context;
    bool fired = false;
    QTimer::singleShot(0, &context, [&fired] { fired = true; });
    return QTest::qWaitFor([&fired] { return fired; }, timeoutMs);
}
