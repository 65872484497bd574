/*
 * Checks the service day's total against the goal and against the best earlier day, records in the
 * project's alert settings the day each was told, and emits pop-ups, a goal mail and toldChanged
 * for the caller to act on.
 */
#include "monitor/DayGoalAlerts.h"

#include "base/MoneyText.h"
#include "model/TallivoxProject.h"
#include "monitor/DayFigures.h"
#include "monitor/ServiceCalendar.h"
#include "platform/Clock.h"

#include <cmath>

DayGoalAlerts::DayGoalAlerts(TallivoxProject& project, const Clock& clock, BestDayBefore bestDayBefore, QObject* parent)
    : QObject(parent), m_project(project), m_clock(clock), m_bestDayBefore(std::move(bestDayBefore))
{
}

QString DayGoalAlerts::GoalText(double goal, double total)
{
    return QStringLiteral("Today's sales reached your goal of %1: %2 so far.").arg(MoneyText(goal), MoneyText(total));
}

QString DayGoalAlerts::RecordText(double best, double total)
{
    return QStringLiteral("A record day: %1 today, past your best day of %2.").arg(MoneyText(total), MoneyText(best));
}

void DayGoalAlerts::check()
{
    AlertSettings& alerts = m_project.Alerts();
    if (!alerts.dailyGoalAlert && !alerts.recordDayAlert) {
        return;
    }
    const QDateTime now = m_clock.now();
    const QDate serviceDay = ServiceCalendar::Today(now);
    const double total = DayFigures::DayTotal(m_project.Accounts(), now);
    // Compared in whole cents: the total is, and a goal typed as 500 must be reached by $500.00.
    const auto cents = [](double amount) { return std::llround(amount * 100); };
    bool told = false;
    // Needs a goal above 0; the day is stored before the signals, so a slot that calls check()
    // again does not tell it twice.
    if (alerts.dailyGoalAlert && alerts.goalToldOn != serviceDay && alerts.dailyGoal > 0 &&
        cents(total) >= cents(alerts.dailyGoal)) {
        alerts.goalToldOn = serviceDay;
        told = true;
        const QString text = GoalText(alerts.dailyGoal, total);
        emit popUpDue(text);
        // Only the goal gets a mail; the record day is told by pop-up alone.
        if (m_project.EnableEmail()) {
            emit goalMailDue(text);
        }
    }
    if (alerts.recordDayAlert && alerts.recordToldOn != serviceDay) {
        const double best = bestBefore(serviceDay);
        // A history that knows no day yet has no record to pass.
        if (best > 0 && cents(total) > cents(best)) {
            alerts.recordToldOn = serviceDay;
            told = true;
            emit popUpDue(RecordText(best, total));
        }
    }
    if (told) {
        // One toldChanged is emitted even when both were told.
        emit toldChanged();
    }
}

double DayGoalAlerts::bestBefore(const QDate& serviceDay)
{
    if (!m_best || m_best->first != serviceDay) {
        // Without a callback the best is 0, so record days are never told.
        m_best = {serviceDay, m_bestDayBefore ? m_bestDayBefore(serviceDay) : 0.0};
    }
    return m_best->second;
}
