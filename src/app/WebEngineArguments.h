#pragma once

#include "platform/ConnectionSettings.h"

#include <QStringList>

// The arguments that the program's web engine must get (they follow "--webEngineArgs" among the application's own,
// which is the only road by which an engine started later from a plugin receives them): the connection mappings
// as host resolver rules, with no proxy while they are in force, and no sandbox for a process that runs as root,
// where the engine refuses to start with one. Empty when the engine needs nothing.
QStringList WebEngineArguments(const QList<ConnectTo>& mappings, bool runningAsRoot);

// For mappings made after the application object exists (the demo's, whose marketplace takes its ports later): the
// engine, started by the first web view, reads this process's QTWEBENGINE_CHROMIUM_FLAGS in place of the arguments
// that followed "--webEngineArgs", so the whole set goes there.
void SetLateWebEngineArguments(const QStringList& arguments);
