#pragma once
#include "platform/PlatformExport.h"
#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace platform {

// A serial settings text such as "9600,o,8,1": baud rate, parity (n, o, e, m, s),
// data bits (5 to 8) and stop bits (1, 1.5 or 2).
struct SerialSettings {
    qint32 baud = 9600;
    char parity = 'n';
    int dataBits = 8;
    // Stop bits times two, so 1.5 is exact: 2, 3 or 4.
    int stopBitsTimesTwo = 2;
};

// False (and settings untouched) for a text that does not name a usable setting.
PLATFORM_EXPORT bool ParseSerialSettings(const QString& text, SerialSettings& settings);

// The device a port number stands for. The settings value "Ports/COM<n>" names it when
// present; otherwise on Linux COM1..COM4 are the built-in ports /dev/ttyS0../dev/ttyS3,
// COM5..COM20 the USB adapters /dev/ttyUSB0../dev/ttyUSB15 and COM21..COM32 the
// modem-class adapters /dev/ttyACM0../dev/ttyACM11. Empty for a number outside 1..32.
PLATFORM_EXPORT QString SerialDevicePath(int portNumber);

// Why the latest attempt to open a port failed: the number, the device it stands for and
// the system's reason. An empty reason when the latest open succeeded. settingsFile: the
// settings file that lost the number's device, so that no device was opened.
struct PortOpenFailure {
    int portNumber = 0;
    QString device;
    QString reason;
    QString settingsFile;
};

// The device a unit command opens for a port number: the one SerialDevicePath names, unless
// the settings file could not be read whole and the number's device is not among what was read
// of it. Then the device is not known and none may be opened (path empty, settingsFile names the
// file, and the refusal is the latest open's failure), until the user chooses the number again.
// Every open of a port, real or simulated, goes through it.
struct SerialDevice {
    QString path;
    QString settingsFile;
};
PLATFORM_EXPORT SerialDevice DeviceToOpen(int portNumber);
// The user chose the number, seeing the device SerialDevicePath names for it now: that is its
// device for the rest of the run, whatever the settings lost.
PLATFORM_EXPORT void ConfirmSerialDevice(int portNumber);

// True for a pseudo-terminal: it passes bytes but has no line, so it keeps no parity.
PLATFORM_EXPORT bool IsPseudoTerminal(const QString& devicePath);

// One serial port, opened by number and settings text. Bytes that arrive wait in the
// port until read; BytesArrived tells that some have come (on the event loop). From its first
// Open to its end the port holds its device for itself alone, across its Close: any other port
// on that device, in this program or another, is refused meanwhile as in use.
class PLATFORM_EXPORT SerialPort : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<SerialPort>()>;

    ~SerialPort() override;
    virtual bool Open(int portNumber, const QString& settings) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual bool Write(const QByteArray& bytes) = 0;
    // Everything that has arrived and was not read yet.
    virtual QByteArray ReadAll() = 0;
    // Drops whatever has arrived and not been read.
    virtual void DiscardInput() = 0;
    // Why the last Open failed ("" when it did not).
    virtual QString OpenError() const { return QString(); }
    // The failure of the latest Open of a real port since the latest Create (one link),
    // kept after that port is gone so that the user can be told what to fix.
    static PortOpenFailure LastOpenFailure();

    // While one lives (a unit command), a device claimed by a port stays claimed past that
    // port's end, for the ports that follow, until the last hold ends: the command holds its line
    // from its first request to its end, so no other run's request comes between two of its links.
    class PLATFORM_EXPORT CommandHold {
    public:
        CommandHold();
        ~CommandHold();
        CommandHold(const CommandHold&) = delete;
        CommandHold& operator=(const CommandHold&) = delete;
    };

    // A new port from the current factory (the real one unless a test replaced it).
    static std::unique_ptr<SerialPort> Create();
    // An empty factory restores the real port.
    static void SetFactory(Factory factory);

signals:
    void BytesArrived();
    // The device went away (unplugged, the other end of a pseudo-terminal closed): the port
    // has closed itself. Told on the event loop.
    void Lost();
};

} // namespace platform
