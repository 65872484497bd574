#include "monitor/TextBetween.h"

QString TextBetween(const QString& sText, const QString& sStart, const QString& sEnd, bool bIncludeStart,
                    bool bCaseSensitive)
{
    // The search runs on the text itself rather than on a lower-cased copy: lower-casing can change a text's
    // length ("İ" becomes two characters), and positions found in the copy would then cut the original wrongly.
    const Qt::CaseSensitivity sensitivity = bCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const qsizetype startAt = sText.indexOf(sStart, 0, sensitivity);
    if (startAt < 0) {
        return {};
    }
    // Skipping one character after the start marker is the rule the page markers were written against.
    const qsizetype searchFrom = startAt + sStart.size() + 1;
    if (searchFrom >= sText.size()) {
        return {};
    }
    const qsizetype endAt = sText.indexOf(sEnd, searchFrom, sensitivity);
    if (endAt < 0) {
        return {};
    }
    const qsizetype from = bIncludeStart ? startAt : startAt + sStart.size();
    return sText.mid(from, endAt - from);
}
