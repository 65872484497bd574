/*
 * Builds the program's font at a given point size and weight: Tahoma when the font database has it
 * or can load it from Wine's font files, otherwise the generic sans-serif family.
 */
#include "ui/ProgramFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

const QString kTahoma = QStringLiteral("Tahoma");

bool TahomaAvailable()
{
    // The static lambda runs at the first call only, so the font files are registered at most once
    // per process.
    static const bool available = [] {
        if (QFontDatabase::families().contains(kTahoma)) {
            return true;
        }
        const QStringList wineFonts = {QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"),
                                       QStringLiteral("/usr/share/wine/fonts/tahomabd.ttf")};
        bool added = false;
        for (const QString& file : wineFonts) {
            // Either file loading counts, and once set `added` stays true.
            added = QFontDatabase::addApplicationFont(file) >= 0 || added;
        }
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
        // The style hint lets matching fall back to a sans-serif face when no family is named
        // "sans-serif".
        font.setStyleHint(QFont::SansSerif);
        font.setFamily(QStringLiteral("sans-serif"));
    }
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}
