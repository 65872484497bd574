#pragma once

#include "monitor/AccountStatus.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>

class CBAccount;
class TallivoxProject;

// An account that stops being read is told once, when its problem starts (refused, no answer, a page or an API
// answer not recognised, the API's refusal), and once more when it is read again; not at every refresh in between.
// A refusal while the window is shown has its own box, which is the alert then.
class ProblemAlerts final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProblemAlerts)

public:
    // `windowShown` tells whether the main window is on the screen (not hidden in the notification area).
    ProblemAlerts(const TallivoxProject& project, std::function<bool()> windowShown, QObject* parent = nullptr);

    // An account's turn ended with `status`.
    void take(const std::shared_ptr<CBAccount>& account, const AccountStatus& status);

    static bool IsProblem(AccountStatus::Kind kind);

signals:
    void popUpDue(const QString& text);

private:
    const TallivoxProject& m_project;
    std::function<bool()> m_windowShown;
    // The accounts whose problem was told, by account object; the weak pointer tells a live account from a freed one
    // whose address a new account took.
    std::unordered_map<const CBAccount*, std::weak_ptr<CBAccount>> m_told;
};
