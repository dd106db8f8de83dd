#pragma once
// The language the host asks for, taken from its session parameters.
#include "data/database.h"

namespace nimbo::host {

// `LANGUAGE` of the list (name without regard to case) as an integer; a missing, empty or
// non-integer value gives 1 (Portuguese).
int sessionLanguage(const data::ParameterList& parameters);

}  // namespace nimbo::host
