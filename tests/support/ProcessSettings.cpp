/*
 * Clears the connection settings and the data-folder override between tests.
 */
#include "ProcessSettings.h"

#include "base/AppFolder.h"
#include "platform/ConnectionSettings.h"

void ResetProcessSettings()
{
    ConnectionSettings::reset();
    SetAppFolderOverride(QString());
}
