#pragma once
// A grid as the windows show lists: a table view over a RowSetModel, read-only except the
// tick column, centred captions, hidden columns hidden, uniform rows (no per-row work, so
// long lists scroll freely), and an optional footer line under the first column.
#include <QLabel>
#include <QTableView>
#include <QWidget>
#include <functional>

#include "ui/common/row_set_model.h"

namespace nimbo::ui {

class GridView : public QWidget {
    Q_OBJECT
  public:
    explicit GridView(RowSetModel* model, QWidget* parent = nullptr);

    QTableView* table() const { return table_; }
    RowSetModel* model() const { return model_; }
    QLabel* footer() const { return footer_; }

    // Shows the row count under the grid with a display format ("Total:,0").
    void showRowCountFooter(const std::string& format);

  private:
    void updateFooter();

    RowSetModel* model_;
    QTableView* table_;
    QLabel* footer_;
    std::string footerFormat_;
};

}  // namespace nimbo::ui
