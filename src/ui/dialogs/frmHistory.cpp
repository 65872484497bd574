#include "ui/dialogs/frmHistory.h"

#include "base/MoneyText.h"
#include "base/SaveFile.h"
#include "history/SalesHistory.h"
#include "platform/Clock.h"
#include "platform/Prompts.h"
#include "plugins/api/SalesChartFactory.h"
#include "plugins/host/Plugins.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kNewPeriod = QStringLiteral("New period");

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
    m_cmbRange->addItem(QStringLiteral("Last 7 Days"), static_cast<int>(Range::Last7Days));
    m_cmbRange->addItem(QStringLiteral("Last 30 Days"), static_cast<int>(Range::Last30Days));
    m_cmbRange->addItem(QStringLiteral("Last 90 Days"), static_cast<int>(Range::Last90Days));
    m_cmbRange->addItem(QStringLiteral("Current Pay Period"), static_cast<int>(Range::CurrentPayPeriod));
    m_cmbRange->setCurrentIndex(1);

    auto* choices = new QHBoxLayout;
    choices->addWidget(BuddyLabel(QStringLiteral("&Account:"), m_cmbAccount, this));
    choices->addWidget(m_cmbAccount);
    choices->addSpacing(16);
    choices->addWidget(BuddyLabel(QStringLiteral("&Period:"), m_cmbRange, this));
    choices->addWidget(m_cmbRange);
    choices->addStretch();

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
    m_tblDays->horizontalHeader()->setStretchLastSection(true);
    m_tblDays->setColumnWidth(0, 120);
    m_tblDays->setColumnWidth(1, 140);

    m_lblTotal = new QLabel(this);
    m_lblTotal->setObjectName(QStringLiteral("lblTotal"));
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
    layout->addLayout(buttons);

    setTabOrder(m_cmbAccount, m_cmbRange);
    setTabOrder(m_cmbRange, m_tblDays);
    setTabOrder(m_tblDays, m_cmdExport);
    setTabOrder(m_cmdExport, m_cmdClose);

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
    const QString chosen = m_cmbAccount->currentData().toString();
    std::vector<SalesHistory::Account> accounts = m_history.accounts();
    std::stable_sort(accounts.begin(), accounts.end(), [](const auto& one, const auto& other) {
        return one.nick.compare(other.nick, Qt::CaseInsensitive) < 0;
    });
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
    m_cmbAccount->setCurrentIndex(std::max(0, m_cmbAccount->findData(identity)));
}

void frmHistory::showRange(Range range)
{
    m_cmbRange->setCurrentIndex(m_cmbRange->findData(static_cast<int>(range)));
}

QDate frmHistory::firstDay(const QDate& today)
{
    switch (static_cast<Range>(m_cmbRange->currentData().toInt())) {
    case Range::Last7Days:
        return today.addDays(-6);
    case Range::Last30Days:
        return today.addDays(-29);
    case Range::Last90Days:
        return today.addDays(-89);
    case Range::CurrentPayPeriod:
        break;
    }
    const std::optional<QDateTime> start = m_history.currentPeriodStart(m_cmbAccount->currentData().toString());
    return start ? std::min(today, start->toLocalTime().date()) : today;
}

void frmHistory::showFigures()
{
    const QDate today = m_clock.now().toLocalTime().date();
    const QDate first = firstDay(today);
    m_days = DailySales::fromReadings(
        m_history.readings(m_cmbAccount->currentData().toString(), QDateTime(first, QTime(0, 0))), first, today);
    // Said when the history went off, also while this window was open.
    m_lblOff->setText(QStringLiteral("The sales history is off for this run: only what could be read is shown."));
    m_lblOff->setVisible(!m_history.isAvailable());
    drawChart();
    fillTable();
}

void frmHistory::drawChart()
{
    if (m_chart == nullptr) {
        return;
    }
    // Unique labels (the chart merges equal ones), short enough to stand upright beside each other.
    const QString labelFormat = m_days.size() <= 14    ? QStringLiteral("d MMM")
                                : m_days.size() <= 300 ? QStringLiteral("MM-dd")
                                                       : kDateFormat;
    QList<SalesChart::Bar> bars;
    bars.reserve(static_cast<qsizetype>(m_days.size()));
    for (int index = 0; index < static_cast<int>(m_days.size()); ++index) {
        const DailySales::Day& day = m_days[static_cast<size_t>(index)];
        bars.append({day.date.toString(labelFormat), day.share, barText(index), day.newPeriod});
    }
    m_chart->showBars(QStringLiteral("Your share per day: %1, %2")
                          .arg(m_cmbAccount->currentText(), m_cmbRange->currentText().toLower()),
                      bars);
}

void frmHistory::fillTable()
{
    m_tblDays->setRowCount(static_cast<int>(m_days.size()));
    double total = 0;
    for (int row = 0; row < static_cast<int>(m_days.size()); ++row) {
        const DailySales::Day& day = m_days[static_cast<size_t>(row)];
        total += day.share;
        m_tblDays->setItem(row, 0, new QTableWidgetItem(day.date.toString(kDateFormat)));
        auto* share = new QTableWidgetItem(MoneyText(day.share));
        share->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_tblDays->setItem(row, 1, share);
        m_tblDays->setItem(row, 2, new QTableWidgetItem(day.newPeriod ? kNewPeriod : QString()));
    }
    m_lblTotal->setText(QStringLiteral("Total: %1").arg(MoneyText(total)));
}

QString frmHistory::barText(int index) const
{
    const DailySales::Day& day = m_days[static_cast<size_t>(index)];
    QString text = QStringLiteral("%1: %2").arg(day.date.toString(kDateFormat), MoneyText(day.share));
    if (day.newPeriod) {
        text += QStringLiteral(" (a new pay period began)");
    }
    return text;
}

bool frmHistory::exportCsv(const QString& sFileName) const
{
    QStringList lines;
    QStringList header;
    for (int column = 0; column < m_tblDays->columnCount(); ++column) {
        header << m_tblDays->horizontalHeaderItem(column)->text();
    }
    lines << header.join(QLatin1Char(','));
    for (const DailySales::Day& day : m_days) {
        // QString::number ignores the locale: a dot, never a group separator.
        lines << QStringLiteral("%1,%2,%3")
                     .arg(day.date.toString(kDateFormat), QString::number(day.share, 'f', 2),
                          day.newPeriod ? kNewPeriod : QString());
    }
    return SaveFileAtomically(sFileName, (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8(),
                              FilePrivacy::Personal);
}

void frmHistory::onExport()
{
    const QString fileName = QFileDialog::getSaveFileName(this, QStringLiteral("Export Sales History"),
                                                          QDir::home().filePath(QStringLiteral("sales-history.csv")),
                                                          QStringLiteral("CSV files (*.csv)"));
    if (fileName.isEmpty() || exportCsv(fileName)) {
        return;
    }
    m_prompts.showMessage(
        {Prompts::Icon::Exclamation, Prompts::Buttons::Ok, Prompts::Answer::Ok, QStringLiteral("Export Sales History"),
         QStringLiteral("The sales history could not be written to %1.").arg(QDir::toNativeSeparators(fileName))});
}
