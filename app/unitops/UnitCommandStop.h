#pragma once
// SIGINT, SIGTERM or SIGHUP during a unit command's work on the wire is that command's Cancel:
// the package on the wire is dropped, 0 goes to register 0 and the run ends with a line that
// says so. The relock itself is never cut short. Once the command's work on the wire is over
// (for a verified transmit: once its transfer is recorded), and outside a unit command, the
// signals keep the action they had.
#include "platform/SerialPort.h"

#include <QString>

#include <functional>
#include <optional>

namespace unitops {

// Arms the stop signals while a unit command runs. Nested commands keep the outermost name
// ("the transmit").
class UnitCommandScope {
public:
    explicit UnitCommandScope(const QString& name);
    ~UnitCommandScope();
    UnitCommandScope(const UnitCommandScope&) = delete;
    UnitCommandScope& operator=(const UnitCommandScope&) = delete;

private:
    // The command's line is its own from its first request to its end.
    platform::SerialPort::CommandHold m_line;
};

// A link open on the unit. A stop calls cancel, which drops the request under way (but not the
// relock); the link then locks the unit again as it closes, and the last link closed ends the
// run. A link outside any command, or after its command's work on the wire, is armed on its own.
class UnitLinkScope {
public:
    explicit UnitLinkScope(std::function<void()> cancel);
    ~UnitLinkScope();
    UnitLinkScope(const UnitLinkScope&) = delete;
    UnitLinkScope& operator=(const UnitLinkScope&) = delete;

private:
    UnitCommandScope m_command;
    std::function<void()> m_cancel;
};

// A stop signal came during the running unit command: no further request goes out but the one
// that locks the unit again.
bool StopRequested();
// The stop came once the transmitted setup was verified: the unit holds it, so the command ends
// as a verified transmit (recorded, its status that of success) once its scope closes.
bool StoppedAfterVerifiedTransmit();

// The running command is done with the unit and has locked it again: what follows (a result
// message, a window, a save) is no longer covered. A signal caught but not yet seen meets the
// action it has from now on. After a verified transmit the cover lasts until TransferRecorded().
void WireWorkDone();
// The verified transmit's record is saved (or left to the user): the stop covers no more.
void TransferRecorded();

// What the links did, for the line. A relock that went unanswered is kept for the whole run,
// until a later one is acknowledged.
void NoteUnlock();
// The unlock noted just now never went out (its port could not be opened): the lock is as it was.
void NoteUnlockNotSent();
void NoteRelock(bool acknowledged);
// The running (or last) command unlocked the unit, and its relock was not confirmed.
bool RelockUnconfirmed();
// What every line and window says of that: "the Control Unit did not confirm the 0 written to
// register 0 and may still be unlocked" (as a sentence: capital and full stop).
QString UnconfirmedRelock(bool sentence = false);
// How far the image of the running (or last) transmit went: its first package went out, all of
// it, read back and different, read back and equal.
enum class SetupSent { Begun, Written, Differed, Verified };
void NoteSetupSent(SetupSent sent);
// All of the image went out and its read-back differs first at this register.
void NoteSetupDiffers(int registerNumber);
std::optional<SetupSent> SetupSentSoFar();
int SetupDiffersAt();
// What a transmit that did not end verified left in the unit, as the words that open its -t line:
// "the setup was not transmitted" before the first word went out, else that the unit's setup is
// incomplete, transmitted but not verified, or read back different at a register. As a sentence
// for the window's result.
QString FailedTransmitText(bool sentence = false);
// How far a service command went: its command byte (or its write) went out unconfirmed, or the
// unit read back that it carried it out, or that it did not. Nothing noted: it never went out.
enum class CommandSent { Unconfirmed, Done, NotDone };
void NoteCommandSent(CommandSent sent);
std::optional<CommandSent> CommandSentSoFar();
// A read the running command depends on (the firmware version, the unit type) went out and got
// no answer after its re-sends: what it was, for "the Control Unit stopped answering (its ...)".
// damaged: its replies came but failed their block check.
void NoteReadLost(const QString& what, bool damaged = false);
QString ReadLost();
bool ReadLostDamaged();
// The receive found register 0 holding the unlock code: the link locks it as it closes.
void NoteFoundUnlocked();
bool FoundUnlocked();
// "a signal (SIGTERM) stopped the transmit; the Control Unit was locked again; ..."; without
// withSetup, what became of the setup is left to the words before it.
QString StopReason(bool withSetup = true);

// How the run ends once the unit is locked again; the program installs it at start-up. Without
// one (in tests) the command simply ends as cancelled.
void SetStopEnd(std::function<void(int signal, const QString& reason)> end);

} // namespace unitops
