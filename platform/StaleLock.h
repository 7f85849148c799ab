#pragma once
#include "platform/PlatformExport.h"
#include <QString>

namespace platform {

// Removes the lock file at path when no living process holds it: none holds it by flock (Qt's
// lock files are held so from the instant they are made), and, unless every holder of such a
// lock holds it by flock (onlyByFlock: the program's own), no running process has the number it
// names. An empty one, left by a cut while it was being made, goes once it is a second old (a
// younger one is waited for, as it may be on its way to its holder); one that names a running
// process, or holds what is no process number, stays. True when no lock is left at path.
PLATFORM_EXPORT bool ClearStaleLock(const QString& path, bool onlyByFlock = false);

} // namespace platform
