#include "platform/WholeFile.h"
#include "platform/RegularFile.h"
#include "platform/WholeFileTesting.h"
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace platform {

namespace {

WholeFileTesting::Fault g_fault = WholeFileTesting::Fault::None;
std::function<void(const QString&)> g_beforeReplace;

bool Fail(QSaveFile& file, QString* reason, const QString& fallback)
{
    if (reason)
        *reason = file.error() == QFileDevice::NoError || file.errorString().isEmpty() ? fallback : file.errorString();
    file.cancelWriting();
    return false;
}

// The write goes where the links' texts lead, as QSaveFile follows them. A name the system
// opens as another file (a program's /proc/self/fd/N of a file deleted since leads to
// "name (deleted)") would have the write create a new file beside the one meant.
bool LeadsElsewhere(const QString& path, const QFileInfo& info)
{
#ifdef Q_OS_UNIX
    QFileInfo written = info;
    for (int depth = 0; depth < 128 && written.isSymLink(); ++depth)
        written.setFile(written.symLinkTarget());
    if (written.filePath() == info.filePath())
        return false;
    struct stat opened, named;
    return ::stat(QFile::encodeName(path).constData(), &opened) == 0
           && (::stat(QFile::encodeName(written.filePath()).constData(), &named) != 0 || opened.st_dev != named.st_dev
               || opened.st_ino != named.st_ino);
#else
    Q_UNUSED(path);
    Q_UNUSED(info);
    return false;
#endif
}

// What stands at the name now. The write renames a new file over it, which would put a regular
// file in place of a pipe or a device (/dev/null, for root) or create whatever a dangling link
// points at; and root would overwrite a read-only file unasked. A link to a regular file is
// written through to that file.
bool Refused(const QString& path, QString* reason)
{
    const QFileInfo info(path);
    QString refusal;
    if (!info.exists())
        refusal = info.isSymLink() ? QStringLiteral("The link leads to no file") : QString();
    else if (!IsRegularFile(path))
        refusal = QStringLiteral("Not a regular file");
    else if (LeadsElsewhere(path, info))
        refusal = QStringLiteral("The file has no name to write to (it was deleted)");
    else if (!(info.permissions() & QFileDevice::WriteOwner))
        refusal = QStringLiteral("The file is read-only");
    if (reason && !refusal.isEmpty())
        *reason = refusal;
    return !refusal.isEmpty();
}

} // namespace

bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* reason)
{
    if (path.isEmpty()) {
        if (reason)
            *reason = QStringLiteral("No file name");
        return false;
    }
    if (Refused(path, reason))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (reason)
            *reason = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size())
        return Fail(file, reason, QStringLiteral("Short write"));
    // The device buffers: a write the disk refuses fails only here, and commit() alone would
    // not notice it and would put the cut temporary file in place of the old one.
    const bool flushed = file.flush() && g_fault != WholeFileTesting::Fault::FlushFails;
    if (!flushed || file.error() != QFileDevice::NoError)
        return Fail(file, reason, QStringLiteral("Write failed"));
    const qint64 size = file.size() - (g_fault == WholeFileTesting::Fault::SizeDiffers ? 1 : 0);
    if (size != bytes.size())
        return Fail(file, reason, QStringLiteral("Short write"));
    // Looked at again just before the rename: a pipe or a device may have been put there while
    // the bytes were written.
    if (g_beforeReplace)
        g_beforeReplace(path);
    if (Refused(path, reason)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (reason)
            *reason = file.errorString();
        return false;
    }
    return true;
}

void WholeFileTesting::SetFault(Fault fault)
{
    g_fault = fault;
}

void WholeFileTesting::SetBeforeReplace(std::function<void(const QString&)> action)
{
    g_beforeReplace = std::move(action);
}

} // namespace platform
