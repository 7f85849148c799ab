#pragma once
// What the user is told when no control unit answered.
#include <QString>

namespace unitops {

// The status text after a link found no unit: the port and the device tried, and why that
// failed (the system's reason when the port could not be opened, else that nothing answered).
QString UnitNotFoundStatus();

// "COM2 (/dev/ttyUSB0) could not be opened: " and the reason, when the latest open of the
// window's port was refused (in use elsewhere, not permitted, no such device); else "".
QString PortRefusal();

// Message 140 when nothing answered, message 148 with the system's reason when the port could
// not be opened (in use, not permitted, no such device); that status text in the status bar.
// Where the settings file lost the port's device, message 153, which points to Options, or in a
// run without a window (windowless) 154, which says to mend or remove the file.
void ShowUnitNotFound(bool windowless = false);

// The latest open of the window's port opened no device: the settings file lost its device.
bool PortDeviceUnknown();

} // namespace unitops
