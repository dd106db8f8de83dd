#pragma once
// The Qt application the library's windows live in. A Qt host already has one and the
// library uses it; a host without Qt gets one that the library creates on first need and
// deletes when it is unloaded.
class QApplication;

namespace nimbo::host {

// Throws Error when the host made an application without widgets (QCoreApplication).
QApplication& libraryApplication();
// True when the application in use is the library's own.
bool ownsApplication();
// Deletes the library's own application, if it made one.
void releaseOwnApplication();

}  // namespace nimbo::host
