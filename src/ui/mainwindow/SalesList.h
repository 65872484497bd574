#pragma once

#include "ui/mainwindow/SalesTableModel.h"

#include <QTreeView>

// The sales list (lstSales): the rows of its own SalesTableModel, four columns whose widths keep the proportions
// 150:150:120:150 of the list's width. Columns are numbered from 1, rows from 0; each row carries a number of its own
// (the row data), which the window uses for the account's position.
//
// Every row can be reached from the keyboard: the list takes the focus with its first row selected when none is,
// and the row's menu opens at the selected row for the Menu key and Shift+F10 as for the right button.
class SalesList final : public QTreeView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SalesList)

public:
    static constexpr int ColumnCount = SalesTableModel::ColumnCount;

    explicit SalesList(QWidget* parent = nullptr);

    // What the rows show.
    SalesTableModel& sales() const { return *m_sales; }

    int RowCount() const { return m_sales->RowCount(); }
    int RowData(int row) const { return m_sales->RowData(row); }
    QString CellText(int row, int column) const { return m_sales->CellText(row, column); }
    QString HeaderText(int column) const { return m_sales->HeaderText(column); }
    void SetHeaderText(int column, const QString& text) { m_sales->SetHeaderText(column, text); }
    QIcon RowIcon(int row) const { return m_sales->RowIcon(row); }
    QString RowTip(int row) const { return m_sales->RowTip(row); }
    // The selected row's index, -1 when none is selected.
    int SelectedRow() const;
    // Selects the row and makes it the current one; -1 leaves none selected.
    void SelectRow(int row);

    // What the list says in its empty area while it has no rows; nothing when empty.
    void setEmptyHint(const QString& hint);
    QString emptyHint() const { return m_emptyHint; }

signals:
    // The selected row changed, or the rows were rebuilt.
    void selectedRowChanged(int row);
    // The row's menu is asked for at `globalPlace`; the row is the selected one by then.
    void rowMenuRequested(int row, const QPoint& globalPlace);

protected:
    // The columns follow the viewport, which narrows when the vertical scroll bar appears.
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void fitColumns();
    void offerRowMenuAtSelection();

    SalesTableModel* m_sales;
    QString m_emptyHint;
};
