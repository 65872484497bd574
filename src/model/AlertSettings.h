#pragma once

#include <QDate>
#include <QTime>

// The alerts the user chose beyond the sale's own sound, pop-up and e-mail, and what they have told already. The
// defaults add nothing to what a sale did before: every alert off, no quiet hours.
struct AlertSettings {
    // No sale sound from `quietFrom` up to `quietTo`; a span whose end comes before its start runs across midnight.
    bool quietHours = false;
    QTime quietFrom = QTime(22, 0);
    QTime quietTo = QTime(7, 0);

    // One pop-up (and e-mail, when e-mail is on) the first time a service day's total reaches the goal.
    bool dailyGoalAlert = false;
    double dailyGoal = 500;

    // One pop-up when a service day's total passes the best day the history knows.
    bool recordDayAlert = false;

    // One e-mail a day, at the start of `digestHour` (local time), with the day's figures.
    bool dailyDigest = false;
    int digestHour = 20;

    // One pop-up when an account stops being read, and one when it is read again.
    bool problemAlerts = false;

    // The service day whose goal and record were told, and the local day whose digest went out: each is told once,
    // across restarts too.
    QDate goalToldOn;
    QDate recordToldOn;
    QDate digestSentOn;

    // Whether `time` lies in the quiet hours; never while they are off or start and end at the same minute.
    bool quietAt(const QTime& time) const;

    bool operator==(const AlertSettings&) const = default;
};
