#include "app/unitops/UnitRegisters.h"

#include "app/pages/PageApis.h"
#include "app/pages/common/PageCommon.h"
#include "extra/extra.h"
#include "app/services/modRegistry.h"
#include "app/unitops/UnitCommandStop.h"
#include "app/unitops/UnitNotFound.h"
#include "app/unitops/UnitOps.h"
#include "platform/MessagePresenter.h"
#include "platform/SerialPort.h"
#include "platform/TimeSource.h"
#include "seriallink/Comm.h"

#include <QApplication>
#include <QDateTime>
#include <QTimeZone>
#include <QWidget>

#include <optional>

namespace unitops {

namespace {

FrameApi* g_frame = nullptr;
// The last probe for the unit got answers that failed their block check.
bool g_probeDamaged = false;

// A service command is read back until the unit tells what it did, every second and for as long
// as a unit may stall after acknowledging it.
constexpr int kReadBackStepMs = 1000;
constexpr int kReadBackLimitMs = 15000;

// One short link: configured and started on construction, relocked (when this link wrote the
// unlock code) and ended on destruction, whatever path left the operation.
// A stop signal drops the request under way, but never the relock; the unit is then locked
// again whatever the link did, and nothing else is sent.
class ShortLink {
public:
    // retries: the reads a command depends on get the transfer's re-sends.
    explicit ShortLink(qint16 retries = 0)
    {
        m_ok = ConfigureUnitLink(m_comm, retries, 1);
        if (m_ok)
            m_comm.StartComm(false);
    }
    ~ShortLink()
    {
        if (m_ok && (m_unlockWritten || StopRequested())) {
            m_relocking = true;
            NoteRelock(RelockUnit(m_comm));
        }
        m_comm.EndComm();
    }
    ShortLink(const ShortLink&) = delete;
    ShortLink& operator=(const ShortLink&) = delete;

    bool Ok() const { return m_ok; }

    bool Unlock()
    {
        if (!Usable())
            return false;
        // Written is enough to owe the relock: the unit may have taken it without a reply.
        m_unlockWritten = true;
        NoteUnlock();
        if (!Set(ServiceRegisters::WriteUnlockRegister, WriteUnlockCode)) {
            if (!m_wentOut) {
                m_unlockWritten = false;
                NoteUnlockNotSent();
            }
            return false;
        }
        const auto back = Get(ServiceRegisters::WriteUnlockRegister);
        return back && *back == WriteUnlockCode;
    }
    bool Set(qint16 address, qint32 value)
    {
        m_wentOut = false;
        if (!Usable())
            return false;
        bool done = false;
        try {
            done = m_comm.SetRegister(address, value);
        } catch (const CommException&) {
            return false;
        }
        m_wentOut = RequestWentOut();
        return done;
    }
    bool SetMany(qint16 address, const QVector<qint32>& values)
    {
        m_wentOut = false;
        if (!Usable())
            return false;
        bool done = false;
        try {
            done = m_comm.SetRegisters(address, values);
        } catch (const CommException&) {
            return false;
        }
        m_wentOut = RequestWentOut();
        return done;
    }
    // The last write reached the line (whether or not the unit answered it).
    bool WentOut() const { return m_wentOut; }
    // The last read reached the line and got no answer.
    bool ReadLost() const { return m_readLost; }
    bool Damaged() const { return m_damaged; }
    std::optional<qint32> Get(qint16 address)
    {
        qint32 value = 0;
        m_readLost = m_damaged = false;
        if (!Usable())
            return std::nullopt;
        try {
            if (m_comm.GetRegister(address, value))
                return value;
        } catch (const CommException&) {
            return std::nullopt;
        }
        m_readLost = RequestWentOut() && !StopRequested();
        m_damaged = m_comm.ReplyDamaged();
        return std::nullopt;
    }
    // From here on the command has gone out: a stop lets the read-back finish, so that what
    // the unit did is told; the relock follows as usual.
    void KeepReadingBack()
    {
        m_readingBack = true;
        m_comm.SetRetries(TransferRetries);
    }
    std::optional<QVector<qint32>> GetMany(qint16 address, qint16 count)
    {
        QVector<qint32> values;
        if (!Usable())
            return std::nullopt;
        try {
            if (m_comm.GetRegisters(address, count, values) && values.size() == count)
                return values;
        } catch (const CommException&) {
        }
        return std::nullopt;
    }
    bool ReadBit(qint16 address)
    {
        bool value = false;
        m_damaged = false;
        if (!Usable())
            return false;
        try {
            if (m_comm.GetBit(address, value))
                return true;
        } catch (const CommException&) {
            return false;
        }
        m_damaged = m_comm.ReplyDamaged();
        return false;
    }

private:
    bool Usable() const { return m_ok && (m_readingBack || !StopRequested()); }

    Comm m_comm;
    bool m_ok = false;
    bool m_unlockWritten = false;
    bool m_wentOut = false;
    bool m_readLost = false;
    bool m_damaged = false;
    bool m_relocking = false;
    bool m_readingBack = false;
    UnitLinkScope m_stop{[this] {
        if (!m_relocking && !m_readingBack)
            m_comm.Cancel();
    }};
};

// No port stored: the port dialog. False when it was cancelled (or cannot be shown).
bool PortChosen()
{
    if (modRegistry::GetCommPort() != 0)
        return true;
    FrameApi* frame = UnitLinkFrame();
    if (!frame)
        return false;
    return !frame->ShowCommSetupCancelled();
}

// The pattern of the three probes: status text, port, hourglass, one read.
template <class Read>
bool Probe(quint16 statusId, qint16 retries, Read read)
{
    extra::ShowStatusMessage(statusId);
    if (modRegistry::GetCommPort() == 0) {
        extra::ShowStatusMessage(0);
        if (!PortChosen())
            return false;
    }
    bool result = false;
    {
        pagecommon::WaitCursor wait;
        if (modRegistry::GetCommPort() != 0) {
            ShortLink link(retries);
            result = read(link);
        }
    }
    extra::ShowStatusMessage(0);
    return result;
}

} // namespace

void SetUnitLinkFrame(FrameApi* frame) { g_frame = frame; }
FrameApi* UnitLinkFrame()
{
    if (g_frame)
        return g_frame;
    // The frame's receive asks for the unit before any command has installed the frame: the
    // main window is then found among the top-level windows, so the port can still be chosen.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* frame = dynamic_cast<FrameApi*>(widget))
            return frame;
    return nullptr;
}

bool ConfigureUnitLink(Comm& comm, qint16 retries, qint16 timeOut)
{
    try {
        comm.SetSettings(QStringLiteral("9600,o,8,1"));
        comm.SetCommPort(modRegistry::GetCommPort());
        comm.SetIdentity(240);
        comm.SetRetries(retries);
        comm.SetTimeOut(timeOut);
        comm.SetIgnorenotToMaster(true);
    } catch (const CommException&) {
        return false;
    }
    return true;
}

bool RelockUnit(Comm& comm)
{
    try {
        comm.SetRetries(TransferRetries);
        qint32 back = -1;
        return comm.SetRegister(ServiceRegisters::WriteUnlockRegister, 0)
            && comm.GetRegister(ServiceRegisters::WriteUnlockRegister, back) && back == 0;
    } catch (const CommException&) {
        return false;
    }
}

bool RequestWentOut() { return platform::SerialPort::LastOpenFailure().reason.isEmpty(); }

QString FirmwareVersionText(qint32 value)
{
    value &= 0xFFFF;
    return QString::number(value / 256) + QLatin1Char('.') + QString::number(value % 256);
}

namespace {

// A write of a service command went out, answered or not (a lost or damaged acknowledgement, a
// unit that stalls after it): the unit is read back until it tells what it did or the longest
// time a unit takes has passed. firstWait: the pause before the first read-back; judge: Done or
// NotDone for what was read, or nothing to read again.
template <class Read, class Judge>
void ReadBackCommand(ShortLink& link, int firstWait, Read read, Judge judge)
{
    NoteCommandSent(CommandSent::Unconfirmed);
    link.KeepReadingBack();
    platform::TimeSource& time = platform::TimeSource::Instance();
    const qint64 start = time.Milliseconds();
    if (firstWait > 0)
        time.Block(firstWait);
    for (;;) {
        const auto back = read();
        if (back)
            if (const std::optional<CommandSent> told = judge(*back)) {
                NoteCommandSent(*told);
                return;
            }
        // After a stop only a unit that still answers is waited for.
        if ((!back && StopRequested()) || time.Milliseconds() - start + kReadBackStepMs > kReadBackLimitMs)
            return;
        time.Block(kReadBackStepMs);
    }
}

} // namespace

bool SendUnitCommand(quint8 command)
{
    if (!PortChosen())
        return false;
    ShortLink link;
    if (!link.Unlock())
        return false;
    const auto before = link.Get(ServiceRegisters::CommandRegister);
    if (!before)
        return false;
    QByteArray bytes;
    extra::WordToBytes(*before, bytes);
    bytes[1] = char(command);
    link.Set(ServiceRegisters::CommandRegister, extra::BytesToWord(bytes));
    // Gone out, the unit may carry it out whatever comes after.
    if (!link.WentOut())
        return false;
    // The unit clears the low byte once done; while it still holds the command the unit may yet
    // carry it out.
    ReadBackCommand(link, 3000, [&] { return link.Get(ServiceRegisters::CommandRegister); },
                    [](qint32 back) -> std::optional<CommandSent> {
                        if ((back & 0xFF) == 0)
                            return CommandSent::Done;
                        return std::nullopt;
                    });
    return CommandSentSoFar() == CommandSent::Done;
}

bool WriteCounterRegisters(const QVector<qint32>& values)
{
    if (values.size() < 2 || !PortChosen())
        return false;
    ShortLink link;
    if (!link.Unlock())
        return false;
    const QVector<qint32> pair{values[0], values[1]};
    link.SetMany(ServiceRegisters::CounterBlock, pair);
    if (!link.WentOut())
        return false;
    ReadBackCommand(link, 500, [&] { return link.GetMany(ServiceRegisters::CounterBlock, 2); },
                    [&](const QVector<qint32>& back) -> std::optional<CommandSent> {
                        return back == pair ? CommandSent::Done : CommandSent::NotDone;
                    });
    return CommandSentSoFar() == CommandSent::Done;
}

bool WriteClockRegisters(const QVector<qint32>& values, bool& portCancelled)
{
    portCancelled = false;
    if (!PortChosen()) {
        portCancelled = true;
        return false;
    }
    ShortLink link;
    link.SetMany(ServiceRegisters::ClockBlock, values);
    if (!link.WentOut())
        return false;
    // The unit's clock runs on: a read-back up to a minute later is the time written.
    const auto minutes = [](const QVector<qint32>& v) {
        return QDateTime(QDate(v[4], v[3], v[2]), QTime(v[1], v[0]), QTimeZone::utc()).toSecsSinceEpoch() / 60;
    };
    ReadBackCommand(link, 0, [&] { return link.GetMany(ServiceRegisters::ClockBlock, 5); },
                    [&](const QVector<qint32>& back) -> std::optional<CommandSent> {
                        const bool valid = QDate(back[4], back[3], back[2]).isValid() && QTime(back[1], back[0]).isValid();
                        const qint64 ahead = valid ? minutes(back) - minutes(values) : -1;
                        return ahead == 0 || ahead == 1 ? CommandSent::Done : CommandSent::NotDone;
                    });
    return CommandSentSoFar() == CommandSent::Done;
}

bool DetectUnit()
{
    g_probeDamaged = false;
    return Probe(240, 0, [](ShortLink& link) {
        const bool found = link.ReadBit(ServiceRegisters::PresenceBit);
        g_probeDamaged = !found && link.Damaged();
        return found;
    });
}

bool ProbeAnswersDamaged() { return g_probeDamaged; }

EngineState ReadEngineState()
{
    std::optional<qint32> status;
    bool damaged = false;
    Probe(241, 0, [&status, &damaged](ShortLink& link) {
        status = link.Get(ServiceRegisters::EngineStatusRegister);
        damaged = link.Damaged();
        return status.has_value();
    });
    if (!status)
        return damaged ? EngineState::Damaged : EngineState::Unread;
    return *status == 0 ? EngineState::Stopped : EngineState::Running;
}

bool EngineIsStopped() { return ReadEngineState() == EngineState::Stopped; }

std::optional<bool> ReadPropulsionUnit()
{
    std::optional<bool> propulsion;
    Probe(242, TransferRetries, [&propulsion](ShortLink& link) {
        const auto v = link.Get(ServiceRegisters::UnitTypeRegister);
        if (v)
            propulsion = *v == 1;
        else if (link.ReadLost())
            NoteReadLost(QStringLiteral("unit type"), link.Damaged());
        return v.has_value();
    });
    return propulsion;
}

bool IsPropulsionUnit() { return ReadPropulsionUnit().value_or(false); }

namespace {

// dependedOn: a command decides by it, so it gets the re-sends and a loss is noted.
QString ReadVersion(bool firmware, bool dependedOn)
{
    if (modRegistry::GetCommPort() == 0)
        return QStringLiteral("N/A");
    ShortLink link(dependedOn ? TransferRetries : 0);
    const auto v = link.Get(firmware ? ServiceRegisters::FirmwareVersionRegister
                                     : ServiceRegisters::HardwareVersionRegister);
    if (dependedOn && link.ReadLost())
        NoteReadLost(firmware ? QStringLiteral("firmware version") : QStringLiteral("hardware version"), link.Damaged());
    if (!v)
        return QStringLiteral("N/A");
    return firmware ? FirmwareVersionText(*v) : QString::number(*v & 0xFF);
}

} // namespace

// The firmware decides what a command sends; the hardware version is only shown.
QString ReadUnitVersion(bool firmware) { return ReadVersion(firmware, firmware); }

QString ReadShownVersion(bool firmware) { return ReadVersion(firmware, false); }

QString StoppedAnswering()
{
    return (ReadLostDamaged() ? QStringLiteral("the Control Unit's answers arrived damaged (its %1 could not be read)")
                              : QStringLiteral("the Control Unit stopped answering (its %1 could not be read)"))
        .arg(ReadLost());
}

void ShowReadLost(bool unitAnswers)
{
    // Noted before the probe, whose own failure would say less.
    const QString read = ReadLost();
    const bool damaged = ReadLostDamaged();
    if (StopRequested())
        return;
    // A unit that answers nothing at all is not found, as every command says it.
    if (!unitAnswers && !damaged && !DetectUnit())
        return ShowUnitNotFound();
    extra::LangMsgBox(damaged ? 152 : 149, platform::MsgStyle::Exclamation, {read});
}

} // namespace unitops
