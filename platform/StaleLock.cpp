#include "platform/StaleLock.h"
#include "platform/TimeSource.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr qint64 kNewLockMs = 1000;

// Blank: no number yet (a lock cut while it was made); Dead: a number no process has.
enum class Owner { Blank, Dead, Living, Unknown };

// What the lock's text names: Qt writes the process number on its first line, UUCP locks
// write it alone, padded with blanks.
// onlyByFlock: a number names no holder, since every holder holds the file by flock (after a
// cut, another process may have the number by now).
Owner OwnerOf(int fd, bool onlyByFlock)
{
    char text[64];
    const ssize_t n = ::pread(fd, text, sizeof text, 0);
    if (n < 0)
        return Owner::Unknown;
    qint64 pid = 0;
    ssize_t at = 0;
    while (at < n && (text[at] == ' ' || text[at] == '\0'))
        ++at;
    if (at == n)
        return Owner::Blank;
    if (onlyByFlock)
        return Owner::Dead;
    const ssize_t digits = at;
    while (at < n && text[at] >= '0' && text[at] <= '9' && pid < (qint64(1) << 31))
        pid = pid * 10 + (text[at++] - '0');
    if (at == digits || pid <= 0 || pid >= (qint64(1) << 31) || (at < n && text[at] != '\n'))
        return Owner::Unknown;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM ? Owner::Living : Owner::Dead;
}

qint64 AgeMs(const struct stat& st)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const qint64 ms = (qint64(now.tv_sec) - st.st_mtim.tv_sec) * 1000 + (now.tv_nsec - st.st_mtim.tv_nsec) / 1000000;
    return ms < 0 ? -ms : ms; // a clock set back after the cut
}

} // namespace

bool ClearStaleLock(const QString& path, bool onlyByFlock)
{
    const QByteArray name = QFile::encodeName(path);
    for (int look = 0; look < 2; ++look) {
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (fd < 0)
            return errno == ENOENT;
        struct stat st, now;
        Owner owner = Owner::Unknown;
        // Held by flock while this one looks, a holder that comes meanwhile waits or fails.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            owner = OwnerOf(fd, onlyByFlock);
        const bool blank = owner == Owner::Blank;
        const qint64 age = blank ? AgeMs(st) : 0;
        if (blank && age < kNewLockMs && look == 0) {
            ::close(fd);
            TimeSource::Instance().Block(int(kNewLockMs - age));
            continue;
        }
        const bool stale = owner == Owner::Dead || (blank && age >= kNewLockMs);
        // Only the file looked at, not one made at the name since.
        const bool gone = stale && ::stat(name.constData(), &now) == 0 && now.st_dev == st.st_dev
                          && now.st_ino == st.st_ino && ::unlink(name.constData()) == 0;
        ::close(fd);
        return gone;
    }
    return false;
}

} // namespace platform
