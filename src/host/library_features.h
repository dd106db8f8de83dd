#pragma once
// The one place where the library is assembled: which check runs before a pending export,
// which writers and importers each layout uses, which windows of other features the routing
// window opens. Every routing window the host asks for gets what this returns.
#include "routing/windows/routing_window_features.h"

namespace nimbo::host {

routing::RoutingWindowFeatures libraryFeatures();

}  // namespace nimbo::host
