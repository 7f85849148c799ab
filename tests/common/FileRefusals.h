#pragma once
// What makes the system refuse a file, for the checks that a refusal gives the system's reason.
#include <QFile>
#include <QString>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>

namespace testing_files {

// Root reads and writes whatever the permission bits say: run as root, the block runs as
// "nobody" (root's groups stay); an ordinary user's run needs no change.
class AsOrdinaryUser {
public:
    AsOrdinaryUser() { m_switched = ::geteuid() == 0 && ::setegid(65534) == 0 && ::seteuid(65534) == 0; }
    ~AsOrdinaryUser()
    {
        if (m_switched && ::seteuid(0) == 0)
            ::setegid(0);
    }

private:
    bool m_switched = false;
};

// A small tmpfs on a folder until the guard goes; mounting needs root, Why() says why not.
class SmallFileSystem {
public:
    SmallFileSystem(const QString& folder, int kilobytes) : m_folder(QFile::encodeName(folder))
    {
        const QByteArray size = "size=" + QByteArray::number(kilobytes) + "k";
        if (::mount("tmpfs", m_folder.constData(), "tmpfs", 0, size.constData()) != 0)
            m_why = QStringLiteral("no tmpfs could be mounted: ") + QString::fromLocal8Bit(std::strerror(errno));
    }
    ~SmallFileSystem()
    {
        if (m_why.isEmpty())
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    QString Why() const { return m_why; }
    bool MakeReadOnly() { return ::mount("tmpfs", m_folder.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0; }

private:
    QByteArray m_folder;
    QString m_why;
};

} // namespace testing_files
