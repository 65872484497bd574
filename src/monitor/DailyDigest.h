#pragma once

#include "monitor/AccountStatus.h"
#include "monitor/DayFigures.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CBAccount;
class Clock;
class TallivoxProject;

// The daily digest: one e-mail a day, in the chosen hour of the user's day, with every account's figures for the
// service day and its pay period, the day's total and the accounts that are not current. It goes out once per day
// across restarts (the day is kept in the project) and only within its hour: a day on which the program was not
// running then gets none, and no digest is sent late for it.
class DailyDigest final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DailyDigest)

public:
    using StatusOf = std::function<AccountStatus(const std::shared_ptr<CBAccount>& account)>;

    DailyDigest(TallivoxProject& project, const Clock& clock, StatusOf statusOf, QObject* parent = nullptr);

    // At each minute and at start: sends the digest when its hour has come and today's has not gone out.
    void check();

    // The digest's text for the service day `serviceDay`.
    static QString Text(const QDate& serviceDay, const std::vector<DayFigures::Row>& rows, const StatusOf& statusOf);

signals:
    // The digest is due with this text; the project already counts it as sent today.
    void digestDue(const QString& text);

private:
    TallivoxProject& m_project;
    const Clock& m_clock;
    StatusOf m_statusOf;
};
