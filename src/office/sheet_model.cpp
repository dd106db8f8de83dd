#include "office/sheet_model.h"

#include <algorithm>
#include <cmath>

#include "core/errors.h"
#include "office/unicode_text.h"

namespace nimbo::office {
namespace {

// Excel's own rules for a worksheet name.
bool validSheetName(const std::string& utf8) {
    const std::u16string name = utf8ToUtf16(utf8);
    if (name.empty() || name.size() > 31) return false;
    if (name.front() == u'\'' || name.back() == u'\'') return false;
    return name.find_first_of(u"[]:*?/\\") == std::u16string::npos;
}

// Excel columns are at most 255 characters wide.
constexpr double kMaxColumnWidth = 255.0;

}  // namespace

void SheetModel::setName(const std::string& utf8) {
    if (!validSheetName(utf8)) throw Error("Nome de planilha inválido: \"" + utf8 + "\".");
    name_ = sanitizeUtf8(utf8, 31);
}

void SheetModel::setColumnWidth(int col, double characters) {
    checkColumn(col);
    widths_[col] = std::isfinite(characters) ? std::clamp(characters, 0.0, kMaxColumnWidth) : 0.0;
}

void SheetModel::setText(int row, int col, const std::string& utf8) {
    // Excel itself stores an empty text cell as a blank one.
    if (utf8.empty()) return setBlank(row, col);
    Cell& cell = cellAt(row, col);
    cell.kind = Cell::Kind::Text;
    cell.format = 0;
    cell.text = sanitizeUtf8(utf8, kMaxCellTextUnits);
}

void SheetModel::setNumber(int row, int col, double value, const std::string& format) {
    Cell& cell = cellAt(row, col);
    // Neither format can hold NaN or infinity; such a value leaves the cell empty.
    cell.kind = std::isfinite(value) ? Cell::Kind::Number : Cell::Kind::Blank;
    cell.format = formatIndex(format);
    cell.number = std::isfinite(value) ? value : 0.0;
    cell.text.clear();
}

void SheetModel::setBlank(int row, int col) {
    Cell& cell = cellAt(row, col);
    cell = Cell{};
}

Cell& SheetModel::cellAt(int row, int col) {
    checkColumn(col);
    if (row < 0 || row >= limits_.maxRows) {
        throw Error("O formato do arquivo comporta no máximo " + std::to_string(limits_.maxRows) +
                    " linhas por planilha.");
    }
    return cells_[{row, col}];
}

void SheetModel::checkColumn(int col) const {
    if (col < 0 || col >= limits_.maxColumns) {
        throw Error("O formato do arquivo comporta no máximo " +
                    std::to_string(limits_.maxColumns) + " colunas por planilha.");
    }
}

std::uint16_t SheetModel::formatIndex(const std::string& code) {
    const auto found = formatIds_.find(code);
    if (found != formatIds_.end()) return found->second;
    // A BIFF8 workbook holds about 4000 cell styles; far more formats than any export uses.
    if (formats_.size() >= 4000) throw Error("Formatos numéricos demais na planilha.");
    const auto id = static_cast<std::uint16_t>(formats_.size());
    formats_.push_back(sanitizeUtf8(code, 255));
    formatIds_.emplace(code, id);
    return id;
}

}  // namespace nimbo::office
