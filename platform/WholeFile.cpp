#include "platform/WholeFile.h"
#include "platform/RegularFile.h"
#include "platform/WholeFileTesting.h"
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

WholeFileTesting::Fault g_fault = WholeFileTesting::Fault::None;
std::function<void(const QString&)> g_beforeReplace;
std::function<void(const QString&)> g_onSync;

const QString kNotRegular = QStringLiteral("Not a regular file");

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

bool Fail(QString* reason, const QString& why)
{
    if (reason)
        *reason = why;
    return false;
}

QByteArray FolderOf(const QByteArray& name)
{
    const qsizetype slash = name.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : name.left(slash);
}

// The name the bytes land at: a link is followed to the file it leads to, as a write through
// it would be.
QString WrittenName(const QString& path)
{
    QFileInfo written(path);
    for (int depth = 0; depth < 128 && written.isSymLink(); ++depth)
        written.setFile(written.symLinkTarget());
    return written.filePath();
}

// A name the system opens as another file (a program's /proc/self/fd/N of a file deleted since
// leads to "name (deleted)") would have the write create a new file beside the one meant.
bool LeadsElsewhere(const QString& path)
{
    const QString written = WrittenName(path);
    if (written == path)
        return false;
    struct stat opened, named;
    return ::stat(QFile::encodeName(path).constData(), &opened) == 0
           && (::stat(QFile::encodeName(written).constData(), &named) != 0 || opened.st_dev != named.st_dev
               || opened.st_ino != named.st_ino);
}

// What stands at the name, before anything the user may do to it: a rename would put a regular
// file in place of a pipe or a device (/dev/null, for root) or create whatever a dangling link
// points at. "" for a regular file or no file.
QString KindRefusal(const QString& path)
{
    const QFileInfo info(path);
    struct stat st;
    if (!info.exists()) {
        if (info.isSymLink())
            return QStringLiteral("The link leads to no file");
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 && errno != ENOENT)
            return SystemReason(errno); // a name too long, a folder part that is a file
        return QString();
    }
    if (!IsRegularFile(path))
        return kNotRegular;
    if (LeadsElsewhere(path))
        return QStringLiteral("The file has no name to write to (it was deleted)");
    return QString();
}

// What stands at the name now, and whether the user may replace it; root would overwrite a
// read-only file unasked. A link to a regular file is written through to that file.
bool Refused(const QString& path, QString* reason)
{
    QString refusal = KindRefusal(path);
    const QByteArray name = QFile::encodeName(path);
    if (refusal.isEmpty() && QFileInfo::exists(path)) {
        if (!(QFileInfo(path).permissions() & QFileDevice::WriteOwner))
            refusal = QStringLiteral("The file is read-only");
        else if (::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0)
            refusal = SystemReason(errno); // another user's file, a read-only mount
    }
    if (!refusal.isEmpty())
        Fail(reason, refusal);
    return !refusal.isEmpty();
}

// A temporary name beside the target: the target's name cut to fit the folder's file system
// (never inside a character), this mark and six letters. No name a user gives, so a later write
// knows one that a cut left behind for its own.
constexpr QByteArrayView kMark(".q2tmp-");
constexpr qsizetype kLetterCount = 6;

// The temporary names' part before their letters, folder included.
QByteArray TemporaryPrefix(const QByteArray& target)
{
    const QByteArray folder = FolderOf(target);
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray base = target.mid(slash + 1);
    const long most = ::pathconf(folder.constData(), _PC_NAME_MAX);
    qsizetype keep = qBound(qsizetype(0), qsizetype(most > 0 ? most : 255) - kMark.size() - kLetterCount, base.size());
    while (keep > 0 && keep < base.size() && (uchar(base.at(keep)) & 0xC0) == 0x80)
        --keep;
    return target.left(slash + 1) + base.left(keep) + kMark.toByteArray();
}

// Free names beside the target; make(name) makes the file and returns -1 with errno for a name
// that was taken.
template <class Make>
int MakeBeside(const QByteArray& target, QByteArray& temp, Make make)
{
    const QByteArray prefix = TemporaryPrefix(target);
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = prefix;
        for (int i = 0; i < kLetterCount; ++i)
            temp += kLetters[QRandomGenerator::global()->bounded(62)];
        const int made = make(temp);
        if (made >= 0 || errno != EEXIST)
            return made;
    }
    return -1;
}

// Where the file system has no unnamed files, a cut leaves the named one. Removed by the next
// write of the same target, and only one certainly left so: of this target's temporary names,
// the user's own, made over a minute ago, and held by no writer (each holds its file by flock).
void RemoveLeftTemporaries(const QByteArray& target)
{
    const QByteArray prefix = TemporaryPrefix(target);
    const QByteArray folder = FolderOf(target);
    const QByteArray start = prefix.mid(prefix.lastIndexOf('/') + 1);
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (name.size() != start.size() + kLetterCount || !name.startsWith(start)
            || !std::all_of(name.end() - kLetterCount, name.end(), [](char c) { return std::isalnum(uchar(c)); }))
            continue;
        const QByteArray path = prefix.left(prefix.size() - start.size()) + name.toByteArray();
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held, named;
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid()
            && ::time(nullptr) - held.st_mtime > 60 && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::lstat(path.constData(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            ::unlink(path.constData());
        ::close(fd);
    }
    ::closedir(dir);
}

int CreateTemporary(const QByteArray& target, mode_t mode, QByteArray& temp)
{
    return MakeBeside(target, temp, [mode](const QByteArray& name) {
        return ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    });
}

// A file in the target's folder that has no name until it is complete, where the file system
// offers one: a cut before then leaves nothing behind.
int CreateUnnamed(const QByteArray& target, mode_t mode)
{
#ifdef O_TMPFILE
    if (g_fault != WholeFileTesting::Fault::NoUnnamedFile)
        return ::open(FolderOf(target).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
#endif
    errno = EOPNOTSUPP;
    return -1;
}

// Gives the unnamed file a name; fails with EEXIST where the name is taken.
int LinkUnnamed(int fd, const QByteArray& name)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
#ifdef AT_EMPTY_PATH
    if (errno == ENOENT) // no /proc: this one needs the right to read any file
        return ::linkat(fd, "", AT_FDCWD, name.constData(), AT_EMPTY_PATH);
#endif
    return -1;
}

// The folder's entry of the new name reaches the disk, not only the file's bytes: else a cut
// after "saved" may bring back the old file, or none. A folder the user may not read is synced
// with the rest of its file system.
bool SyncFolder(const QByteArray& folder, const QByteArray& file, QString& why)
{
    int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool whole = dir < 0;
    if (whole)
        dir = ::open(file.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    const int synced = dir < 0 ? -1 : whole ? ::syncfs(dir) : ::fsync(dir);
    const int error = errno;
    if (dir >= 0)
        ::close(dir);
    if (synced != 0 && error != EINVAL) {
        why = SystemReason(error);
        return false;
    }
    if (g_onSync)
        g_onSync(QFile::decodeName(folder));
    return true;
}

bool WriteAll(int fd, const QByteArray& bytes)
{
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
        left -= n;
    }
    return true;
}

} // namespace

namespace {

enum class Outcome { Written, NotSynced, Failed, NoUnnamedFile };

// One write of the whole file, in an unnamed temporary file or in a named one beside the target.
Outcome Write(const QString& path, const QByteArray& bytes, bool unnamed, QString& why)
{
    const QByteArray target = QFile::encodeName(WrittenName(path));
    struct stat old;
    const bool replaces = ::stat(target.constData(), &old) == 0;
    QByteArray temp;
    // Until it has the old file's mode nobody else may open it.
    const mode_t mode = replaces ? 0600 : 0666;
    const int fd = unnamed ? CreateUnnamed(target, mode) : CreateTemporary(target, mode, temp);
    if (fd < 0 && unnamed)
        return Outcome::NoUnnamedFile;
    if (fd < 0) {
        why = SystemReason(errno);
        return Outcome::Failed;
    }
    ::flock(fd, LOCK_EX | LOCK_NB); // a live writer's, to a later write that looks for left ones
    if (replaces)
        ::fchmod(fd, old.st_mode & 07777);
    struct stat written;
    if (!WriteAll(fd, bytes))
        why = SystemReason(errno);
    else if (g_fault == WholeFileTesting::Fault::FlushFails)
        why = QStringLiteral("Write failed");
    // A disk may take the bytes into its cache and refuse them only when they go to it.
    else if (::fsync(fd) != 0 && errno != EINVAL)
        why = SystemReason(errno);
    else if (::fstat(fd, &written) != 0)
        why = SystemReason(errno);
    else if (written.st_size - (g_fault == WholeFileTesting::Fault::SizeDiffers ? 1 : 0) != bytes.size())
        why = QStringLiteral("Short write");
    if (why.isEmpty() && g_onSync)
        g_onSync(QFile::decodeName(target));
    if (!unnamed && ::close(fd) != 0 && why.isEmpty())
        why = SystemReason(errno);
    // Looked at again just before the rename: a pipe or a device may have been put there while
    // the bytes were written.
    if (why.isEmpty() && g_beforeReplace)
        g_beforeReplace(path);
    if (!why.isEmpty() || Refused(path, &why)) {
        if (unnamed)
            ::close(fd);
        else
            ::unlink(temp.constData());
        return Outcome::Failed;
    }
    int placed = 0;
    if (unnamed) {
        // A new file gets its name at once; an old one is replaced by a rename, from a name
        // that exists only for that instant.
        placed = replaces ? -1 : LinkUnnamed(fd, target);
        if (replaces || (placed != 0 && errno == EEXIST)) {
            temp.clear();
            placed = MakeBeside(target, temp, [fd](const QByteArray& name) { return LinkUnnamed(fd, name); });
        }
        const int error = errno;
        ::close(fd);
        if (placed != 0 && error != EEXIST)
            return Outcome::NoUnnamedFile; // a file system that names no such file
        errno = error;
    }
    if (placed == 0 && !temp.isEmpty())
        placed = ::rename(temp.constData(), target.constData());
    if (placed != 0) {
        why = SystemReason(errno);
        if (!temp.isEmpty())
            ::unlink(temp.constData());
        return Outcome::Failed;
    }
    // The file holds the new bytes now, whatever the folder's sync says: a failure there is no
    // failed write, only one a cut may still undo.
    if (g_fault == WholeFileTesting::Fault::FolderSyncFails) {
        why = SystemReason(EIO);
        return Outcome::NotSynced;
    }
    return SyncFolder(FolderOf(target), target, why) ? Outcome::Written : Outcome::NotSynced;
}

} // namespace

bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* reason)
{
    if (path.isEmpty())
        return Fail(reason, QStringLiteral("No file name"));
    if (Refused(path, reason))
        return false;
    RemoveLeftTemporaries(QFile::encodeName(WrittenName(path)));
    QString why;
    Outcome outcome = Write(path, bytes, true, why);
    if (outcome == Outcome::NoUnnamedFile)
        outcome = Write(path, bytes, false, why);
    if (outcome == Outcome::NotSynced && reason)
        *reason = why;
    return outcome == Outcome::Written || outcome == Outcome::NotSynced || Fail(reason, why);
}

bool ReadWholeFile(const QString& path, qint64 most, QByteArray& bytes, QString* reason)
{
    bytes.clear();
    if (path.isEmpty())
        return Fail(reason, QStringLiteral("No file name"));
    // A device is never opened (a pipe would hold the open until a writer comes), and what the
    // open found is looked at again: something put there meanwhile is not read either.
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::stat(name.constData(), &st) != 0)
        return Fail(reason, SystemReason(errno));
    if (!S_ISREG(st.st_mode))
        return Fail(reason, kNotRegular);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return Fail(reason, SystemReason(errno));
    QString why;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        why = kNotRegular;
    qint64 got = 0;
    while (why.isEmpty() && got < most) {
        const qint64 want = qMin<qint64>(most - got, 64 * 1024);
        bytes.resize(got + want);
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(want));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            why = SystemReason(errno);
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    bytes.resize(got);
    if (!why.isEmpty()) {
        bytes.clear();
        return Fail(reason, why);
    }
    return true;
}

QString WriteRefusal(const QString& path)
{
    const QByteArray name = QFile::encodeName(WrittenName(path));
    struct stat file, folder;
    if (path.isEmpty() || ::stat(name.constData(), &file) != 0)
        return QString();
    // What the target is comes first: /dev/null's folder is closed to the user as well.
    if (const QString kind = KindRefusal(path); !kind.isEmpty())
        return kind;
    if (::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0)
        return SystemReason(errno);
    // The save replaces the file by a rename: its folder must take the new name.
    const QByteArray dir = FolderOf(name);
    if (::faccessat(AT_FDCWD, dir.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return SystemReason(errno);
    // In a folder such as /tmp only the file's or the folder's owner may replace the file.
    const uid_t user = ::geteuid();
    if (::stat(dir.constData(), &folder) == 0 && (folder.st_mode & S_ISVTX) && user != 0 && file.st_uid != user
        && folder.st_uid != user)
        return SystemReason(EPERM);
    return QString();
}

bool SyncFolderOf(const QString& path, QString* reason)
{
    const QByteArray name = QFile::encodeName(path);
    QString why;
    return SyncFolder(FolderOf(name), name, why) || Fail(reason, why);
}

bool MakeFolderPath(const QString& folder, QString* reason)
{
    const QByteArray name = QFile::encodeName(folder);
    for (qsizetype at = name.indexOf('/', 1);; at = name.indexOf('/', at + 1)) {
        const QByteArray part = at < 0 ? name : name.left(at);
        const bool made = !part.isEmpty() && ::mkdir(part.constData(), 0777) == 0;
        if (!part.isEmpty() && !made && errno != EEXIST)
            return Fail(reason, SystemReason(errno));
        // A new folder is kept by its parent's entry, as a file by its folder's.
        QString why;
        if (made && !SyncFolder(FolderOf(part), part, why))
            return Fail(reason, why);
        if (at < 0)
            break;
    }
    struct stat st;
    if (::stat(name.constData(), &st) != 0)
        return Fail(reason, SystemReason(errno));
    return S_ISDIR(st.st_mode) || Fail(reason, SystemReason(ENOTDIR));
}

void WholeFileTesting::SetFault(Fault fault)
{
    g_fault = fault;
}

void WholeFileTesting::SetBeforeReplace(std::function<void(const QString&)> action)
{
    g_beforeReplace = std::move(action);
}

void WholeFileTesting::SetOnSync(std::function<void(const QString&)> action)
{
    g_onSync = std::move(action);
}

} // namespace platform
