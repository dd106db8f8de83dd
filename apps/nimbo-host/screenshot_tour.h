#pragma once
// The pictures of the documentation: once the library's window is up, each of its pages is
// shown in turn and saved as a PNG, and the window is closed. The pages are found by the
// object names the window gives its tab widgets, so the tour sees what a user would.
#include <string>

namespace nimbo::hostapp {

// Arms the tour on the running application: it starts when the event loop (the window's own,
// for a modal window) first runs. Files go to `folder` as <prefix>-<page>.png.
void armScreenshotTour(const std::string& folder, const std::string& prefix);

}  // namespace nimbo::hostapp
