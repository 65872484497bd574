#include "ui/desktop/OpenWithShell.h"

#include <QDesktopServices>
#include <QUrl>

void OpenWithShell(const QString& target)
{
    const QUrl url(target);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("mailto"))) {
        return;
    }
    QDesktopServices::openUrl(url);
}
