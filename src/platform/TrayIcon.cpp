/*
 * Cuts the tip to MaxTipLength characters, then hands over to the implementation's hooks.
 */
#include "platform/TrayIcon.h"

bool TrayIcon::AddTrayIcon(Picture picture, const QString& tip)
{
    return addEntry(picture, tip.left(MaxTipLength));
}

bool TrayIcon::RemoveTrayIcon(Picture picture)
{
    return removeEntry(picture);
}
