#include "monitor/TextBetween.h"

QString TextBetween(const QString& sText, const QString& sStart, const QString& sEnd, StartMarker startMarker,
                    Qt::CaseSensitivity caseSensitivity)
{
    // The search runs on the text itself rather than on a lower-cased copy: lower-casing can change a text's
    // length ("İ" becomes two characters), and positions found in the copy would then cut the original wrongly.
    const qsizetype startAt = sText.indexOf(sStart, 0, caseSensitivity);
    if (startAt < 0) {
        return {};
    }
    // Skipping one character after the start marker is the rule the page markers were written against.
    const qsizetype searchFrom = startAt + sStart.size() + 1;
    if (searchFrom >= sText.size()) {
        return {};
    }
    const qsizetype endAt = sText.indexOf(sEnd, searchFrom, caseSensitivity);
    if (endAt < 0) {
        return {};
    }
    const qsizetype from = startMarker == StartMarker::Included ? startAt : startAt + sStart.size();
    return sText.mid(from, endAt - from);
}
