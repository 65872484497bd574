#pragma once

// Whether the process runs with the rights of the system's administrator (root), where some components behave
// otherwise: the web engine, for one, refuses to start inside its sandbox.
bool RunningAsRoot();
