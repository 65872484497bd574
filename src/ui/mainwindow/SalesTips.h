#pragma once

#include <QDateTime>
#include <QString>

// The tips of the sales list and the totals strip, in plain words and the user's locale ("4:42 PM" in en_US, "16:42"
// in de_DE). A row's own tip is its account status's description.
namespace SalesTips {

// The totals strip's first line: when the last refresh ended and when the next one is due ("Updated 4:42 PM, next
// at 5:12 PM"); a null `nextDue` when refreshing is switched off. A moment not on the day of `now` shows its date.
QString RefreshTimes(const QDateTime& lastEnd, const QDateTime& nextDue, const QDateTime& now);
// The totals strip's second line: how many of the accounts are not current; nothing without accounts.
QString NotCurrent(int notCurrent, int accounts);
// The hourly amounts' tip, with the service's hour that divides today's share.
QString Hourly(int serviceHour);
// The list header's tip: each status picture with what it means, as rich text.
QString StatusLegend();

} // namespace SalesTips
