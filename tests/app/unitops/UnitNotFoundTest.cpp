// When no unit answers, message 140 keeps its text and the status bar says which port and
// device were tried and why they failed; a port that would not open gets message 148 with the
// system's reason instead.
#include "tests/app/unitops/UnitOpsTestSupport.h"

#include "app/unitops/UnitNotFound.h"
#include "platform/SettingsStore.h"
#include "tools/ecxsim/PtyServer.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <optional>
#include <cerrno>
#include <cstring>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace unitops_test {
namespace {

using namespace unitops;

TEST_F(UnitOpsTest, UnitNotFoundNamesThePortTheDeviceAndTheReason)
{
    const QString missing = doubles.dir.filePath("missing-device");
    const QString plainFile = doubles.dir.filePath("not-a-line");
    {
        QFile f(plainFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ecxsim::PtyServer line(&unit), barred(&unit), leftLocked(&unit);
    if (!line.Open() || !barred.Open() || !leftLocked.Open())
        GTEST_SKIP() << "no pseudo-terminal: " << line.ErrorString().toStdString();
    // Another window's link holds the line between two of its requests.
    platform::SerialPort::SetFactory({});
    platform::SettingsStore::Instance().SetValue("Ports/COM2", line.SlavePath());
    const std::unique_ptr<platform::SerialPort> otherWindow = platform::SerialPort::Create();
    ASSERT_TRUE(otherWindow->Open(2, "9600,o,8,1"));
    otherWindow->Close();
    // A device the user may not open. Root passes any mode bits by its capability to override
    // them: the row takes that from this thread while it runs.
    ASSERT_TRUE(QFile::setPermissions(barred.SlavePath(), {}));
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct caps[2]{}, barredCaps[2]{};
    ASSERT_EQ(::syscall(SYS_capget, &header, caps), 0);
    std::copy(caps, caps + 2, barredCaps);
    barredCaps[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    const QString system = QString::fromLocal8Bit(std::strerror(EACCES));
    const QString opened = " could not be opened: ";
    struct Row {
        const char* what;
        int port;
        QString device;  // mapped in the settings; "" keeps the usual name
        bool realPort;   // else the simulated unit, silent
        QString status;  // the whole text, or its start when `prefixOnly`
        bool prefixOnly;
        QString reason; // of message 148; "" for message 140
        QByteArray settings = {}; // a settings file to run on: one that lost COM1's device gets message 153
        Unit::Fault fault = Unit::Fault::Silence; // of the simulated unit's every reply
    } rows[] = {
        {"missing device", 7, missing, true, "COM7 (" + missing + ")" + opened + std::strerror(ENOENT), false,
         std::strerror(ENOENT)},
        // A later link that opens its port does not repeat the earlier failure.
        {"silent unit", 7, "", false, "COM7 (/dev/ttyUSB2) was opened, but no Control Unit answered", false, ""},
        {"damaged answers", 7, "", false, "COM7 (/dev/ttyUSB2) was opened, but the Control Unit's answers arrived damaged",
         false, "", {}, Unit::Fault::BadBlockCheck},
        {"not a serial line", 3, plainFile, true, "COM3 (" + plainFile + ")" + opened, true, "?"},
        {"no port set", 0, "", false, "No COM port is set for the Control Unit", false, ""},
        {"in use by another window", 2, line.SlavePath(), true,
         "COM2 (" + line.SlavePath() + ")" + opened + "the port is in use by another program or another Quarno Q2 window",
         false, "the port is in use by another program or another Quarno Q2 window"},
        {"not permitted", 4, barred.SlavePath(), true, "COM4 (" + barred.SlavePath() + ")" + opened + system, false, system},
        // Cut inside its [Ports] section: no device is opened until the port is chosen again.
        {"settings lost the device", 1, "", false, extra::FormatLangString(279, {1, doubles.dir.filePath("cut.ini")}), false,
         "", "[General]\nCommPort=1\nFileSaveLocation=C:\\S\\\n[Ports]\nCOM1=/dev/pts/9\n"},
        {"a stale lock taken over", 5, leftLocked.SlavePath(), true,
         "COM5 (" + leftLocked.SlavePath() + ") was opened, but no Control Unit answered", false, ""},
    };
    // A lock a cut left empty on a line a few seconds ago, that no process holds.
    QFile stale("/var/lock/LCK.." + leftLocked.SlavePath().mid(5).replace('/', '_'));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    ASSERT_TRUE(stale.setFileTime(QDateTime::currentDateTime().addSecs(-5), QFileDevice::FileModificationTime));
    stale.close();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        unit.ClearFaults();
        unit.SetFault(row.fault, -1);
        modRegistry::SaveCommPort(qint16(row.port));
        if (row.port != 2)
            platform::SettingsStore::Instance().SetValue(QStringLiteral("Ports/COM%1").arg(row.port), row.device);
        if (row.realPort)
            platform::SerialPort::SetFactory({});
        else
            wire = Bind(unit);
        doubles.presenter.shown.clear();
        std::optional<platform::QtSettingsStore> cut;
        const int heard = unit.PackagesReceived();
        if (!row.settings.isEmpty()) {
            QFile file(doubles.dir.filePath("cut.ini"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(row.settings) == row.settings.size());
            file.close();
            platform::SettingsStore::SetInstance(&cut.emplace(file.fileName()));
        }
        if (row.port == 4)
            ::syscall(SYS_capset, &header, barredCaps);
        EXPECT_FALSE(DetectUnit());
        ::syscall(SYS_capset, &header, caps);
        ShowUnitNotFound();
        ASSERT_EQ(ShownCount(), 1);
        const QString status = doubles.status.text;
        if (cut) {
            EXPECT_EQ(doubles.presenter.shown[0].text, extra::FormatLangString(153, {cut->FileName(), "COM1"}));
            EXPECT_EQ(unit.PackagesReceived(), heard);
            modRegistry::ChooseCommPort(1); // Options, OK: the port shown is the user's
            EXPECT_FALSE(DetectUnit());
            EXPECT_EQ(UnitNotFoundStatus(), "COM1 (/dev/ttyS0) was opened, but no Control Unit answered");
            platform::SettingsStore::SetInstance(doubles.settings.get());
        } else if (row.reason.isEmpty())
            EXPECT_EQ(doubles.presenter.shown[0].text.toStdString(), extra::FormatLangString(140, {}).toStdString());
        else
            EXPECT_EQ(doubles.presenter.shown[0].text.toStdString(),
                      extra::FormatLangString(148, {QStringLiteral("COM%1").arg(row.port), row.device,
                                                    row.prefixOnly ? status.mid(row.status.size()) : row.reason})
                          .toStdString());
        if (row.prefixOnly) {
            EXPECT_TRUE(status.startsWith(row.status)) << status.toStdString();
            EXPECT_GT(status.size(), row.status.size()) << "the system's reason is missing";
        } else {
            EXPECT_EQ(status.toStdString(), row.status.toStdString());
        }
    }
    EXPECT_FALSE(stale.exists());
    stale.remove();
}

} // namespace
} // namespace unitops_test
