#pragma once
// Hooks for tests only; the program never calls them. A disk that fails a flush, or a file
// that ends up shorter than written, is hard to bring about on purpose: these make one check of
// WriteWholeFile see it, so each check can be shown to keep the old file on its own.
#include "platform/PlatformExport.h"
#include <QString>
#include <functional>

namespace platform::WholeFileTesting {

// NoUnnamedFile: the folder's file system offers no temporary file without a name.
// FolderSyncFails: the folder refuses its sync once the new name is in it.
enum class Fault { None, FlushFails, SizeDiffers, NoUnnamedFile, FolderSyncFails };

// Applies to every following WriteWholeFile until set back to None.
PLATFORM_EXPORT void SetFault(Fault fault);
// The fault for the life of the object.
struct ScopedFault {
    explicit ScopedFault(Fault fault) { SetFault(fault); }
    ~ScopedFault() { SetFault(Fault::None); }
};

// Runs once the bytes are written and before the name is looked at again and replaced, so a
// test can put something else at the name meanwhile. An empty action ends it.
PLATFORM_EXPORT void SetBeforeReplace(std::function<void(const QString& path)> action);

// Runs with the name of each file or folder once the write has synced it to the disk.
PLATFORM_EXPORT void SetOnSync(std::function<void(const QString& name)> action);

} // namespace platform::WholeFileTesting
