#include "platform/PortList.h"
#include "platform/SerialPort.h"
#include "platform/SettingsStore.h"
#include "tests/common/Doubles.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <memory>
#include <optional>
#include <pty.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A pseudo-terminal pair with port 7 pointed at it, and that port opened.
struct OpenedPseudoTerminal {
    int master = -1, slave = -1;
    std::unique_ptr<platform::SerialPort> port;
    bool Open()
    {
        char name[256] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
            return false;
        platform::SettingsStore::Instance().SetValue("Ports/COM7", QString::fromLatin1(name));
        port = platform::SerialPort::Create();
        return port->Open(7, "9600,o,8,1");
    }
    void CloseOtherEnd()
    {
        close(slave);
        close(master);
        slave = master = -1;
    }
    ~OpenedPseudoTerminal()
    {
        if (port)
            port->Close();
        if (master >= 0)
            CloseOtherEnd();
    }
};

TEST(SerialPortOpen, PseudoTerminalsAreToldFromLines)
{
    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    EXPECT_TRUE(platform::IsPseudoTerminal(QString::fromLatin1(name)));
    EXPECT_FALSE(platform::IsPseudoTerminal("/dev/null"));
    EXPECT_FALSE(platform::IsPseudoTerminal("/dev/no-such-port"));
    EXPECT_FALSE(platform::IsPseudoTerminal(""));
    close(slave);
    close(master);
}

TEST(SerialPortOpen, AFailedOpenSaysWhy)
{
    testing_doubles::PlatformDoubles doubles;
    platform::SettingsStore::Instance().SetValue("Ports/COM9", doubles.dir.filePath("missing-device"));
    auto port = platform::SerialPort::Create();
    EXPECT_FALSE(port->Open(9, "9600,o,8,1"));
    EXPECT_TRUE(port->OpenError().contains("could not be opened")) << port->OpenError().toStdString();
    EXPECT_FALSE(port->Open(9, "9600,q,8,1"));
    EXPECT_TRUE(port->OpenError().startsWith("Invalid port settings")) << port->OpenError().toStdString();
}

TEST(SerialPortOpen, APseudoTerminalOpensWithOddParity)
{
    testing_doubles::PlatformDoubles doubles;
    OpenedPseudoTerminal pty;
    EXPECT_TRUE(pty.Open()) << (pty.port ? pty.port->OpenError().toStdString() : "no pseudo-terminal");
    ASSERT_TRUE(pty.port);
    EXPECT_EQ(pty.port->OpenError(), "");
}

// The other end goes away: the port closes itself and says so, instead of being reported
// readable again and again.
TEST(SerialPortOpen, APortWhoseDeviceGoesAwayClosesAndTellsIt)
{
    testing_doubles::PlatformDoubles doubles;
    OpenedPseudoTerminal pty;
    ASSERT_TRUE(pty.Open());
    QSignalSpy lost(pty.port.get(), &platform::SerialPort::Lost);
    pty.CloseOtherEnd();
    ASSERT_TRUE(lost.wait(3000));
    EXPECT_FALSE(pty.port->IsOpen());
    EXPECT_EQ(pty.port->ReadAll(), QByteArray());
}

// A unit command holds its line from its first request to its end: another run (a lock taken
// as another program takes it) cannot get in between two of its links, and gets it once it ends.
TEST(SerialPortOpen, ACommandHoldsItsLineBetweenItsLinks)
{
    for (const bool inCommand : {true, false}) {
        SCOPED_TRACE(inCommand ? "in a command" : "a link alone");
        testing_doubles::PlatformDoubles doubles;
        int master = -1, slave = -1;
        char name[256] = {};
        ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
        platform::SettingsStore::Instance().SetValue("Ports/COM7", QString::fromLatin1(name));
        const auto otherRunGetsIt = [&] {
            const int other = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
            const bool got = ::flock(other, LOCK_EX | LOCK_NB) == 0;
            ::close(other);
            return got;
        };
        std::optional<platform::SerialPort::CommandHold> command;
        if (inCommand)
            command.emplace();
        for (int link = 0; link < 2; ++link) {
            ASSERT_TRUE(platform::SerialPort::Create()->Open(7, "9600,o,8,1"));
            EXPECT_EQ(otherRunGetsIt(), !inCommand);
        }
        command.reset();
        EXPECT_TRUE(otherRunGetsIt());
        close(slave);
        close(master);
    }
}

TEST(SerialPortOpen, APortSetToALinkIsListedAsTheDeviceItPointsAt)
{
    testing_doubles::PlatformDoubles doubles;
    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    const QString link = doubles.dir.filePath("ecx-line");
    ASSERT_EQ(symlink(name, link.toLocal8Bit().constData()), 0);
    platform::SettingsStore::Instance().SetValue("Ports/COM30", link);
    platform::SettingsStore::Instance().SetValue("Ports/COM31", QString::fromLatin1(name));
    platform::SettingsStore::Instance().SetValue("Ports/COM32", doubles.dir.filePath("no-line"));
    platform::PortList* stand = &platform::PortList::Instance();
    platform::PortList::SetInstance(nullptr); // the real list
    const QList<int> present = platform::PortList::Instance().PresentPorts();
    platform::PortList::SetInstance(stand);
    EXPECT_TRUE(present.contains(30));
    EXPECT_TRUE(present.contains(31));
    EXPECT_FALSE(present.contains(32));
    close(slave);
    close(master);
}

} // namespace
