#include "platform/FileIdentity.h"
#include "platform/InstanceSlot.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

class RealFileIdentity : public FileIdentity {
public:
    bool Stamp(const QString& path, FileStamp& stamp) override
    {
        stamp = FileStamp();
        struct stat st;
        if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
            return false;
        stamp.device = quint64(st.st_dev);
        stamp.inode = quint64(st.st_ino);
        stamp.size = qint64(st.st_size);
        stamp.writeSeconds = qint64(st.st_mtim.tv_sec);
        stamp.writeNanoseconds = qint64(st.st_mtim.tv_nsec);
        stamp.changeSeconds = qint64(st.st_ctim.tv_sec);
        stamp.changeNanoseconds = qint64(st.st_ctim.tv_nsec);
        stamp.links = quint64(st.st_nlink);
        return true;
    }

    bool SetLastWriteTime(const QString& path, const FileStamp& stamp) override
    {
        if (path.isEmpty() || !stamp.IsValid())
            return false;
        struct timespec times[2];
        times[0].tv_sec = 0;
        times[0].tv_nsec = UTIME_OMIT;
        times[1].tv_sec = time_t(stamp.writeSeconds);
        times[1].tv_nsec = long(stamp.writeNanoseconds);
        // Synced with the time, as the write before it: a cut must not leave the file's new
        // time after the program relied on the old one.
        const QByteArray name = QFile::encodeName(path);
        const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return ::utimensat(AT_FDCWD, name.constData(), times, 0) == 0;
        const bool set = ::futimens(fd, times) == 0 && (::fsync(fd) == 0 || errno == EINVAL);
        ::close(fd);
        return set;
    }
};

InstanceSlot<FileIdentity, RealFileIdentity> g_identity;

} // namespace

QDateTime FileStamp::LastWriteTime() const
{
    return QDateTime::fromMSecsSinceEpoch(writeSeconds * 1000 + writeNanoseconds / 1000000);
}

FileIdentity::~FileIdentity() = default;

bool FileIdentity::LastWriteTime(const QString& path, QDateTime& time)
{
    FileStamp stamp;
    if (!Stamp(path, stamp))
        return false;
    time = stamp.LastWriteTime();
    return true;
}

FileIdentity& FileIdentity::Instance() { return g_identity.get(); }
void FileIdentity::SetInstance(FileIdentity* identity) { g_identity.current = identity; }

} // namespace platform
