#include "monitor/ProblemAlerts.h"

#include "model/CBAccount.h"
#include "model/TallivoxProject.h"

ProblemAlerts::ProblemAlerts(const TallivoxProject& project, std::function<bool()> windowShown, QObject* parent)
    : QObject(parent), m_project(project), m_windowShown(std::move(windowShown))
{
}

bool ProblemAlerts::IsProblem(AccountStatus::Kind kind)
{
    switch (kind) {
    case AccountStatus::Kind::Refused:
    case AccountStatus::Kind::NotRecognised:
    case AccountStatus::Kind::NoAnswer:
    case AccountStatus::Kind::ApiRefused:
    case AccountStatus::Kind::NotUnderstood:
        return true;
    // Waiting for the keychain or held back by the pacer is the program's own doing, not the account's problem.
    case AccountStatus::Kind::NotRead:
    case AccountStatus::Kind::Read:
    case AccountStatus::Kind::WaitingForKeychain:
    case AccountStatus::Kind::HeldBack:
        break;
    }
    return false;
}

void ProblemAlerts::take(const std::shared_ptr<CBAccount>& account, const AccountStatus& status)
{
    if (!account) {
        return;
    }
    if (!m_project.Alerts().problemAlerts) {
        // Switched on later, an alert starts with the next problem, not with the end of one never told.
        m_told.clear();
        return;
    }
    const auto told = m_told.find(account.get());
    const bool wasTold = told != m_told.end() && told->second.lock() == account;
    if (IsProblem(status.kind) && !wasTold) {
        m_told[account.get()] = account;
        if (status.kind == AccountStatus::Kind::Refused && m_windowShown && m_windowShown()) {
            return;
        }
        emit popUpDue(QStringLiteral("%1 is not being read: %2").arg(account->AccountNick(), status.describe()));
    } else if (status.current() && told != m_told.end()) {
        m_told.erase(told);
        if (wasTold) {
            emit popUpDue(QStringLiteral("%1 is read again: %2").arg(account->AccountNick(), status.describe()));
        }
    }
}
