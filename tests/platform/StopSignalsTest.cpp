// The stop signals: armed, the first reaches the event loop and the program lives on, and so does
// its repeat within a second; a later one, or any signal unarmed, ends the program as the
// signal's default action does; one ignored at start stays ignored.
#include "platform/StopSignals.h"

#include "tests/common/WaitFor.h"

#include <QCoreApplication>
#include <csignal>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using platform::StopSignals;

// The handler's clock, stepped: no test waits the real second. It starts far from the catch
// time the handler has before any signal, so a catch that is never noted is seen.
qint64 g_handlerMs = 1000000;

// The program's own lines of a run's standard error, each with its line end.
std::string ProgramLines(const std::string& err)
{
    std::string lines;
    for (size_t at = err.find("Quarno: "); at != std::string::npos; at = err.find("Quarno: ", at + 1))
        lines += err.substr(at, err.find('\n', at) + 1 - at);
    return lines;
}

class StopSignalsTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(StopSignalsTest, ArmedTheFirstIsToldOnceAndTheProgramLivesOn)
{
    const int signal = GetParam();
    QList<int> told;
    const auto connection = QObject::connect(&StopSignals::Instance(), &StopSignals::Stop, [&](int s) { told << s; });
    {
        StopSignals::Arm outer;
        StopSignals::Arm inner; // nested: one arming
        std::raise(signal);
        EXPECT_TRUE(testing_doubles::RunEventsUntil([&] { return !told.isEmpty(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(told, QList<int>{signal});
        EXPECT_EQ(StopSignals::Instance().Caught(), signal);
    }
    // A new arming starts without the old signal.
    StopSignals::Arm again;
    EXPECT_EQ(StopSignals::Instance().Caught(), 0);
    QObject::disconnect(connection);
}

TEST_P(StopSignalsTest, UnarmedOrASecondSignalEndsTheProgramAtOnceUnlessIgnoredAtStart)
{
    const int signal = GetParam();
    // Ignored when the program started (nohup): never caught, armed or not. The child process
    // inherits the ignored signal; this case comes first, so it runs nothing before.
    std::signal(signal, SIG_IGN);
    EXPECT_EXIT(
        {
            { StopSignals::Arm arm; std::raise(signal); }
            std::raise(signal);
            std::_Exit(StopSignals::Instance().Caught() == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    std::signal(signal, SIG_DFL);
    EXPECT_EXIT(std::raise(signal), ::testing::KilledBySignal(signal), "");
    // While the first is still being handled: sent again at once (to the process and its
    // group) it is the same stop; a second later someone asks again, and the program ends at
    // once with one line that says what may be left.
    using Left = StopSignals::Left;
    const std::string ended = "Quarno: a later signal (" + StopSignals::Name(signal).toStdString()
        + ") ended the program at once";
    const std::string unlocked =
        "; the Control Unit may still be unlocked, as no 0 written to register 0 was confirmed since its unlock";
    const std::string job = "; a print job may stay in the queue";
    const struct {
        int laterMs;
        std::function<void()> before, armed; // the program's notes before the arming and in it
        std::string says;                    // on standard error
    } rows[] = {
        {0, {}, {}, ""},
        {999, {}, [] { StopSignals::NoteLeft(Left::UnitUnlocked, true); }, ""},
        {1000, {}, {}, ended + ".\n"},
        {1000, {}, [] { StopSignals::NoteLeft(Left::UnitUnlocked, true); }, ended + unlocked + ".\n"},
        // The unlock of an earlier arming stays in doubt; a relock confirmed ends it.
        {1000, [] { StopSignals::NoteLeft(Left::UnitUnlocked, true); }, [] { StopSignals::NoteLeft(Left::PrintJob, true); },
         ended + unlocked + job + ".\n"},
        {1000, [] { StopSignals::NoteLeft(Left::UnitUnlocked, true); }, [] { StopSignals::NoteLeft(Left::UnitUnlocked, false); },
         ended + ".\n"},
        // A print job is told for the arming that asked for it.
        {1000, [] { StopSignals::NoteLeft(Left::PrintJob, true); }, {}, ended + ".\n"},
        // Once the print server holds the job, any signal ends the run at once, done.
        {0, {}, [] { StopSignals::NoteLeft(Left::PrintJobHeld, true), StopSignals::EndAtOnce(0, "the print"); },
         "Quarno: exit 0, a signal (" + StopSignals::Name(signal).toStdString()
             + ") came as the print ended; the print server holds the print job.\n"},
    };
    for (const auto& row : rows)
        EXPECT_EXIT(
            {
                StopSignals::SetHandlerClock([] { return g_handlerMs; });
                if (row.before)
                    row.before();
                StopSignals::Arm arm;
                if (row.armed)
                    row.armed();
                std::raise(signal);
                g_handlerMs += row.laterMs;
                std::raise(signal);
                std::_Exit(0);
            },
            [&](int status) { return row.laterMs < 1000 ? status == 0 : ::testing::KilledBySignal(signal)(status); },
            ::testing::ResultOf(ProgramLines, row.says))
            << row.laterMs << " " << row.says;
    EXPECT_EXIT(
        {
            { StopSignals::Arm arm; }
            std::raise(signal); // the arming has ended: the action it had before
            std::_Exit(0);
        },
        ::testing::KilledBySignal(signal), "");
    EXPECT_EXIT(StopSignals::EndBySignal(signal), ::testing::KilledBySignal(signal), "");
    EXPECT_EXIT(StopSignals::EndProcess(3), ::testing::ExitedWithCode(3), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalsTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return StopSignals::Name(info.param).toStdString(); });

} // namespace
