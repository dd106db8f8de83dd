#pragma once
// Column specs as the routing window's grids write them: a tick box, texts, numbers and
// dates with their display formats and alignments.
#include "routing/routing_session.h"
#include "ui/common/row_set_model.h"

namespace nimbo::routing::grid {

inline constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
inline constexpr Qt::Alignment kCentre = Qt::AlignCenter;
inline constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;

// The tick box of a list (SELECIONADO), 32 pixels wide, without a filter cell.
inline ui::ColumnSpec tick() {
    return {kTickColumn, "", "", kCentre, true, 32, false};
}
inline ui::ColumnSpec text(const char* field, const char* caption, int width = 0) {
    return {field, caption, "", kLeft, true, width};
}
inline ui::ColumnSpec number(const char* field, const char* caption, const char* format = "") {
    return {field, caption, format, kRight, true, 0};
}
inline ui::ColumnSpec date(const char* field, const char* caption) {
    return {field, caption, "dd/mm/yyyy", kCentre, true, 0};
}
// A column the logic reads and no view shows.
inline ui::ColumnSpec hidden(const char* field) {
    return {field, field, "", kLeft, false, 0};
}

}  // namespace nimbo::routing::grid
