#pragma once
// The return files the planners send back, written from a plan: PathFind's classic and 14.6
// layouts (fixed width, a HEADER per trip, its order lines, its POLY line) and Roadnet's
// (";"-separated, one line per order). Windows-1252 with CR LF, as the planners write them.
#include <string>

#include "core/datetime.h"
#include "planner.h"

namespace nimbo::planner {

enum class LayoutRetorno { PathFind, PathFind14_6, Roadnet };

// The file's whole text (Windows-1252 bytes). `data`: the delivery date Roadnet writes;
// the idRoute of the 14.6 layout is made from it too.
std::string escreveRetorno(const Plano& plano, LayoutRetorno layout, DateTime data);

}  // namespace nimbo::planner
