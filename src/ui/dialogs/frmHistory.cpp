/*
 * Shows the user's share of sales per day for one account or all, over a chosen range, as a chart
 * and a table. reload refills the account choice and then calls showFigures. A change in either
 * choice also calls showFigures. showFigures works out the first day of the range and reads the
 * history from midnight of that day. It turns the readings into m_days, oldest first. drawChart,
 * fillTable, barText and onExport all read m_days, so they show the same figures. Export copies
 * m_days when it asks for a file name and writes them through SalesHistoryCsv.
 */
#include "ui/dialogs/frmHistory.h"

#include "base/MoneyText.h"
#include "base/RegionalText.h"
#include "history/SalesHistory.h"
#include "history/SalesHistoryCsv.h"
#include "platform/Clock.h"
#include "platform/Prompts.h"
#include "plugins/api/SalesChartFactory.h"
#include "plugins/host/Plugins.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The text put in the table's third column on a day a new pay period began.
const QString kNewPeriod = QStringLiteral("New period");
const QString kExportTitle = QStringLiteral("Export Sales History");

// The user's short date, with a four-digit year.
QString DayText(const QDate& day)
{
    // DateTimeToText takes a date and time, so the day is given at midnight.
    return DateTimeToText(QDateTime(day, QTime(0, 0)));
}

QLabel* BuddyLabel(const QString& caption, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

frmHistory::frmHistory(SalesHistory& history, const Clock& clock, Prompts& prompts, Plugins& plugins, QWidget* parent)
    : QDialog(parent), m_history(history), m_clock(clock), m_prompts(prompts)
{
    setObjectName(QStringLiteral("frmHistory"));
    setWindowTitle(QStringLiteral("Sales History"));
    buildControls(plugins);
    resize(760, 560);
}

void frmHistory::buildControls(Plugins& plugins)
{
    m_lblOff = new QLabel(this);
    m_lblOff->setObjectName(QStringLiteral("lblOff"));
    m_lblOff->setWordWrap(true);
    m_lblOff->hide();

    m_cmbAccount = new QComboBox(this);
    m_cmbAccount->setObjectName(QStringLiteral("cmbAccount"));
    m_cmbAccount->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_cmbRange = new QComboBox(this);
    m_cmbRange->setObjectName(QStringLiteral("cmbRange"));
    // Each range stores its enum value as data, so showRange and showFigures find it by value, not
    // by position.
    m_cmbRange->addItem(QStringLiteral("Last 7 Days"), static_cast<int>(Range::Last7Days));
    m_cmbRange->addItem(QStringLiteral("Last 30 Days"), static_cast<int>(Range::Last30Days));
    m_cmbRange->addItem(QStringLiteral("Last 90 Days"), static_cast<int>(Range::Last90Days));
    m_cmbRange->addItem(QStringLiteral("Current Pay Period"), static_cast<int>(Range::CurrentPayPeriod));
    // Row 1 is Last 30 Days, the range the window opens with.
    m_cmbRange->setCurrentIndex(1);

    auto* choices = new QHBoxLayout;
    choices->addWidget(BuddyLabel(QStringLiteral("&Account:"), m_cmbAccount, this));
    choices->addWidget(m_cmbAccount);
    choices->addSpacing(16);
    choices->addWidget(BuddyLabel(QStringLiteral("&Period:"), m_cmbRange, this));
    choices->addWidget(m_cmbRange);
    choices->addStretch();

    // With the chart plugin the chart's widget is placed. Without it, a centred label names what
    // Plugins reports as missing, and m_chart stays null.
    if (SalesChartFactory* charts = plugins.charts()) {
        m_chart = charts->createSalesChart(this);
        m_chartWidget = m_chart->widget();
    } else {
        auto* noChart = new QLabel(
            QStringLiteral("The chart cannot be shown: %1.").arg(plugins.missing(Plugins::Plugin::Charts)), this);
        noChart->setWordWrap(true);
        noChart->setObjectName(QStringLiteral("lblNoChart"));
        noChart->setAlignment(Qt::AlignCenter);
        m_chartWidget = noChart;
    }

    m_tblDays = new QTableWidget(0, 3, this);
    m_tblDays->setObjectName(QStringLiteral("tblDays"));
    m_tblDays->setHorizontalHeaderLabels(
        {QStringLiteral("Date"), QStringLiteral("Your Share"), QStringLiteral("Pay Period")});
    m_tblDays->verticalHeader()->hide();
    m_tblDays->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tblDays->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tblDays->setTabKeyNavigation(false);
    // The mark of a new pay period is rare: its column is as narrow as its text.
    m_tblDays->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_tblDays->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_tblDays->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);

    m_lblTotal = new QLabel(this);
    m_lblTotal->setObjectName(QStringLiteral("lblTotal"));
    m_lblExported = new QLabel(this);
    m_lblExported->setObjectName(QStringLiteral("lblExported"));
    m_lblExported->setTextFormat(Qt::PlainText);
    m_lblExported->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_lblExported->setWordWrap(true);
    m_lblExported->hide();
    m_cmdExport = new QPushButton(QStringLiteral("&Export CSV..."), this);
    m_cmdExport->setObjectName(QStringLiteral("cmdExport"));
    m_cmdExport->setAutoDefault(false);
    m_cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    m_cmdClose->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_lblTotal);
    buttons->addStretch();
    buttons->addWidget(m_cmdExport);
    buttons->addWidget(m_cmdClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblOff);
    layout->addLayout(choices);
    // The table takes the chart's room when there is no chart.
    layout->addWidget(m_chartWidget, m_chart != nullptr ? 3 : 0);
    layout->addWidget(m_tblDays, 2);
    layout->addWidget(m_lblExported);
    layout->addLayout(buttons);

    setTabOrder(m_cmbAccount, m_cmbRange);
    setTabOrder(m_cmbRange, m_tblDays);
    setTabOrder(m_tblDays, m_cmdExport);
    setTabOrder(m_cmdExport, m_cmdClose);

    // Either choice redraws everything. fillAccounts blocks the account box's signals while
    // rebuilding, so this does not fire halfway through.
    connect(m_cmbAccount, &QComboBox::currentIndexChanged, this, &frmHistory::showFigures);
    connect(m_cmbRange, &QComboBox::currentIndexChanged, this, &frmHistory::showFigures);
    connect(m_cmdExport, &QPushButton::clicked, this, &frmHistory::onExport);
    connect(m_cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

void frmHistory::reload()
{
    fillAccounts();
    showFigures();
}

void frmHistory::fillAccounts()
{
    // The chosen identity is kept across the rebuild; All Accounts carries an empty one. If the
    // chosen account is gone, findData gives -1, and max turns that into 0, All Accounts.
    const QString chosen = m_cmbAccount->currentData().toString();
    std::vector<SalesHistory::Account> accounts = m_history.accounts();
    // Nicknames are sorted ignoring case; stable_sort keeps equal nicknames in the order the
    // history gave them.
    std::stable_sort(accounts.begin(), accounts.end(), [](const auto& one, const auto& other) {
        return one.nick.compare(other.nick, Qt::CaseInsensitive) < 0;
    });
    // Signals stay blocked through clear, add and setCurrentIndex, so no redraw happens here;
    // reload calls showFigures itself afterwards.
    const QSignalBlocker quiet(m_cmbAccount);
    m_cmbAccount->clear();
    m_cmbAccount->addItem(QStringLiteral("All Accounts"), QString());
    for (const SalesHistory::Account& account : accounts) {
        m_cmbAccount->addItem(account.nick, account.identity);
    }
    m_cmbAccount->setCurrentIndex(std::max(0, m_cmbAccount->findData(chosen)));
}

void frmHistory::showAccount(const QString& identity)
{
    // An unknown identity falls back to All Accounts. A change of index redraws through the
    // connected signal.
    m_cmbAccount->setCurrentIndex(std::max(0, m_cmbAccount->findData(identity)));
}

void frmHistory::showRange(Range range)
{
    m_cmbRange->setCurrentIndex(m_cmbRange->findData(static_cast<int>(range)));
}

void frmHistory::showFigures()
{
    // Today is the clock's time taken in local time.
    const QDate today = m_clock.now().toLocalTime().date();
    const QString account = m_cmbAccount->currentData().toString();
    const auto range = static_cast<Range>(m_cmbRange->currentData().toInt());
    // Only the current-pay-period range gets the account's period start; the other ranges pass
    // nullopt.
    const QDate first = HistoryRange::firstDay(
        range, today, range == Range::CurrentPayPeriod ? m_history.currentPeriodStart(account) : std::nullopt);
    // Readings are asked for from midnight of the first day, and fromReadings lays them out day by
    // day from first to today.
    m_days = DailySales::fromReadings(m_history.readings(account, QDateTime(first, QTime(0, 0))), first, today);
    // Said when the history went off, also while this window was open.
    m_lblOff->setText(QStringLiteral("The sales history is off for this run: only what could be read is shown."));
    // Checked on every redraw, so the note can appear while the window is open.
    m_lblOff->setVisible(!m_history.isAvailable());
    drawChart();
    fillTable();
}

void frmHistory::drawChart()
{
    if (m_chart == nullptr) {
        return;
    }
    // One bar per day, in m_days order, oldest first, each with its tooltip text and new-period
    // mark.
    QList<SalesChart::Bar> bars;
    bars.reserve(static_cast<qsizetype>(m_days.size()));
    for (int index = 0; index < static_cast<int>(m_days.size()); ++index) {
        const DailySales::Day& day = m_days[static_cast<size_t>(index)];
        bars.append({DayText(day.date), day.share, barText(index), day.newPeriod});
    }
    // For example "Your share per day: All Accounts, last 30 days".
    m_chart->showBars(QStringLiteral("Your share per day: %1, %2")
                          .arg(m_cmbAccount->currentText(), m_cmbRange->currentText().toLower()),
                      bars);
}

void frmHistory::fillTable()
{
    const int count = static_cast<int>(m_days.size());
    // setRowCount drops surplus rows from an earlier, longer range, and setItem replaces the items
    // in the rows that stay.
    m_tblDays->setRowCount(count);
    double total = 0;
    for (int index = 0; index < count; ++index) {
        const DailySales::Day& day = m_days[static_cast<size_t>(index)];
        total += day.share;
        // Newest day first: the user looks for today.
        const int row = count - 1 - index;
        m_tblDays->setItem(row, 0, new QTableWidgetItem(DayText(day.date)));
        auto* share = new QTableWidgetItem(MoneyText(day.share));
        share->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_tblDays->setItem(row, 1, share);
        m_tblDays->setItem(row, 2, new QTableWidgetItem(day.newPeriod ? kNewPeriod : QString()));
    }
    // The total is the sum of every shown day's share, the same days as the chart.
    m_lblTotal->setText(QStringLiteral("Total: %1").arg(MoneyText(total)));
}

QString frmHistory::barText(int index) const
{
    // index must be a valid position in m_days; drawChart only passes 0 to size − 1.
    const DailySales::Day& day = m_days[static_cast<size_t>(index)];
    QString text = QStringLiteral("%1: %2").arg(DayText(day.date), MoneyText(day.share));
    if (day.newPeriod) {
        text += QStringLiteral(" (a new pay period began)");
    }
    return text;
}

void frmHistory::onExport()
{
    // With no days shown, both dates are null QDates when the file name is proposed.
    const QDate first = m_days.empty() ? QDate() : m_days.front().date;
    const QDate last = m_days.empty() ? QDate() : m_days.back().date;
    const QString proposal = SalesHistoryCsv::fileName(m_cmbAccount->currentText(), first, last);
    // The days shown now are the ones written, whatever the window shows by the time the user has chosen.
    m_prompts.askSaveFile({kExportTitle, QDir::home().filePath(proposal), QStringLiteral("CSV files (*.csv)")}, this,
                          [this, days = m_days](const QString& fileName) {
                              // An empty name means the user cancelled the save prompt; nothing is
                              // written.
                              if (!fileName.isEmpty()) {
                                  exportTo(fileName, days);
                              }
                          });
}

void frmHistory::exportTo(const QString& sFileName, const std::vector<DailySales::Day>& days)
{
    // The path is shown with the platform's separators in both the success line and the failure
    // message.
    const QString shown = QDir::toNativeSeparators(sFileName);
    if (SalesHistoryCsv::write(sFileName, days)) {
        m_lblExported->setText(QStringLiteral("The sales history was written to %1.").arg(shown));
        m_lblExported->show();
        return;
    }
    // A failed write hides the line about an earlier export, so it never names a file this attempt
    // did not write.
    m_lblExported->hide();
    m_prompts.openMessage({Prompts::Icon::Exclamation, Prompts::Buttons::Ok, Prompts::Answer::Ok, kExportTitle,
                           QStringLiteral("The sales history could not be written to %1.").arg(shown)},
                          this, {});
}
