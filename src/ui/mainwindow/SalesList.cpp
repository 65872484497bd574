#include "ui/mainwindow/SalesList.h"

#include "ui/widgets/ProgramFont.h"

#include <QEvent>
#include <QHeaderView>

#include <array>

namespace {

constexpr std::array<int, SalesList::ColumnCount> kColumnShares = {150, 150, 120, 150};
constexpr int kRowDataRole = Qt::UserRole;

} // namespace

SalesList::SalesList(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("lstSales"));
    setFont(ProgramFont(8.25));
    setColumnCount(ColumnCount);
    setHeaderLabels({QStringLiteral("Account"), QStringLiteral("Today's Sales"), QStringLiteral("Hourly Avg."),
                     QStringLiteral("Pay Period Sales")});
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Fixed);
    header()->setSectionsMovable(false);
    header()->setDefaultAlignment(Qt::AlignCenter);
}

void SalesList::RemoveAllRows()
{
    clear();
}

int SalesList::AddRow(const QStringList& cells, int rowData)
{
    auto* item = new QTreeWidgetItem(this);
    for (int column = 0; column < ColumnCount; ++column) {
        item->setText(column, cells.value(column));
        // The amounts sit centred, like the totals under them.
        item->setTextAlignment(column, column == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    }
    item->setData(0, kRowDataRole, rowData);
    return indexOfTopLevelItem(item);
}

int SalesList::RowCount() const
{
    return topLevelItemCount();
}

int SalesList::RowData(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item != nullptr ? item->data(0, kRowDataRole).toInt() : 0;
}

QString SalesList::CellText(int row, int column) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item != nullptr ? item->text(column - 1) : QString();
}

void SalesList::SetCellText(int row, int column, const QString& text)
{
    if (QTreeWidgetItem* item = topLevelItem(row)) {
        item->setText(column - 1, text);
    }
}

QString SalesList::HeaderText(int column) const
{
    return headerItem()->text(column - 1);
}

void SalesList::SetHeaderText(int column, const QString& text)
{
    headerItem()->setText(column - 1, text);
}

void SalesList::SetRowStatus(int row, const QIcon& icon, const QString& tip)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (item == nullptr) {
        return;
    }
    item->setIcon(0, icon);
    for (int column = 0; column < ColumnCount; ++column) {
        item->setToolTip(column, tip);
    }
}

QIcon SalesList::RowIcon(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item != nullptr ? item->icon(0) : QIcon();
}

QString SalesList::RowTip(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item != nullptr ? item->toolTip(0) : QString();
}

int SalesList::SelectedRow() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.first());
}

bool SalesList::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        fitColumns();
    }
    return QTreeWidget::viewportEvent(event);
}

void SalesList::fitColumns()
{
    int total = 0;
    for (int share : kColumnShares) {
        total += share;
    }
    const int width = viewport()->width();
    int used = 0;
    for (int column = 0; column < ColumnCount - 1; ++column) {
        const int columnWidth = width * kColumnShares[column] / total;
        setColumnWidth(column, columnWidth);
        used += columnWidth;
    }
    setColumnWidth(ColumnCount - 1, width - used);
}
