#pragma once

#include <QDate>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class Clock;
class TallivoxProject;

// The day's goal and the record day: the service day's total (the user's share of every account, as the totals strip
// shows it) told once when it reaches the goal and once when it passes the best day the history knows. Each is told
// once per service day, across restarts too; the next service day may tell it again.
class DayGoalAlerts final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DayGoalAlerts)

public:
    // The best service day's total before the given service day, 0 when none is known.
    using BestDayBefore = std::function<double(const QDate& serviceDay)>;

    DayGoalAlerts(TallivoxProject& project, const Clock& clock, BestDayBefore bestDayBefore, QObject* parent = nullptr);

    // After each account read: tells what the total now reaches.
    void check();

    static QString GoalText(double goal, double total);
    static QString RecordText(double best, double total);

signals:
    // A pop-up is due with this text.
    void popUpDue(const QString& text);
    // The goal was reached and e-mail is on: this text to the accounts' addresses.
    void goalMailDue(const QString& text);
    // What was told changed in the project: it wants saving.
    void toldChanged();

private:
    double bestBefore(const QDate& serviceDay);

    TallivoxProject& m_project;
    const Clock& m_clock;
    BestDayBefore m_bestDayBefore;
    // The history is asked once per service day: its past days do not change during one.
    std::optional<std::pair<QDate, double>> m_best;
};
