/*
 * Checks the effective user id, so a setuid-root program counts as root.
 */
#include "platform/system/ProcessUser.h"

#include <unistd.h>

bool RunningAsRoot()
{
    return ::geteuid() == 0;
}
