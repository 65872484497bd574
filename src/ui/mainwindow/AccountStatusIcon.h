#pragma once

#include "monitor/AccountStatus.h"

#include <QIcon>

// The small picture at the start of an account's row that tells its status at a glance. An account not read yet
// gets a blank one of the same size, so that the nicknames stay in line.
QIcon AccountStatusIcon(AccountStatus::Kind kind);
