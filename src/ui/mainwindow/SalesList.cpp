/*
 * A single-selection tree view over its own SalesTableModel, laid out as a flat table whose four
 * column widths are recomputed from fixed shares whenever the viewport resizes. It reports
 * selection changes and model rebuilds through selectedRowChanged, paints a placeholder hint over
 * an empty list, and turns right clicks, the Menu key and Shift+F10 into rowMenuRequested for a
 * row it has selected first.
 */
#include "ui/mainwindow/SalesList.h"

#include "ui/widgets/ProgramFont.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

#include <array>

namespace {

constexpr std::array<int, SalesList::ColumnCount> kColumnShares = {150, 150, 120, 150};
constexpr int kHintMargin = 12;

} // namespace

SalesList::SalesList(QWidget* parent) : QTreeView(parent), m_sales(new SalesTableModel(this))
{
    setObjectName(QStringLiteral("lstSales"));
    setFont(ProgramFont(8.25));
    setModel(m_sales);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // fitColumns always sizes the columns to the viewport's exact width, so there is nothing to
    // scroll sideways, and the Fixed mode keeps the user from resizing them.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Fixed);
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(false);
    header()->setDefaultAlignment(Qt::AlignCenter);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { emit selectedRowChanged(SelectedRow()); });
    // A rebuild clears the selection without a word of its own.
    connect(m_sales, &QAbstractItemModel::modelReset, this, [this] { emit selectedRowChanged(SelectedRow()); });
}

int SalesList::SelectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void SalesList::SelectRow(int row)
{
    if (row < 0 || row >= RowCount()) {
        clearSelection();
        return;
    }
    // Becoming current under single selection by rows selects the whole row, which fires
    // selectionChanged and so selectedRowChanged.
    setCurrentIndex(m_sales->index(row, 0));
}

void SalesList::setEmptyHint(const QString& hint)
{
    m_emptyHint = hint;
    viewport()->update();
}

bool SalesList::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        fitColumns();
    }
    return QTreeView::viewportEvent(event);
}

void SalesList::paintEvent(QPaintEvent* event)
{
    QTreeView::paintEvent(event);
    // The hint is drawn only while the list is empty and a hint is set, inset 12 pixels on each
    // side.
    if (RowCount() > 0 || m_emptyHint.isEmpty()) {
        return;
    }
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(viewport()->rect().adjusted(kHintMargin, kHintMargin, -kHintMargin, -kHintMargin),
                     Qt::AlignCenter | Qt::TextWordWrap, m_emptyHint);
}

void SalesList::focusInEvent(QFocusEvent* event)
{
    QTreeView::focusInEvent(event);
    // Qt makes the first row the current one without selecting it, so Home and Down would not select it.
    if (SelectedRow() < 0 && RowCount() > 0) {
        SelectRow(0);
    }
}

void SalesList::keyPressEvent(QKeyEvent* event)
{
    // Only Shift alone with F10; any other mix of modifiers falls through to the view.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        offerRowMenuAtSelection();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void SalesList::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    // A menu raised from the keyboard opens at the selected row rather than at the pointer.
    if (event->reason() != QContextMenuEvent::Mouse) {
        offerRowMenuAtSelection();
        return;
    }
    // From the global place: the event comes from the viewport, or through the header with the list's own places.
    const QPoint place = viewport()->mapFromGlobal(event->globalPos());
    // A place outside the viewport, such as on the header, finds no row, and no menu is offered.
    const QModelIndex index = viewport()->rect().contains(place) ? indexAt(place) : QModelIndex();
    if (!index.isValid()) {
        return;
    }
    // Selected before the signal so that the receiver can rely on the row being the selected one.
    SelectRow(index.row());
    emit rowMenuRequested(index.row(), event->globalPos());
}

void SalesList::offerRowMenuAtSelection()
{
    const int row = SelectedRow();
    if (row < 0) {
        return;
    }
    const QModelIndex index = m_sales->index(row, 0);
    // Scrolled into view first, so that visualRect gives on-screen coordinates and the menu opens
    // under the row's first cell.
    scrollTo(index);
    emit rowMenuRequested(row, viewport()->mapToGlobal(visualRect(index).bottomLeft()));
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
    // With shares summing to 570 and a 400-pixel viewport, integer division gives 105, 105 and 84,
    // and the last column takes the remaining 106, so the widths always add up to the full width.
    setColumnWidth(ColumnCount - 1, width - used);
}
