#include "platform/system/SessionBus.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

// Under /dev/null nothing can ever exist, so the connection fails at once and no client falls back to autolaunch.
const char* const SessionBus::kUnreachableAddress = "unix:path=/dev/null/no-session-bus";

bool SessionBus::keepFromAutolaunch()
{
    // An empty address counts as none, as libdbus and GLib read it.
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        return true;
    }
    const QString runtimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtimeFolder.isEmpty() && QFileInfo::exists(QDir(runtimeFolder).filePath(QStringLiteral("bus")))) {
        return true;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", kUnreachableAddress);
    // The accessibility bus is found through the session bus; without one, neither Qt's bridge nor GTK's (in the
    // platform theme's dialogs) may look for it.
    qunsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    qputenv("NO_AT_BRIDGE", "1");
    return false;
}
