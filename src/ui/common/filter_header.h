#pragma once
// The column captions of a grid with a filter row under them: one text box per column,
// aligned with its column as the columns are resized, hidden or scrolled. The captions are
// clickable and show the sort indicator; what a click or a typed text does is the grid's
// business (GridView).
#include <QHeaderView>
#include <QLineEdit>
#include <vector>

namespace nimbo::ui {

// A filter cell. Escape clears a cell that holds text (the window's own Escape, which
// closes it, applies only to an empty cell).
class FilterEdit : public QLineEdit {
    Q_OBJECT
  public:
    using QLineEdit::QLineEdit;

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

class FilterHeader : public QHeaderView {
    Q_OBJECT
  public:
    explicit FilterHeader(QWidget* parent = nullptr);

    // One filter cell per column where `filterable` is true; none elsewhere.
    void setFilterColumns(const std::vector<bool>& filterable);
    // The filter cell of a column; nullptr when the column has none.
    FilterEdit* filterEdit(int logicalIndex) const;

    void setFilterRowVisible(bool visible);
    bool filterRowVisible() const { return filterRowVisible_; }

    // Puts the filter cells under their columns again (after a scroll).
    void placeFilterEdits();

    QSize sizeHint() const override;

  signals:
    // The person changed the text of a filter cell.
    void filterEdited(int logicalIndex, const QString& text);

  protected:
    void updateGeometries() override;

  private:
    int filterRowHeight() const;

    std::vector<FilterEdit*> edits_;
    bool filterRowVisible_ = true;
};

}  // namespace nimbo::ui
