// The setup transfer dialog against the simulated unit: sizes, faults, cancel and the mends.
#include "tests/app/unitops/UnitOpsTestSupport.h"

#include "datamodel/XelMain.h"
#include "datamodel/XelSpeedSensor.h"
#include "platform/SerialPort.h"
#include "tests/common/PseudoTerminalPort.h"
#include "tools/ecxsim/PtyServer.h"

#include "tests/common/ServiceDoubles.h"
#include "tests/common/WaitFor.h"

#include <QLabel>
#include <QTest>

namespace unitops_test {
namespace {

using Steps = QVector<int>;
constexpr int N = -1; // no mark
const Steps kAllDone{1, 1, 1, 1, 1};

class TransferTest : public UnitOpsTest {
protected:
    // One past the highest image register (below the service block) a request of type reached.
    int RegistersMoved(char type) const
    {
        int top = 0;
        for (const QByteArray& w : wire->writes) {
            const int address = (w.mid(5, 4).toInt(nullptr, 16) - 0x4000) / 16;
            if (w.size() > 11 && w[4] == type && address < 2816)
                top = qMax(top, address + (w.mid(9, 2).toInt(nullptr, 16) ?: 256) / 2);
        }
        return top;
    }
    // The setup's image for the firmware, put into the unit's registers 1 and up.
    void LoadUnitWith(const QString& firmware, int registers)
    {
        ASSERT_TRUE(setup->CreateSetup(firmware));
        QVector<qint32> image;
        setup->GetSetup(image);
        for (int r = 1; r < registers; ++r)
            unit.SetRegister(r, quint16(image[r]));
    }
};

TEST_F(TransferTest, BothWaysMoveTheSizeOfTheFirmware)
{
    for (auto [firmware, registers] : {std::pair{"4.5", 1536}, {"4.6", 1538}, {"4.19", 1538}, {"4.20", 1540},
                                       {"4.33", 1540}, {"4.34", 1792}, {"4.47", 1792}}) {
        SCOPED_TRACE(firmware);
        ASSERT_TRUE(unit.SetFirmwareVersion(QString(firmware)));
        unit.SetRegister(registers, 0xBEEF);
        unit.SetEngineHours(23456);
        setup->SpeedSensor()->SetNomSpeed(1234);
        ASSERT_TRUE(setup->CreateSetup(firmware));
        QVector<qint32> image;
        setup->GetSetup(image);
        wire = Bind(unit);
        auto d = RunDialog(0, firmware);
        EXPECT_TRUE(d->Success());
        EXPECT_EQ(Marks(*d), kAllDone);
        // The engine hours are the unit's own: sent back as read where the image covers them.
        if (registers > Unit::CounterLowRegister) {
            image[Unit::CounterHighRegister] = 2;
            image[Unit::CounterLowRegister] = 3456;
        }
        for (int r = 1; r < registers; ++r)
            ASSERT_EQ(unit.Register(r), quint16(image[r])) << r;
        EXPECT_EQ(unit.EngineHours(), 23456);
        EXPECT_EQ(unit.Register(registers), 0xBEEF);
        EXPECT_EQ(unit.Register(0), 0);
        EXPECT_EQ(RegistersMoved('0'), registers);
        EXPECT_EQ(setup->Main()->Firmware().trimmed(), firmware); // recorded once verified
        EXPECT_TRUE(Summary(*d).contains("\nNominal/Max Speed 1234 RPM\n"));

        setup = CreateDefaultSetupDocument();
        state.SetXelObject(setup.get());
        wire = Bind(unit);
        // A unit left unlocked (a transmit cut short) is found so, said, and locked again.
        const bool leftOpen = registers > 1540;
        if (leftOpen)
            unit.SetRegister(0, Unit::WriteUnlockCode);
        d = RunDialog(1);
        EXPECT_TRUE(d->Success());
        EXPECT_EQ(Summary(*d).contains("found unlocked"), leftOpen);
        EXPECT_EQ(unit.Register(0), 0);
        EXPECT_EQ(RegistersMoved('2'), registers);
        EXPECT_EQ(setup->SpeedSensor()->NomSpeed(), 1234);
        EXPECT_EQ(d->windowTitle(), "Receiving Data...");
        EXPECT_EQ(Summary(*d).section('\n', 1, 1), QString("Control Unit Version: ") + firmware);
    }
}

struct FaultCase {
    const char* name;
    std::function<void(Unit&)> arrange;
    Steps steps;
    bool success = false;
    const char* shows = ""; // a text the messages or the summary hold
    const char* reason = ""; // a text the line for a script holds
    bool doubt = false;      // the unit did not confirm the relock: the result and the line say so
};

TEST_F(TransferTest, TransmitFaults)
{
    // A unit that goes silent once its unlock was answered, after this many further replies.
    auto silentAfter = [](int replies, int requests = Unit::Always) {
        return [replies, requests](Unit& u) {
            QObject::connect(&u, &Unit::Transmit, &u, [&u, replies, requests, n = 0]() mutable {
                if (u.Unlocked() && ++n == replies)
                    u.SetFault(Unit::Fault::Silence, requests);
            });
        };
    };
    const FaultCase cases[] = {
        // What the result says of the unit's setup: lost before the writes, during them, in the read-back.
        // Its version unread after every re-send: nothing goes out, not even the unlock.
        {"silence", [](Unit& u) { u.SetFault(Unit::Fault::Silence); }, {2, N, N, N, N}, false,
         "The setup was not transmitted: the Control Unit stopped answering (its firmware version could not be read).",
         "the transfer stopped at \"Opening Communication Port\""},
        {"bad block check", [](Unit& u) { u.SetFault(Unit::Fault::BadBlockCheck); }, {2, N, N, N, N}, false,
         "the Control Unit's answers arrived damaged (its firmware version could not be read)"},
        {"wrong third character", [](Unit& u) { u.SetFault(Unit::Fault::WrongThirdCharacter); }, {2, N, N, N, N}, false,
         "stopped answering"},
        // Every reply of the image damaged: told as such, not as a unit gone silent.
        {"image replies damaged", [](Unit& u) { QObject::connect(&u, &Unit::Transmit, &u, [&u] {
             if (u.Unlocked()) u.SetFault(Unit::Fault::BadBlockCheck); }); },
         {1, 2, N, N, N}, false, "The setup was not transmitted: the Control Unit's answers arrived damaged.",
         "the transfer stopped at \"Connecting to Control Unit\": the Control Unit's answers arrived damaged", true},
        {"split replies", [](Unit& u) { u.SetFault(Unit::Fault::SplitReply); u.SetSplit(3); }, kAllDone, true},
        {"stray bytes", [](Unit& u) { u.SetFault(Unit::Fault::StrayBytes); }, kAllDone, true},
        {"stop after 10 packages", [](Unit& u) { u.SetStopAfter(10); }, {1, 1, 2, N, N}, false,
         "The Control Unit's setup is incomplete and must be transmitted again: the Control Unit stopped answering.",
         "the transfer stopped at \"Transmitting Data...\"", true},
        // Four replies lost mid-image and the relock's first send too: its re-sends lock the unit.
        {"four replies lost, then the relock once", silentAfter(10, 5), {1, 1, 2, N, N}, false, "",
         "the transfer stopped at \"Transmitting Data...\""},
        // All written, nothing verified: told apart from a read-back that differed.
        {"dead during the read-back", silentAfter(70), {1, 1, 1, 2, N}, false,
         "The setup was transmitted but could not be verified: the Control Unit stopped answering.",
         "the transfer stopped at \"Verifying Data...\"", true},
        {"dead at the relock", [](Unit& u) { u.SetDeadAtRelock(true); }, kAllDone, true, "", "", true},
        {"word corrupted on read-back", [](Unit& u) { u.SetFault(Unit::Fault::CorruptReadBack, 1); u.SetCorruptRegister(700); },
         {1, 1, 1, 2, 1}, false,
         "Verification failed: the setup read back from the Control Unit differs at register 700 and must be "
         "transmitted again.",
         "read back"},
        {"engine running", [](Unit& u) { u.SetEngineRunning(true); }, {1, 2, N, N, N}, false, "not in Ready state"},
        {"Q3 unit", [](Unit& u) { u.SetQ3(true); }, {1, 2, N, N, N}, false, "connected to a Q3 Control Unit"},
        // The version, the unlock and its read-back are answered, the engine hours' read is not.
        {"engine hours unreadable", [](Unit& u) { u.SetStopAfter(3); }, {1, 1, 2, N, N}, false,
         "engine hours of the Control Unit could not be read", "engine hours of the Control Unit could not be read", true},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        Unit fresh;
        wire = Bind(fresh);
        c.arrange(fresh);
        doubles.presenter.shown.clear();
        ASSERT_TRUE(setup->CreateSetup("4.47"));
        setup->Main()->RecordTransfer(MainFirmwareDirection::FromECX, "old", {});
        auto d = RunDialog(0);
        EXPECT_EQ(Marks(*d), c.steps);
        EXPECT_EQ(d->Success(), c.success);
        QString seen = Summary(*d);
        for (const auto& s : doubles.presenter.shown)
            seen += s.text;
        EXPECT_TRUE(seen.contains(c.shows));
        EXPECT_TRUE(d->FailureReason().contains(c.reason)) << d->FailureReason().toStdString();
        EXPECT_EQ(d->FailureReason().isEmpty(), c.success);
        const QString doubt = "the Control Unit did not confirm the 0 written to register 0 and may still be unlocked";
        EXPECT_EQ(d->FailureReason().endsWith("; " + doubt), c.doubt && !c.success) << d->FailureReason().toStdString();
        EXPECT_EQ(Summary(*d).endsWith("\nT" + doubt.mid(1) + "."), c.doubt);
        EXPECT_TRUE(c.doubt || !fresh.Unlocked());
        EXPECT_EQ(ShownCount(), *c.shows && !Summary(*d).contains(c.shows) ? 1 : 0);
        if (!c.success)
            EXPECT_EQ(fresh.EngineHours(), 1234);
        EXPECT_EQ(setup->Main()->Firmware().trimmed(), c.success ? "4.47" : "old");
        // The last write to register 0 relocks it, on every path that wrote there.
        QByteArray lastRegister0;
        for (const QByteArray& w : wire->writes)
            if (w.size() > 13 && w[4] == '0' && w.mid(5, 4) == "4000")
                lastRegister0 = w.mid(11, 2);
        EXPECT_EQ(lastRegister0, c.steps[0] == 2 ? QByteArray() : QByteArray(2, '\0'));
        EXPECT_EQ(d->findChild<QPushButton*>("cmdOK")->text(), "OK");
    }
}

TEST_F(TransferTest, FailedReceiveLeavesTheDocumentAsItWas)
{
    const FaultCase cases[] = {
        // The result says why, as a transmit's does.
        {"silence after the version", [](Unit& u) { u.SetStopAfter(1); }, {1, 2, N, N, N}, false,
         "\nThe setup was not received: the Control Unit did not answer."},
        {"stop during the image", [](Unit& u) { u.SetStopAfter(8); }, {1, 1, 2, N, N}, false,
         "\nThe setup was not received: the Control Unit stopped answering."},
        // Its version lost with every re-send: nothing is received for a guessed image.
        {"version read lost", [](Unit& u) { u.SetFault(Unit::Fault::Silence, 4); }, {2, N, N, N, N}, false,
         "\nThe setup was not received: the Control Unit stopped answering (its firmware version could not be read)."},
        {"second read differs", [](Unit& u) { u.SetFault(Unit::Fault::CorruptReadBack, 1); u.SetCorruptRegister(321); },
         {1, 1, 1, 2, N}, false, "\nThe setup was not received: the setup read twice from the Control Unit differed",
         "the setup read twice from the Control Unit differed (register 321)"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        Unit fresh;
        for (int r = 1; r < 1792; ++r)
            fresh.SetRegister(r, quint16(r * 7));
        wire = Bind(fresh);
        c.arrange(fresh);
        auto d = RunDialog(1);
        EXPECT_EQ(Marks(*d), c.steps);
        EXPECT_FALSE(d->Success());
        EXPECT_TRUE(d->FailureReason().contains(c.reason)) << d->FailureReason().toStdString();
        EXPECT_TRUE(Summary(*d).contains(c.shows)) << Summary(*d).toStdString();
        EXPECT_FALSE(setup->Changed());
    }
}

TEST_F(TransferTest, NothingMovesForAnotherFirmwareOrAnUnbuildableImage)
{
    unit.SetRegister(5, 77);
    ASSERT_TRUE(setup->CreateSetup("4.19"));
    auto d = RunDialog(0, "4.19"); // the unit says 4.47
    EXPECT_EQ(Marks(*d), (Steps{2, N, N, N, N}));
    EXPECT_EQ(unit.PackagesReceived(), 1); // the version read alone
    unit.SetFault(Unit::Fault::Silence, 4); // the version read and its re-sends go unanswered, the unit answers later
    ASSERT_TRUE(setup->CreateSetup("4.47"));
    d = RunDialog(0);
    EXPECT_EQ(Marks(*d), (Steps{2, N, N, N, N}));
    EXPECT_TRUE(Summary(*d).contains("stopped answering (its firmware version")) << Summary(*d).toStdString();
    EXPECT_EQ(unit.Register(0), 0);
    setup->SpeedSensor()->SetSpeeding(-1);
    EXPECT_FALSE(setup->CreateSetup("4.47"));
    d = RunDialog(0, "4.47");
    EXPECT_EQ(Marks(*d), (Steps{1, 1, 2, N, N}));
    EXPECT_TRUE(Summary(*d).endsWith("SpeedSensor: Speeding"));
    EXPECT_FALSE(d->Success());
    EXPECT_EQ(unit.Register(5), 77);
    EXPECT_EQ(unit.Register(0), 0);
    EXPECT_EQ(ShownCount(), 1); // the firmware that changed; the lost read is told in the result
}

// Escape and the Cancel button ask for the cancel alike; the transfer stops before its next
// step, the steps not run keep no mark, the result says "Cancelled", and a receive loads nothing.
// A transmit whose read-back matched is verified: the cancel then only waits for the relock.
TEST_F(TransferTest, CancelStopsBeforeTheNextStep)
{
    const struct {
        const char* name;
        int commType;
        int duringStep; // asked for while this step is busy
        bool escape;
        Steps marks;
        bool verified = false;
    } cases[] = {
        {"transmit, unit check, button", 0, 1, false, {1, 1, N, N, N}},
        {"transmit, unit check, Escape", 0, 1, true, {1, 1, N, N, N}},
        {"transmit, read-back, Escape", 0, 3, true, kAllDone, true},
        {"receive, unit check, Escape", 1, 1, true, {1, 1, N, N, N}},
        {"receive, read-back, button", 1, 3, false, {1, 1, 1, 1, N}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Unit fresh;
        for (int r = 1; r < 1792; ++r)
            fresh.SetRegister(r, quint16(r * 3));
        wire = Bind(fresh);
        ASSERT_TRUE(setup->CreateSetup("4.47"));
        setup->ResetBackup();
        auto d = std::make_unique<frmComm>(state);
        d->SetCommType(qint16(c.commType));
        d->SetXelObject(setup.get());
        bool asked = false;
        QTimer poke;
        QObject::connect(&poke, &QTimer::timeout, [&] {
            if (d->StepState(c.duringStep) != frmComm::Busy)
                return;
            poke.stop();
            // The close box does nothing while busy; showing again starts nothing.
            d->close();
            d->hide();
            d->show();
            if (c.escape)
                QTest::keyClick(d.get(), Qt::Key_Escape);
            else
                d->findChild<QPushButton*>("cmdOK")->click();
            asked = d->findChild<QLabel*>("lblComm")->isVisible();
        });
        poke.start(0);
        d->show();
        ASSERT_TRUE(testing_doubles::RunEventsUntil([&] { return d->Finished(); })) << "the transfer did not end";
        EXPECT_TRUE(asked);
        EXPECT_EQ(Marks(*d), c.marks);
        EXPECT_EQ(d->Success(), c.verified);
        EXPECT_FALSE(setup->Changed());
        EXPECT_EQ(Summary(*d).contains("\nCancelled.\n"), !c.verified);
        EXPECT_EQ(d->FailureReason().startsWith("the transfer was cancelled after"), !c.verified)
            << d->FailureReason().toStdString();
        EXPECT_FALSE(d->findChild<QLabel*>("lblComm")->isVisible());
        if (c.duringStep < 2)
            EXPECT_EQ(fresh.Register(5), 15); // nothing written
        EXPECT_EQ(fresh.Register(0), 0);
        const int packages = fresh.PackagesReceived();
        QCoreApplication::processEvents();
        EXPECT_EQ(fresh.PackagesReceived(), packages);
        // Idle: Escape no longer cancels or closes anything; OK closes.
        QTest::keyClick(d.get(), Qt::Key_Escape);
        EXPECT_TRUE(d->isVisible());
        d->findChild<QPushButton*>("cmdOK")->click();
        EXPECT_FALSE(d->isVisible());
    }
}

TEST_F(TransferTest, F1OpensTheTopicOfTheDirection)
{
    testing_doubles::ServiceDoubles services;
    for (auto [commType, topic] : {std::pair{1, 18}, {0, 19}}) {
        auto d = RunDialog(commType, "4.47");
        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
        services.shell.helpTopics.clear();
        QTest::keyClick(d.get(), Qt::Key_F1);
        EXPECT_EQ(services.shell.helpTopics, QList<int>{topic}) << commType;
        ASSERT_FALSE(services.shell.helpFiles.isEmpty()) << commType;
        EXPECT_TRUE(services.shell.helpFiles.last().endsWith("QUARNO.HLP", Qt::CaseInsensitive));
    }
}

TEST_F(TransferTest, ReceiveThroughThePseudoTerminal)
{
    ecxsim::PtyServer server(&unit);
    if (!testing_doubles::ServeOnPseudoTerminal(server, 7))
        GTEST_SKIP() << "no pseudo-terminal: " << server.ErrorString().toStdString();
    setup->SpeedSensor()->SetNomSpeed(987);
    LoadUnitWith("4.47", 1792);
    setup = CreateDefaultSetupDocument();
    state.SetXelObject(setup.get());
    auto d = RunDialog(1);
    EXPECT_TRUE(d->Success());
    EXPECT_EQ(setup->SpeedSensor()->NomSpeed(), 987);
}

// The unit goes away at varied moments of the writes, over a pseudo-terminal: it falls silent and
// closes its end, at once or a moment after a late reply that carries the stamp the relock will
// carry (and so lands in the relock's wait). Every run either locked the unit again or says that
// it may still be unlocked. A port another program or window holds takes no unlock: nothing is said of a lock, and the
// refusal says the port is in use.
TEST_F(TransferTest, EveryRunRelocksTheUnitOrSaysItMayStillBeUnlocked)
{
    const QString doubt = "may still be unlocked";
    const struct {
        int packages; // image packages the unit takes before it goes away; -1: its port is held
        int lateMs;   // its reply to the next one comes this late (after a re-send); 0: none
    } rows[] = {{0, 0}, {1, 0}, {20, 0}, {55, 0}, {3, 330}, {20, 370}, {40, 420}, {-1, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.packages << " packages, " << row.lateMs << " ms late");
        Unit fresh;
        ecxsim::PtyServer server(&fresh);
        if (!testing_doubles::ServeOnPseudoTerminal(server, 7))
            GTEST_SKIP() << "no pseudo-terminal: " << server.ErrorString().toStdString();
        XelCommTesting::SetMillisecondsPerSecond(20);
        std::unique_ptr<platform::SerialPort> holder;
        if (row.packages < 0) {
            holder = platform::SerialPort::Create();
            ASSERT_TRUE(holder->Open(7, "9600,o,8,1"));
        }
        // Its replies once unlocked: the unlock, its read-back, the engine hours, then the image.
        const int last = row.packages + 3 + (row.lateMs ? 1 : 0);
        QObject::connect(&fresh, &Unit::Transmit, &fresh, [&, n = 0]() mutable {
            if (!fresh.Unlocked() || ++n < last - 1)
                return;
            if (row.lateMs && n == last - 1) {
                fresh.SetReplyDelay(row.lateMs);
                fresh.SetFault(Unit::Fault::DelayedReply, 1);
            }
            if (n == last)
                fresh.SetStopAfter(0);
            if (n == last + (row.lateMs ? 1 : 0))
                QTimer::singleShot(row.lateMs ? 20 : 0, &server, [&] { server.Close(); });
        });
        ASSERT_TRUE(setup->CreateSetup("4.47"));
        auto d = RunDialog(0);
        EXPECT_FALSE(d->Success());
        EXPECT_TRUE(!fresh.Unlocked() || Summary(*d).contains(doubt)) << Summary(*d).toStdString();
        EXPECT_EQ(d->FailureReason().contains(doubt), Summary(*d).contains(doubt));
        if (row.packages < 0) {
            EXPECT_EQ(fresh.PackagesReceived(), 0);
            EXPECT_FALSE(Summary(*d).contains(doubt)) << Summary(*d).toStdString();
            // Another window's transfer holds the line: this one reaches nothing and says why.
            const QString refused = "The setup was not transmitted: COM7 (" + server.SlavePath()
                                  + ") could not be opened: the port is in use by another program or another "
                                    "Quarno Q2 window";
            EXPECT_TRUE(Summary(*d).contains("\n" + refused + ".")) << Summary(*d).toStdString();
            EXPECT_EQ(Summary(*d).count("could not be opened"), 1) << Summary(*d).toStdString();
            EXPECT_TRUE(d->FailureReason().contains(refused.mid(refused.indexOf("COM7"))))
                << d->FailureReason().toStdString();
        }
    }
}

} // namespace
} // namespace unitops_test
