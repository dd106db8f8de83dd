#pragma once
// The cells of one worksheet held in memory until the workbook is saved, so both file formats
// are produced from the same content and a cell written twice keeps its last value.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace nimbo::office {

struct SheetLimits {
    int maxRows;
    int maxColumns;
};

// Excel keeps at most this many characters in a cell.
inline constexpr std::size_t kMaxCellTextUnits = 32767;

struct Cell {
    enum class Kind : std::uint8_t { Blank, Text, Number };
    Kind kind = Kind::Blank;
    // Index into SheetModel::formats(); 0 is General.
    std::uint16_t format = 0;
    double number = 0.0;
    std::string text;  // valid UTF-8
};

class SheetModel {
  public:
    explicit SheetModel(SheetLimits limits) : limits_(limits) {}

    void setName(const std::string& utf8);
    void setColumnWidth(int col, double characters);
    void setText(int row, int col, const std::string& utf8);
    void setNumber(int row, int col, double value, const std::string& format);
    void setBlank(int row, int col);

    const std::string& name() const { return name_; }
    // Widths in characters, by column.
    const std::map<int, double>& columnWidths() const { return widths_; }
    // Cells in row-major order.
    const std::map<std::pair<int, int>, Cell>& cells() const { return cells_; }
    // Format codes by index; formats()[0] is "" (General).
    const std::vector<std::string>& formats() const { return formats_; }

  private:
    Cell& cellAt(int row, int col);
    void checkColumn(int col) const;
    std::uint16_t formatIndex(const std::string& code);

    SheetLimits limits_;
    std::string name_ = "Plan1";
    std::map<int, double> widths_;
    std::map<std::pair<int, int>, Cell> cells_;
    std::vector<std::string> formats_{""};
    std::unordered_map<std::string, std::uint16_t> formatIds_{{"", 0}};
};

}  // namespace nimbo::office
