#pragma once

#include <QDateTime>
#include <QObject>

// Time as the program sees it: "now", and the one-minute tick that drives the refresh cycle. Tests substitute
// a clock they advance by hand.
class Clock : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QDateTime now() const = 0;

    // Starts the tick: minuteElapsed() every minute from now on. Starting again restarts the count.
    virtual void startMinuteTimer() = 0;

signals:
    void minuteElapsed();
};
