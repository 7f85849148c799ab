#pragma once
// A unit command's port number pointed at a simulated unit served on a pseudo-terminal: the
// program then talks through its real serial port, with the link's time-outs shortened.
#include "app/services/modRegistry.h"
#include "platform/SerialPort.h"
#include "platform/SettingsStore.h"
#include "seriallink/XelCommTesting.h"
#include "tools/ecxsim/PtyServer.h"

#include <QString>

namespace testing_doubles {

// False where the system gives no pseudo-terminal (the server's ErrorString says why).
inline bool ServeOnPseudoTerminal(ecxsim::PtyServer& server, int port)
{
    if (!server.Open())
        return false;
    platform::SerialPort::SetFactory({});
    XelCommTesting::SetMillisecondsPerSecond(250);
    platform::SettingsStore::Instance().SetValue(QStringLiteral("Ports/COM%1").arg(port), server.SlavePath());
    modRegistry::SaveCommPort(port);
    return true;
}

} // namespace testing_doubles
