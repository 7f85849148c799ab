// The serial port stand-in: QSerialPort behind the port interface.
#include "platform/SerialPort.h"

#include <QDir>
#include <QFileInfo>
#include "platform/SettingsStore.h"
#include "platform/StaleLock.h"

#include <map>
#include <optional>

#include <QFile>
#include <QSerialPort>
#include <QStringList>

#include <cerrno>
#include <cstring>
#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace platform {

bool ParseSerialSettings(const QString& text, SerialSettings& settings)
{
    const QStringList parts = text.split(',');
    if (parts.size() != 4)
        return false;
    SerialSettings s;
    bool ok = false;
    const QString baud = parts[0].trimmed();
    s.baud = baud.toInt(&ok);
    if (!ok || s.baud <= 0 || baud.startsWith('+'))
        return false;
    const QString parity = parts[1].trimmed().toLower();
    if (parity.size() != 1 || !QString("noems").contains(parity))
        return false;
    s.parity = char(parity[0].unicode());
    const QString data = parts[2].trimmed();
    s.dataBits = data.toInt(&ok);
    if (!ok || data.size() != 1 || s.dataBits < 5 || s.dataBits > 8)
        return false;
    const QString stop = parts[3].trimmed();
    if (stop == "1")
        s.stopBitsTimesTwo = 2;
    else if (stop == "1.5")
        s.stopBitsTimesTwo = 3;
    else if (stop == "2")
        s.stopBitsTimesTwo = 4;
    else
        return false;
    settings = s;
    return true;
}

QString SerialDevicePath(int portNumber)
{
    if (portNumber < 1)
        return {};
    const auto mapped = SettingsStore::Instance().Value(QString("Ports/COM%1").arg(portNumber));
    if (mapped && !mapped->trimmed().isEmpty())
        return mapped->trimmed();
#if defined(Q_OS_WIN)
    return QString("COM%1").arg(portNumber);
#else
    if (portNumber <= 4)
        return QString("/dev/ttyS%1").arg(portNumber - 1);
    if (portNumber <= 20)
        return QString("/dev/ttyUSB%1").arg(portNumber - 5);
    if (portNumber <= 32)
        return QString("/dev/ttyACM%1").arg(portNumber - 21);
    return {};
#endif
}

namespace {

PortOpenFailure g_lastFailure;

// The numbers the user chose since the settings lost their devices, with the device each
// stood for then; they belong to the store they were chosen with.
std::map<int, QString>& ConfirmedDevices()
{
    static std::map<int, QString> devices;
    static const SettingsStore* owner = nullptr;
    if (&SettingsStore::Instance() != owner) {
        devices.clear();
        owner = &SettingsStore::Instance();
    }
    return devices;
}

QString MappingKey(int portNumber) { return QString("Ports/COM%1").arg(portNumber); }

} // namespace

SerialDevice DeviceToOpen(int portNumber)
{
    SettingsStore& store = SettingsStore::Instance();
    if (portNumber < 1 || !store.Lost(MappingKey(portNumber)))
        return SerialDevice{SerialDevicePath(portNumber), QString()};
    const auto confirmed = ConfirmedDevices().find(portNumber);
    if (confirmed != ConfirmedDevices().end())
        return SerialDevice{confirmed->second, QString()};
    // The default device would be a guess: it may be another line than the one the file named.
    const QString file = QDir::toNativeSeparators(store.FileName());
    g_lastFailure = PortOpenFailure{portNumber, QString(),
                                    QString("the settings file \"%1\" is damaged and does not hold the device of COM%2")
                                        .arg(file)
                                        .arg(portNumber),
                                    file};
    return SerialDevice{QString(), file};
}

void ConfirmSerialDevice(int portNumber)
{
    if (portNumber >= 1 && SettingsStore::Instance().Lost(MappingKey(portNumber)))
        ConfirmedDevices()[portNumber] = SerialDevicePath(portNumber);
}

bool IsPseudoTerminal(const QString& devicePath)
{
    const QString real = QFileInfo(devicePath).canonicalFilePath();
    return real.startsWith(QLatin1String("/dev/pts/")) || real == QLatin1String("/dev/ptmx");
}

SerialPort::~SerialPort() = default;

namespace {

const QString kInUse = QStringLiteral("the port is in use by another program or another Quarno Q2 window");

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Qt's own words where the system's are not to be had.
QString ReasonText(QSerialPort::SerialPortError error, const QString& qtText)
{
    // The device itself opened for the claim: Qt's refusal is the lock file another program holds.
    return error == QSerialPort::PermissionError ? kInUse : qtText;
}

// While a unit command runs, the devices its ports claimed stay claimed past each port's end,
// until the command ends: between two of its links no other run gets the line.
struct CommandClaims {
    int holds = 0;
    std::map<QString, int> devices; // device -> the claiming descriptor
};
CommandClaims& Held()
{
    static CommandClaims held;
    return held;
}

// The device held for one port object alone, from its first open to its end (or the end of the
// command it opened in). A link opens its port for every package; between two of them neither
// another window of the program nor another program that keeps to the lock (flock on the device)
// may get in and talk to the unit.
class DeviceClaim {
public:
    ~DeviceClaim() { Release(); }
    // "" once the device is held; else why not.
    QString Take(const QString& device)
    {
#if defined(Q_OS_UNIX)
        if ((m_fd >= 0 || m_shared) && m_device == device)
            return QString();
        Release();
        if (Held().devices.count(device)) {
            m_shared = true; // the running command's own claim
            m_device = device;
            return QString();
        }
        const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            // Another program opened the line for itself alone (TIOCEXCL).
            return error == EBUSY ? kInUse + QStringLiteral(" (") + SystemReason(error) + QLatin1Char(')')
                                  : SystemReason(error);
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            return error == EWOULDBLOCK ? kInUse : SystemReason(error);
        }
        m_device = device;
        if (Held().holds > 0) {
            Held().devices[device] = fd;
            m_shared = true;
        } else {
            m_fd = fd;
        }
#else
        Q_UNUSED(device); // a Windows port opens for one program alone by itself
#endif
        return QString();
    }
    void Release()
    {
#if defined(Q_OS_UNIX)
        if (m_fd >= 0)
            ::close(m_fd);
#endif
        m_fd = -1;
        m_shared = false;
        m_device.clear();
    }

private:
    int m_fd = -1;
    bool m_shared = false; // the command's claim, kept past this port
    QString m_device;
};

// Qt's lock file of a device ("LCK..ttyUSB0", "LCK..pts_3"), in whichever folder of those it
// may use it lies. A lock that no process holds (a cut left it) is taken over; the device itself
// is held meanwhile, so no other window of the program is opening it. True when one was removed.
bool ClearStaleDeviceLock(const QString& device)
{
    QString port = device.startsWith(QLatin1String("/dev/")) ? device.mid(5) : device;
    port.replace(QLatin1Char('/'), QLatin1Char('_'));
    bool cleared = false;
    for (const char* folder : {"/var/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp", "/tmp", "/var/tmp", "/run/lock"}) {
        const QString lock = QString::fromLatin1(folder) + QStringLiteral("/LCK..") + port;
        if (QFileInfo::exists(lock) && ClearStaleLock(lock))
            cleared = true;
    }
    return cleared;
}

void Record(int portNumber, const QString& device, const QString& reason)
{
    g_lastFailure = PortOpenFailure{portNumber, device, reason, QString()};
}

class QtSerialPort : public SerialPort {
public:
    QtSerialPort()
    {
        QObject::connect(&m_port, &QSerialPort::readyRead, this, &SerialPort::BytesArrived);
        // A read that fails means the device is gone; left open, the port would be reported
        // readable again at once, for ever.
        QObject::connect(&m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
            if ((error != QSerialPort::ResourceError && error != QSerialPort::ReadError) || !m_port.isOpen())
                return;
            m_port.close();
            QMetaObject::invokeMethod(this, [this] { emit Lost(); }, Qt::QueuedConnection);
        });
    }

    bool Open(int portNumber, const QString& settings) override
    {
        Close();
        m_openError.clear();
        SerialSettings s;
        const SerialDevice resolved = DeviceFor(portNumber);
        const QString device = resolved.path;
        if (!resolved.settingsFile.isEmpty()) {
            m_openError = QStringLiteral("Port %1 was not opened: %2").arg(portNumber).arg(g_lastFailure.reason);
            return false;
        }
        if (!ParseSerialSettings(settings, s)) {
            m_openError = QStringLiteral("Invalid port settings '%1'").arg(settings);
            Record(portNumber, device, m_openError);
            return false;
        }
        if (device.isEmpty()) {
            m_openError = QStringLiteral("No device for port %1").arg(portNumber);
            Record(portNumber, device, QStringLiteral("no device for this port number"));
            return false;
        }
        const QString refused = m_claim.Take(device);
        if (!refused.isEmpty()) {
            m_openError = QStringLiteral("Port %1 (%2) could not be opened: %3").arg(portNumber).arg(device, refused);
            Record(portNumber, device, refused);
            return false;
        }
        m_port.setPortName(device);
        if (!m_port.open(QIODevice::ReadWrite) && (m_port.error() != QSerialPort::PermissionError
                                                   || !ClearStaleDeviceLock(device) || !m_port.open(QIODevice::ReadWrite))) {
            m_openError = QStringLiteral("Port %1 (%2) could not be opened: %3").arg(portNumber).arg(device, m_port.errorString());
            Record(portNumber, device, ReasonText(m_port.error(), m_port.errorString()));
            return false;
        }
        QSerialPort::Parity parity = QSerialPort::NoParity;
        switch (s.parity) {
        case 'o': parity = QSerialPort::OddParity; break;
        case 'e': parity = QSerialPort::EvenParity; break;
        case 'm': parity = QSerialPort::MarkParity; break;
        case 's': parity = QSerialPort::SpaceParity; break;
        default: break;
        }
        const auto stop = s.stopBitsTimesTwo == 4   ? QSerialPort::TwoStop
                          : s.stopBitsTimesTwo == 3 ? QSerialPort::OneAndHalfStop
                                                    : QSerialPort::OneStop;
        // A real line that does not take the settings would only deliver garbled replies.
        bool accepted = m_port.setBaudRate(s.baud);
        accepted = m_port.setParity(parity) && accepted;
        accepted = m_port.setDataBits(QSerialPort::DataBits(s.dataBits)) && accepted;
        accepted = m_port.setStopBits(stop) && accepted;
        accepted = m_port.setFlowControl(QSerialPort::NoFlowControl) && accepted;
        if (!accepted && !IsPseudoTerminal(device)) {
            m_openError = QStringLiteral("Port %1 (%2) refused the line settings '%3': %4")
                              .arg(portNumber)
                              .arg(device, settings, m_port.errorString());
            Record(portNumber, device, QStringLiteral("the line refused the settings %1").arg(settings));
            m_port.close();
            return false;
        }
        g_lastFailure = PortOpenFailure{portNumber, device, QString(), QString()};
        return true;
    }

    QString OpenError() const override { return m_openError; }

    void Close() override
    {
        if (m_port.isOpen())
            m_port.close();
    }

    bool IsOpen() const override { return m_port.isOpen(); }

    bool Write(const QByteArray& bytes) override
    {
        if (!m_port.isOpen())
            return false;
        if (m_port.write(bytes) != bytes.size())
            return false;
        m_port.flush();
        return true;
    }

    QByteArray ReadAll() override { return m_port.isOpen() ? m_port.readAll() : QByteArray(); }

    void DiscardInput() override
    {
        if (!m_port.isOpen())
            return;
        m_port.readAll();
        m_port.clear(QSerialPort::Input);
    }

private:
    // A link opens its port for every package: it looks the mapping up once, at its first open,
    // and the next link sees an edited mapping.
    SerialDevice DeviceFor(int portNumber)
    {
        if (!m_deviceOf || *m_deviceOf != portNumber || !m_device.settingsFile.isEmpty()) {
            m_device = DeviceToOpen(portNumber);
            m_deviceOf = portNumber;
        }
        return m_device;
    }

    QString m_openError;
    DeviceClaim m_claim; // outlives every package's open and close of m_port
    QSerialPort m_port;
    std::optional<int> m_deviceOf;
    SerialDevice m_device;
};

SerialPort::Factory& CurrentFactory()
{
    static SerialPort::Factory factory;
    return factory;
}

} // namespace

PortOpenFailure SerialPort::LastOpenFailure() { return g_lastFailure; }

SerialPort::CommandHold::CommandHold() { ++Held().holds; }

SerialPort::CommandHold::~CommandHold()
{
    if (--Held().holds > 0)
        return;
#if defined(Q_OS_UNIX)
    for (const auto& [device, fd] : Held().devices)
        ::close(fd);
#endif
    Held().devices.clear();
}

std::unique_ptr<SerialPort> SerialPort::Create()
{
    // A new link: what an earlier one ran into no longer says anything.
    g_lastFailure = PortOpenFailure{};
    if (CurrentFactory())
        if (auto port = CurrentFactory()())
            return port;
    return std::make_unique<QtSerialPort>();
}

void SerialPort::SetFactory(Factory factory) { CurrentFactory() = std::move(factory); }

} // namespace platform
