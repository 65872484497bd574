/*
 * Counts running sends under a mutex, wakes waiters on each end, and holds the cancel flag.
 */
#pragma once

#include "platform/mail/MailOutbox.h"

#include <QMutex>
#include <QWaitCondition>

#include <atomic>

struct MailOutbox::State {
    QMutex mutex;
    QWaitCondition idle;
    int running = 0;
    std::atomic<bool> cancelled{false};

    void begin();
    void end();
};
