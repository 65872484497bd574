#include "monitor/AccountPageFigures.h"

#include "monitor/ServiceFigures.h"
#include "monitor/TextBetween.h"

namespace {

// Every marker of the account page is looked for in any letter case, and the cut leaves the marker out.
QString cut(const QString& text, const char* start, const char* end)
{
    return TextBetween(text, QLatin1String(start), QLatin1String(end), StartMarker::LeftOut, Qt::CaseInsensitive);
}

} // namespace

AccountPageFigures readAccountPageFigures(const QString& markup)
{
    AccountPageFigures figures;
    const QString payPeriodText = cut(markup, "tableColumnNumeric>", "<");
    figures.payPeriod = ReadServiceAmount(payPeriodText);
    figures.todayText = cut(cut(markup, "Daily Sales Snapshot", "</tr>"), "align=right>", "<");
    figures.today = ReadServiceAmount(figures.todayText);
    figures.serviceHour = ReadServiceWholeNumber(cut(cut(markup, "Clickbank time:", "</tr>"), "<td>", ":"));
    figures.outOfRange = ServiceAmountKindOf(payPeriodText) == ServiceAmountKind::OutOfRange ||
                         ServiceAmountKindOf(figures.todayText) == ServiceAmountKind::OutOfRange;
    return figures;
}
