#pragma once

#include <QStringList>
#include <QTreeWidget>

// The sales list (lstSales): one row per account, four columns whose widths keep the proportions 150:150:120:150
// of the list's width. Columns are numbered from 1, rows from 0; each row carries a number of its own (the row
// data), which the window uses for the account's position.
class SalesList final : public QTreeWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SalesList)

public:
    static constexpr int ColumnCount = 4;

    explicit SalesList(QWidget* parent = nullptr);

    void RemoveAllRows();
    // Adds a row whose cells are filled from column 1 on, each text in its own cell whatever it holds. Gives the
    // new row's index.
    int AddRow(const QStringList& cells, int rowData);
    int RowCount() const;
    int RowData(int row) const;
    QString CellText(int row, int column) const;
    void SetCellText(int row, int column, const QString& text);
    QString HeaderText(int column) const;
    void SetHeaderText(int column, const QString& text);
    // The picture at the start of the row's first cell, and the tip that the whole row shows.
    void SetRowStatus(int row, const QIcon& icon, const QString& tip);
    QIcon RowIcon(int row) const;
    QString RowTip(int row) const;
    // The selected row's index, -1 when none is selected.
    int SelectedRow() const;

protected:
    // The columns follow the viewport, which narrows when the vertical scroll bar appears.
    bool viewportEvent(QEvent* event) override;

private:
    void fitColumns();
};
