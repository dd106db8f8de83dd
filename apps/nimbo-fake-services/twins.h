#pragma once
// Every twin nimbo-fake-services hosts, in the order they are listed in twins.cpp.
#include <memory>
#include <vector>

#include "twin.h"

namespace nimbo::fake {

std::vector<std::unique_ptr<Twin>> makeAllTwins();

}  // namespace nimbo::fake
