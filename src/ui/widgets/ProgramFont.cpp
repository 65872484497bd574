#include "ui/widgets/ProgramFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

const QString kTahoma = QStringLiteral("Tahoma");

bool TahomaAvailable()
{
    static const bool available = [] {
        if (QFontDatabase::families().contains(kTahoma)) {
            return true;
        }
        // Only the regular face: fonts-wine's bold file draws regular-weight strokes, while Qt's emboldened
        // regular face looks like Tahoma Bold.
        const bool added = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf")) >= 0;
        return added && QFontDatabase::families().contains(kTahoma);
    }();
    return available;
}

} // namespace

QFont ProgramFont(qreal pointSize, bool bold)
{
    QFont font;
    if (TahomaAvailable()) {
        font.setFamily(kTahoma);
    } else {
        font.setStyleHint(QFont::SansSerif);
        font.setFamily(QStringLiteral("sans-serif"));
    }
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}
