#include "app/unitops/UnitNotFound.h"

#include "extra/extra.h"
#include "app/services/modRegistry.h"
#include "app/unitops/UnitCommandStop.h"
#include "app/unitops/UnitOps.h"
#include "platform/MessagePresenter.h"
#include "platform/PortList.h"
#include "platform/SerialPort.h"
#include "platform/StatusSink.h"

namespace unitops {

namespace {

// The port and device tried, and the system's reason when the port could not be opened.
struct PortTried {
    int port = 0;
    QString device;
    QString refused;
    QString settingsFile; // lost the port's device: nothing was opened
};

PortTried Tried()
{
    PortTried tried;
    tried.port = modRegistry::GetCommPort();
    const platform::PortOpenFailure failure = platform::SerialPort::LastOpenFailure();
    tried.device = platform::PortList::Instance().DevicePath(tried.port);
    if (failure.portNumber == tried.port && !failure.device.isEmpty())
        tried.device = failure.device;
    if (failure.portNumber == tried.port) {
        tried.refused = failure.reason;
        tried.settingsFile = failure.settingsFile;
    }
    if (tried.device.isEmpty())
        tried.device = QStringLiteral("no device");
    return tried;
}

} // namespace

bool PortDeviceUnknown()
{
    const PortTried tried = Tried();
    return tried.port > 0 && !tried.settingsFile.isEmpty();
}

QString PortRefusal()
{
    const PortTried tried = Tried();
    if (tried.port <= 0 || tried.refused.isEmpty())
        return QString();
    if (!tried.settingsFile.isEmpty())
        return extra::FormatLangString(279, {tried.port, tried.settingsFile});
    return QStringLiteral("COM%1 (%2) could not be opened: ").arg(tried.port).arg(tried.device) + tried.refused;
}

QString UnitNotFoundStatus()
{
    const PortTried tried = Tried();
    if (tried.port <= 0)
        return QStringLiteral("No COM port is set for the Control Unit");
    if (!tried.refused.isEmpty())
        return PortRefusal();
    if (ProbeAnswersDamaged())
        return QStringLiteral("COM%1 (%2) was opened, but the Control Unit's answers arrived damaged")
            .arg(tried.port)
            .arg(tried.device);
    return QStringLiteral("COM%1 (%2) was opened, but no Control Unit answered").arg(tried.port).arg(tried.device);
}

void ShowUnitNotFound(bool windowless)
{
    // Nobody is asked once a stop came: the run ends with its own line.
    if (StopRequested())
        return;
    platform::StatusSink& sink = platform::StatusSink::Instance();
    // The text stays while the message is read and after it.
    sink.StopRestoreTimer(5000);
    sink.SetStatusText(UnitNotFoundStatus());
    // A port that would not open is no question of the cable: the message says why.
    const PortTried tried = Tried();
    if (tried.port > 0 && !tried.settingsFile.isEmpty())
        extra::LangMsgBox(windowless ? 154 : 153, platform::MsgStyle::Critical,
                          {tried.settingsFile, QStringLiteral("COM%1").arg(tried.port)});
    else if (tried.port > 0 && !tried.refused.isEmpty())
        extra::LangMsgBox(148, platform::MsgStyle::Critical,
                          {QStringLiteral("COM%1").arg(tried.port), tried.device, tried.refused});
    else
        extra::LangMsgBox(140, platform::MsgStyle::Critical);
}

} // namespace unitops
