#pragma once

#include <QtGlobal>

// The limits a document browser loads pages within; tests shorten the time-outs.
struct PageLoadLimits {
    int connectTimeoutMs = 15000;
    int pageTimeoutMs = 60000;
    qint64 maxBodyBytes = 8 * 1024 * 1024;
};
