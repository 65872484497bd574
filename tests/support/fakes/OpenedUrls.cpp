/*
 * Registers itself as the desktop handler for every listed scheme when constructed, and removes
 * those handlers when destroyed.
 */
#include "OpenedUrls.h"

#include <QDesktopServices>

OpenedUrls::OpenedUrls()
{
    for (const QString& scheme : kSchemes) {
        QDesktopServices::setUrlHandler(scheme, this, "open");
    }
}

OpenedUrls::~OpenedUrls()
{
    for (const QString& scheme : kSchemes) {
        QDesktopServices::unsetUrlHandler(scheme);
    }
}
