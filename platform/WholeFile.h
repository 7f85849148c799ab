#pragma once
#include "platform/PlatformExport.h"
#include <QByteArray>
#include <QString>

namespace platform {

// Writes bytes to a file so that the file is either the new bytes in full or left exactly as
// it was: the bytes go to a temporary file beside it, every write and the final flush are
// checked, and only a complete temporary file replaces the old one. A full disk or a file-size
// limit therefore never leaves an empty or cut file behind. The temporary file has no name until
// it is complete where the file system offers one, so a cut leaves no file beside it; the file and
// then its folder are synced before a success is told, so a cut after it keeps the new file. A name that holds anything but a
// regular file (a pipe, a device, a folder, a link that leads nowhere) or a read-only file is
// refused and left as it is; a link to a regular file writes that file. The temporary name fits
// the folder's file system whatever the length of the name. On failure `reason` (when given)
// receives the words for what went wrong, the system's own where the system refused. True with a
// `reason` all the same: the file holds the new bytes, but its folder could not be synced, so a
// cut may still undo the write; the caller says so in place of its plain success.
PLATFORM_EXPORT bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* reason = nullptr);

// Reads at most `most` bytes of a regular file (a file that holds more gives its first `most`).
// A name that is no regular file is refused without waiting on it; on failure `reason` (when
// given) receives the words for why the file cannot be read.
PLATFORM_EXPORT bool ReadWholeFile(const QString& path, qint64 most, QByteArray& bytes, QString* reason = nullptr);

// Why the user may not write the existing file at path (a link is followed) or replace it by a
// rename in its folder, in the system's words, after what stands there where it is no regular
// file ("Not a regular file") ("Permission denied", "Read-only file system");
// "" when nothing is seen against it, and for a name that holds no file.
PLATFORM_EXPORT QString WriteRefusal(const QString& path);

// Syncs the folder that holds path to the disk, so that a name just made or replaced in it
// survives a cut (a writer that renames on its own); false with the system's reason.
PLATFORM_EXPORT bool SyncFolderOf(const QString& path, QString* reason = nullptr);

// Makes the folder and every missing folder above it; false with the system's reason.
PLATFORM_EXPORT bool MakeFolderPath(const QString& folder, QString* reason = nullptr);

} // namespace platform
