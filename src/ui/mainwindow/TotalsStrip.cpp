#include "ui/mainwindow/TotalsStrip.h"

#include "base/MoneyText.h"
#include "ui/mainwindow/SalesTableModel.h"
#include "ui/widgets/ProgramFont.h"
#include "ui/widgets/Twips.h"

#include <QLabel>

namespace {

// Shape3 of the window's design; the labels' places below are the window's too.
constexpr QRect kStripPlace = TwipsRect(128, 3690, 8655, 315);

} // namespace

TotalsStrip::TotalsStrip(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Shape3"));
    setGeometry(kStripPlace);
    setAutoFillBackground(true);
    QPalette strip = palette();
    strip.setColor(QPalette::Window, QColor(0, 128, 0));
    strip.setColor(QPalette::WindowText, Qt::white);
    setPalette(strip);

    const QString zero = QStringLiteral("$0.00");
    m_lblAccounts = addLabel("lblAccounts", QStringLiteral("All Accounts"), TwipsRect(210, 3720, 2175, 255),
                             Qt::AlignLeft | Qt::AlignVCenter);
    m_lblTotalSales = addLabel("lblTotalSales", zero, TwipsRect(2520, 3720, 2055, 255), Qt::AlignCenter);
    // The design's 1575 twips cut "Refresh Required..." at both ends in the bold font; the label takes the gaps
    // beside it (up to its neighbours), keeping its centre.
    m_lblTotalHourly = addLabel("lblTotalHourly", zero, TwipsRect(4575, 3720, 2025, 255), Qt::AlignCenter);
    m_lblTotalPeriod = addLabel("lblTotalPeriod", zero, TwipsRect(6600, 3720, 2055, 255), Qt::AlignCenter);
}

QLabel* TotalsStrip::addLabel(const char* name, const QString& text, const QRect& windowPlace, Qt::Alignment alignment)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(QLatin1String(name));
    label->setFont(ProgramFont(9.75, true));
    label->setAlignment(alignment);
    label->setGeometry(windowPlace.translated(-kStripPlace.topLeft()));
    return label;
}

void TotalsStrip::ShowTotals(double day, double period)
{
    m_lblTotalSales->setText(MoneyText(day));
    m_lblTotalPeriod->setText(MoneyText(period));
}

void TotalsStrip::ShowHourlyTotal(double day, int serviceHour)
{
    m_lblTotalHourly->setText(SalesTableModel::HourlyText(day, serviceHour));
}

void TotalsStrip::ShowAccountCount(int rows)
{
    m_lblAccounts->setText(rows <= 1 ? QStringLiteral("All Accounts") : QStringLiteral("All %1 Accounts").arg(rows));
}
