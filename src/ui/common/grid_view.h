#pragma once
// A grid as the windows show lists: a table view over a RowSetModel, read-only except the
// tick column, centred captions, hidden columns hidden, uniform rows (no per-row work, so
// long lists scroll freely), and an optional footer line under the first column.
//
// Under the captions a filter row takes a text per column, and a click on a caption orders
// the rows by that column (a second click: descending). Both are kept in the row set, so
// whatever reads the list (tick buttons, runs, exports, printing) sees what the grid shows.
#include <QLabel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QWidget>
#include <functional>
#include <vector>

#include "ui/common/filter_header.h"
#include "ui/common/row_set_model.h"

namespace nimbo::ui {

class GridView : public QWidget {
    Q_OBJECT
  public:
    explicit GridView(RowSetModel* model, QWidget* parent = nullptr);

    QTableView* table() const { return table_; }
    RowSetModel* model() const { return model_; }
    QLabel* footer() const { return footer_; }
    FilterHeader* header() const { return header_; }

    // The filter cell of a model column; nullptr for the tick column and hidden columns.
    FilterEdit* filterEdit(int column) const { return header_->filterEdit(column); }
    // What a click on a column's caption does: order by it, ascending, or descending when
    // the grid is already in ascending order of that column.
    void sortByColumn(int column);

    // Shows or hides a model column (the model keeps it either way).
    void setColumnVisible(int column, bool visible);

    // Shows the row count under the grid with a display format ("Total:,0").
    void showRowCountFooter(const std::string& format);

  private:
    void applyColumns();
    void updateFooter();
    // Filter cells and the sort indicator show what the row set holds.
    void showRowSetState();

    RowSetModel* model_;
    QTableView* table_;
    FilterHeader* header_;
    QStyledItemDelegate* tick_ = nullptr;
    std::vector<bool> filterable_;  // columns with a filter cell
    QLabel* footer_;
    std::string footerFormat_;
};

}  // namespace nimbo::ui
