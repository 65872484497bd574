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

private:
    QTimer m_minuteTimer;
};
