#pragma once

#include "platform/ConnectionSettings.h"

#include <QStringList>

// The arguments that the viewer's web engine must get (they follow "--webEngineArgs" among the application's own): the
// connection mappings as host resolver rules, with no proxy while they are in force, and no sandbox for a process that
// runs as root, where the engine refuses to start with one. Empty when the engine needs nothing.
QStringList WebEngineArguments(const QList<ConnectTo>& mappings, bool runningAsRoot);
