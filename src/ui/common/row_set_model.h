#pragma once
// Table model over a row set: the grids of the windows are views of the same row set the
// logic reads and writes. The model holds no copy of the rows and creates nothing per row, so
// lists of a hundred thousand orders stay responsive.
#include <QAbstractTableModel>
#include <QColor>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/row_set.h"

namespace nimbo::ui {

struct ColumnSpec {
    std::string field;    // column of the row set
    std::string caption;  // header text
    std::string format;   // display format: "##,##0.00", "##,##0", "dd/mm/yyyy"; empty: plain
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool visible = true;     // hidden columns stay in the model but no view shows them
    int width = 0;           // pixels; 0 lets the view choose
    bool filterable = true;  // a filter cell under the caption (never for the tick column)
};

class RowSetModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    // Text colour of a cell; no value keeps the view's own colour.
    using TextColour = std::function<std::optional<QColor>(const data::RowSet& rows, size_t row,
                                                           const ColumnSpec& column)>;

    // The row set must outlive every use of the model. The model takes the row set's change
    // notification (a row set notifies one listener).
    RowSetModel(data::RowSet& rows, std::vector<ColumnSpec> columns, QObject* parent = nullptr);

    data::RowSet& rowSet() { return rows_; }
    const data::RowSet& rowSet() const { return rows_; }
    const std::vector<ColumnSpec>& columns() const { return columns_; }
    const ColumnSpec& column(int index) const { return columns_.at(static_cast<size_t>(index)); }
    // Index of the column showing `field` (case-insensitive); -1 when none.
    int columnOf(const std::string& field) const;
    // True for the column bound to the row set's tick column.
    bool isTickColumn(int column) const;
    // Shows or hides a column in every view (GridView::setColumnVisible applies it at once).
    void setColumnVisible(int column, bool visible) {
        columns_.at(static_cast<size_t>(column)).visible = visible;
    }

    // Row of the row set shown at a model row.
    size_t sourceRow(int modelRow) const;
    // Model row showing a row of the row set; -1 when the filter hides it.
    int modelRow(size_t sourceRow) const;

    void setTextColour(TextColour colour);
    // Text a cell shows (also what printing uses).
    QString displayText(int modelRow, int column) const;

    // Re-reads everything now (views lose their current cell).
    void refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    void rowSetChanged();
    void flushChanges();
    int resolve(const ColumnSpec& c) const;
    // Finds the row set columns of the specs (they appear with the first load).
    bool resolveColumns();

    data::RowSet& rows_;
    std::vector<ColumnSpec> columns_;
    std::vector<int> fieldIndex_;  // row set column of each spec; -1 when absent
    int tickColumn_ = -1;          // model column bound to the tick column
    TextColour colour_;
    int shownRows_ = 0;
    std::uint64_t shownVersion_ = 0;  // the row set's view version the views have
    bool updatePending_ = false;
};

}  // namespace nimbo::ui
