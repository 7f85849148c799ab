#include "platform/RegularFile.h"
#include "tests/common/NonRegularFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

// The check itself must never open the name: a pipe would hold it until the deadline ends the run.
TEST(RegularFile, OnlyARegularFileOrALinkToOneCounts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("setup.QRN");
    const QString pipe = dir.filePath("pipe.QRN");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(testing_files::MakePipe(pipe));
    ASSERT_TRUE(QFile::link(file, dir.filePath("link.QRN")));
    ASSERT_TRUE(QFile::link(pipe, dir.filePath("pipelink.QRN")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.QRN"));
    const struct {
        QString path;
        bool regular;
    } rows[] = {
        {file, true},
        {dir.filePath("link.QRN"), true},
        {pipe, false},
        {dir.filePath("pipelink.QRN"), false},
        {dir.filePath("folder.QRN"), false},
        {testing_files::Device(), false},
        {QStringLiteral("/dev/null"), false},
        {dir.filePath("none.QRN"), false},
        {QString(), false},
    };
    for (const auto& row : rows) {
        const testing_files::Deadline deadline("IsRegularFile(" + row.path.toStdString() + ")");
        EXPECT_EQ(platform::IsRegularFile(row.path), row.regular) << row.path.toStdString();
    }
}

// A name's full form opens what the name itself opens (the system, asked from the folder, is
// the judge): ".." climbs from where a link leads, and a name that fails ("x/" for a file, a
// folder that is not there) fails as given, never as some other name. Without a working folder
// a relative name names nothing.
TEST(RegularFile, TheFullNameIsTheFileTheSystemOpens)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QString dir = QFileInfo(temporary.path()).canonicalFilePath();
    QDir(dir).mkpath("far/real");
    QDir(dir).mkpath("sub");
    ASSERT_TRUE(QFile::link("far/real", dir + "/linkdir"));
    for (const char* name : {"here.QRN", "far/here.QRN", " here.QRN "}) {
        QFile file(dir + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const auto opened = [](const QString& folder, const QString& name) {
        const int at = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
        struct stat st {};
        const bool found = at >= 0 && ::fstatat(at, QFile::encodeName(name).constData(), &st, 0) == 0;
        const int error = errno;
        if (at >= 0)
            ::close(at);
        return found ? std::tuple(0, st.st_dev, st.st_ino) : std::tuple(error, dev_t(), ino_t());
    };
    struct Row {
        QString typed, full; // full: relative to the folder, "" none
        bool folderGone = false;
    };
    const Row rows[] = {
        {"here.QRN", "here.QRN"},
        {"./sub//here.QRN", "sub/here.QRN"},
        {"sub/../here.QRN", "here.QRN"},
        {"linkdir/../here.QRN", "far/here.QRN"},
        {dir + "/linkdir/../here.QRN", "far/here.QRN"},
        {" here.QRN ", " here.QRN "},
        {"here.QRN/", "here.QRN/"},
        {"missing/../here.QRN", "missing/../here.QRN"},
        {"here.QRN", "", true},
        {dir + "/here.QRN", "here.QRN", true},
    };
    const QString before = QDir::currentPath();
    for (const Row& row : rows) {
        const std::string name = row.typed.toStdString();
        if (row.folderGone)
            ASSERT_TRUE(QDir().mkdir(dir + "/gone") && QDir::setCurrent(dir + "/gone") && QDir().rmdir(dir + "/gone"));
        const QString full = platform::FullFileName(row.typed, row.folderGone ? QString() : dir);
        QDir::setCurrent(before);
        EXPECT_EQ(full.toStdString(), row.full.isEmpty() ? "" : (dir + "/" + row.full).toStdString()) << name;
        if (!row.full.isEmpty())
            EXPECT_EQ(opened("/", full), opened(dir, row.typed)) << name;
    }
}
