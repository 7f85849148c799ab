// The transmit command: confirmations, the firmware gates at their boundaries, the setup
// changes it makes, and that a stop writes nothing to the unit.
#include "tests/app/unitops/UnitOpsTestSupport.h"

#include "app/services/clsADO.h"
#include "datamodel/XelAnalogIn.h"
#include "datamodel/XelBattery.h"
#include "datamodel/XelDigitalIn.h"
#include "datamodel/XelDigitalInAdditional.h"
#include "datamodel/XelInfo.h"
#include "datamodel/XelMain.h"
#include "datamodel/XelRelay.h"
#include "datamodel/XelSpeedRelay.h"
#include "datamodel/XelSpeedSensor.h"
#include "datamodel/XelStandbyOperation.h"
#include "datamodel/cAnalogIn.h"
#include "datamodel/cDigitalIn.h"
#include "datamodel/cDigitalInAdditional.h"
#include "datamodel/cRelay.h"
#include "datamodel/cSpeedRelay.h"
#include "extra/TextSet.h"

namespace unitops_test {
namespace {

using platform::MsgResult::Cancel;
using platform::MsgResult::No;
using platform::MsgResult::Yes;
using Arrange = std::function<void(XelObject&)>;

class TransmitCommand : public UnitOpsTest {
protected:
    TransferDialogCloser closer;
    QVector<quint16> before;

    void SetUp() override
    {
        UnitOpsTest::SetUp();
        // A setup no gate objects to: both pickups, no input active, K7 and K9 as required.
        XelObject& s = *setup;
        s.SpeedSensor()->SetPickupType(0, 1);
        s.SpeedSensor()->SetPickupType(1, 1);
        for (XelAnalogIn* a : s.AnalogIn()->NewEnum())
            a->SetActive(false);
        for (XelDigitalIn* d : s.DigitalIn()->NewEnum())
            d->SetActive(false);
        for (cRelay* list : {s.Relay(), s.RelayNew()})
            for (XelRelay* r : list->NewEnum())
                r->SetInUse(r->InUse() && r->FunctionNo() != 75);
        s.RelayNew()->Item(1)->SetFunctionNo(46);
        s.RelayNew()->Item(2)->SetFunctionNo(66);
        for (int r = 1; r < 2000; ++r)
            unit.SetRegister(r, quint16(r * 3));
        before = Snapshot();
    }
    QVector<quint16> Snapshot() const
    {
        QVector<quint16> r;
        for (int i = 0; i < Unit::RegisterCount; ++i)
            r << unit.Register(i);
        return r;
    }
    bool UnitUntouched() const { return Snapshot() == before && !unit.Unlocked(); }
    bool Transmit(QList<int> answers)
    {
        doubles.presenter.answers = answers;
        return unitops::DoFileTransmit(state);
    }
};

TEST_F(TransmitCommand, ConfirmationsAndTheirSkips)
{
    struct Case {
        bool shift, expert, runSignal;
        QList<int> answers;
        QList<quint16> asked;
        bool transmitted;
    } cases[] = {
        {false, false, true, {No}, {130}, false},
        {false, false, false, {Yes, No}, {130, 135}, false},
        {false, false, false, {Yes, Yes}, {130, 135}, true},
        {true, false, false, {}, {}, true},
        {false, true, false, {}, {}, true},
    };
    const qint32 hours = unit.EngineHours();
    for (const Case& c : cases) {
        doubles.presenter.shown.clear();
        frame.backupWindows = 0;
        doubles.keys.shift = c.shift;
        state.ExpertMode = c.expert;
        setup->SpeedSensor()->SetPickupType(1, c.runSignal ? 1 : 0);
        EXPECT_EQ(Transmit(c.answers), c.transmitted);
        for (quint16 id : c.asked)
            EXPECT_TRUE(Shown(id)) << id;
        EXPECT_EQ(ShownCount(), c.asked.size());
        EXPECT_EQ(frame.backupWindows, c.transmitted && !c.shift && !c.expert ? 1 : 0);
        EXPECT_EQ(doubles.status.text, c.transmitted ? extra::FormatLangString(223) : QString());
        if (!c.transmitted) {
            EXPECT_TRUE(UnitUntouched());
        }
    }
    QVector<qint32> image;
    setup->GetSetup(image);
    for (int r = 1; r < 1792; ++r)
        if (r != Unit::CounterHighRegister && r != Unit::CounterLowRegister)
            ASSERT_EQ(unit.Register(r), quint16(image[r])) << r;
    EXPECT_EQ(unit.EngineHours(), hours); // the unit's own, not the image's
    EXPECT_EQ(unit.Register(0), 0);
}

TEST_F(TransmitCommand, NoPickupAndNoRunSignalRefusedEvenWithShift)
{
    doubles.keys.shift = true;
    setup->SpeedSensor()->SetPickupType(0, 0);
    setup->SpeedSensor()->SetPickupType(1, 0);
    EXPECT_FALSE(Transmit({}));
    ASSERT_TRUE(Shown(142));
    EXPECT_EQ(doubles.presenter.shown[0].style, 48 + 65536);
    EXPECT_EQ(unit.PackagesReceived(), 0);
}

struct GateCase {
    const char* name;
    const char* firmware;
    Arrange arrange;
    QList<int> answers;
    quint16 shown; // 0: nothing shown
    QVariantList args;
    bool transmitted;
    Arrange check = {};
    int messages = 1;     // shown in all, when one is named
    bool changed = false; // a check changed the setup: the pages show it again
};
void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }

Arrange Analog(int i, std::function<void(XelAnalogIn*)> f)
{
    return [=](XelObject& s) { s.AnalogIn()->Item(i)->SetActive(true), f(s.AnalogIn()->Item(i)); };
}
Arrange Relay(bool relayNew, int i, int function)
{
    return [=](XelObject& s) {
        XelRelay* r = (relayNew ? s.RelayNew() : s.Relay())->Item(i);
        r->SetFunctionNo(function);
        r->SetInUse(true);
    };
}
const Arrange kNothing = [](XelObject&) {};
const Arrange kT44 = [](XelObject& s) { s.Relay()->SetRelayT44DisableBW(true), s.RelayNew()->SetRelayT44DisableBW(true); };
const Arrange kFuel = [](XelObject& s) { s.Main()->SetOperationMode(2), s.StandbyOperation()->SetFuelConsumption(1); };
const Arrange kOverride = [](XelObject& s) { s.Main()->SetShutdownOverride(true); };
const Arrange kRpm = Analog(4, [](XelAnalogIn* a) {
    a->SetAction(7), a->SetRPMLimit(0, a->SensorMin()), a->SetRPMLimit(1, a->SensorMax());
});
const Arrange kNegative = [](XelObject& s) {
    Analog(3, [](XelAnalogIn* a) { a->SetSensorMin(-5); })(s);
    Analog(7, [](XelAnalogIn* a) { a->SetSensorMin(-1); })(s);
};
const Arrange kBusSwitch = [](XelObject& s) {
    s.Main()->SetCAN(true);
    s.DigitalIn()->Item(10)->SetActive(true);
    s.DigitalIn()->Item(10)->SetInputType(4);
};

// A wired input on a 0-10.0 sensor, RPM Dependent Alarm between 600 and 1200 RPM.
void kRpmInput(XelAnalogIn* a)
{
    a->SetInputType(0), a->SetAction(6), a->SetActionDirection(0), a->SetSensorMin(0), a->SetSensorMax(100);
    a->SetLimit(0, 50), a->SetLimit(1, 50), a->SetRPMLimit(0, 20), a->SetRPMLimit(1, 80);
    a->SetRPM(0, 600), a->SetRPM(1, 1200);
}
// Active analog input 3 as above, with the action given.
Arrange Sensor(int action, std::function<void(XelAnalogIn*)> f)
{
    return Analog(3, [=](XelAnalogIn* a) { kRpmInput(a), a->SetAction(action), f(a); });
}
Arrange Switch(int i, std::function<void(XelDigitalIn*)> f)
{
    return [=](XelObject& s) { s.DigitalIn()->Item(i)->SetActive(true), f(s.DigitalIn()->Item(i)); };
}
Arrange WithCAN(Arrange f)
{
    return [=](XelObject& s) { s.Main()->SetCAN(true), f(s); };
}
const JData kShift64{0, 0, 110, 0, 64, 0};

// J1939/J1587 on with its bus channels, none in use.
const Arrange kBusChannels = [](XelObject& s) {
    for (int n = 12; n <= 17; ++n)
        s.Main()->SetCAN(true), s.AnalogIn()->Add(n, "J1939");
};

// J1939/J1587 on, no input on the bus, the two pickups from these sources.
Arrange BusPickups(int one, int two)
{
    return [=](XelObject& s) {
        s.Main()->SetCAN(true);
        s.SpeedSensor()->SetPickupType(0, quint8(one));
        s.SpeedSensor()->SetPickupType(1, quint8(two));
    };
}
Arrange KeepsBus(int one, int two)
{
    return [=](XelObject& s) {
        EXPECT_TRUE(s.Main()->CAN());
        EXPECT_EQ(s.SpeedSensor()->PickupType(0), one);
        EXPECT_EQ(s.SpeedSensor()->PickupType(1), two);
    };
}

// With the shipped reference database, whose lists the gate judges too.
class TransmitGates : public TransmitCommand, public ::testing::WithParamInterface<GateCase> {
protected:
    clsADO ado;
    void SetUp() override
    {
        TransmitCommand::SetUp();
        bool ok = false;
        ado.InitDatabase(QString(), ok);
        ASSERT_TRUE(ok);
        state.ADO = &ado;
    }
};

TEST_P(TransmitGates, AtTheirBoundaries)
{
    const GateCase& c = GetParam();
    state.ExpertMode = true; // no confirmations: only the firmware messages
    ASSERT_TRUE(unit.SetFirmwareVersion(QString(c.firmware)));
    before = Snapshot();
    c.arrange(*setup);
    EXPECT_EQ(Transmit(c.answers), c.transmitted);
    EXPECT_EQ(ShownCount(), c.shown ? c.messages : 0);
    EXPECT_EQ(frame.setupsShownAgain, c.changed ? 1 : 0);
    if (c.shown) {
        EXPECT_TRUE(Shown(c.shown, c.args)) << doubles.presenter.shown.value(0).text.toStdString();
    }
    if (!c.transmitted)
        EXPECT_TRUE(UnitUntouched());
    else
        EXPECT_EQ(frame.transmits, QStringList{c.firmware});
    if (c.check)
        c.check(*setup);
}

INSTANTIATE_TEST_SUITE_P(
    Firmware, TransmitGates,
    ::testing::Values(
        GateCase{"newer", "4.48", kNothing, {}, 99, {XelObject().Version(), "4.48", "4.47"}, true},
        GateCase{"newest", "4.47", kNothing, {}, 0, {}, true},
        GateCase{"K7K9SetWithoutAsking", "3.9", Relay(true, 1, 0), {}, 0, {}, true,
                 [](XelObject& s) { EXPECT_EQ(s.RelayNew()->Item(1)->FunctionNo(), 46); }, 1, true},
        GateCase{"T44No", "4.19", kT44, {No}, 169, {"4.19", "4.20"}, false},
        GateCase{"T44At420", "4.20", kT44, {}, 0, {}, true},
        GateCase{"AckYes", "4.8", [](XelObject& s) { s.Main()->SetAckOnWarning(true); }, {Yes}, 167, {"4.8", "4.20"}, true},
        GateCase{"PrinterNo", "4.19", [](XelObject& s) { s.Main()->SetPrinterOutput(true); }, {No}, 168, {"4.19", "4.20"}, false},
        GateCase{"CommonAlarmYes", "4.19", Relay(false, 1, 75), {Yes}, 166, {"4.19", "4.20", "Common Alarm"}, true,
                 [](XelObject& s) { EXPECT_FALSE(s.Relay()->Item(1)->InUse() || s.Relay()->Item(1)->FunctionNo()); }, 1, true},
        // Yes to 166 changed the setup, then a later check refused: the setup is as it was.
        GateCase{"CommonAlarmYesThenRefused", "4.10", [](XelObject& s) { Relay(false, 1, 75)(s), kNegative(s), s.ResetBackup(); },
                 {Yes}, 166, {"4.10", "4.20", "Common Alarm"}, false,
                 [](XelObject& s) {
                     EXPECT_TRUE(s.Relay()->Item(1)->InUse() && s.Relay()->Item(1)->FunctionNo() == 75);
                     EXPECT_FALSE(s.Changed());
                 },
                 2, true},
        GateCase{"CommonAlarmNo", "4.19", Relay(true, 2, 75), {No}, 166, {"4.19", "4.20", "Common Alarm"}, false},
        GateCase{"CommonAlarmAt420", "4.20", Relay(false, 1, 75), {}, 0, {}, true},
        GateCase{"Negative", "4.10", kNegative, {}, 163, {"4.10", "4.19", "3, 7"}, false},
        GateCase{"NegativeAt419", "4.19", kNegative, {}, 0, {}, true},
        GateCase{"Rpm", "4.2", kRpm, {}, 179, {"4.2", "4.3", "4"}, false},
        GateCase{"RpmAt43", "4.3", kRpm, {}, 0, {}, true},
        GateCase{"BusSwitch", "4.2", kBusSwitch, {}, 192, {"4.2", "4.3", "10"}, false},
        // Without J1939/J1587 no list offers a bus input: refused before any firmware gate.
        GateCase{"BusSwitchWithoutCAN", "4.2", [](XelObject& s) { kBusSwitch(s), s.Main()->SetCAN(false); }, {}, 855,
                 {"Switch 10 Input Type", 4}, false},
        GateCase{"CANOffOnYes", "4.2", [](XelObject& s) { s.Main()->SetCAN(true); }, {Yes}, 187, {"4.2", "4.3"}, true,
                 [](XelObject& s) { EXPECT_FALSE(s.Main()->CAN()); }, 1, true},
        GateCase{"CANOffTakesTheBusChannels", "3.9", kBusChannels, {Yes}, 187, {"3.9", "4.3"}, true,
                 [](XelObject& s) {
                     EXPECT_FALSE(s.Main()->CAN());
                     EXPECT_EQ(s.AnalogIn()->Count(), 11);
                 },
                 1, true},
        GateCase{"CANOffThenRefused", "4.2", [](XelObject& s) { kBusChannels(s), kFuel(s), s.ResetBackup(); }, {Yes, No},
                 187, {"4.2", "4.3"}, false,
                 [](XelObject& s) {
                     EXPECT_TRUE(s.Main()->CAN());
                     EXPECT_EQ(s.AnalogIn()->Count(), 17);
                     EXPECT_FALSE(s.Changed());
                 },
                 2, true},
        // An external source has no entry and sends the unit no battery: refused before any gate.
        GateCase{"BusBattery", "4.2", [](XelObject& s) { s.Main()->SetCAN(true), s.Battery()->SetBatteryVoltage(999.0f); },
                 {}, 855, {"Start Battery Voltage", 999.0}, false},
        GateCase{"J1939Battery", "4.2", [](XelObject& s) { s.Main()->SetCAN(true), s.Battery()->SetBatteryVoltage(1.0f); },
                 {}, 186, {"4.2", "4.3", "Read From J1939"}, false},
        GateCase{"J1587Battery", "3.9", [](XelObject& s) { s.Main()->SetCAN(true), s.Battery()->SetBatteryVoltage(2.0f); },
                 {}, 186, {"3.9", "4.3", "Read From J1587"}, false},
        // A pickup that reads the bus keeps it on: refused, the setup as it was.
        GateCase{"J1939Pickup", "4.2", BusPickups(2, 2), {}, 198, {"4.2", "4.3", "Read From J1939"}, false, KeepsBus(2, 2)},
        GateCase{"J1587Pickup", "3.9", BusPickups(3, 0), {}, 198, {"3.9", "4.3", "Read From J1587"}, false, KeepsBus(3, 0)},
        GateCase{"LocalAndBusPickup", "4.2", BusPickups(1, 3), {}, 198, {"4.2", "4.3", "Read From J1587"}, false,
                 KeepsBus(1, 3)},
        GateCase{"NoSignalYes", "4.3", WithCAN(Analog(5, [](XelAnalogIn* a) { a->SetInputType(3), a->SetAction(2); })), {Yes}, 193, {"5"}, true,
                 [](XelObject& s) { EXPECT_FALSE(s.AnalogIn()->Item(5)->Active()); }, 1, true},
        GateCase{"NoSignalBothNo", "4.47",
                 [](XelObject& s) {
                     s.Main()->SetCAN(true);
                     Analog(5, [](XelAnalogIn* a) { a->SetInputType(3), a->SetAction(2); })(s);
                     s.DigitalIn()->Item(11)->SetActive(true);
                     s.DigitalIn()->Item(11)->SetInputType(4);
                 },
                 {No}, 185, {"5", "11"}, false},
        GateCase{"FuelNo", "4.7", kFuel, {No}, 188, {"4.7", "4.8"}, false},
        GateCase{"FuelAt48", "4.8", kFuel, {}, 0, {}, true},
        GateCase{"Override", "4.39", kOverride, {}, 160, {"4.39", "4.47"}, true},
        GateCase{"OverrideAt440", "4.40", kOverride, {}, 0, {}, true},
        // The setup's rules, whatever page is on show: a held value just outside is refused.
        GateCase{"LimitInRange", "4.47", Sensor(2, [](XelAnalogIn* a) { a->SetLimit(0, 100); }), {}, 0, {}, true},
        GateCase{"LimitOutsideSensor", "4.47", Sensor(2, [](XelAnalogIn* a) { a->SetLimit(0, 101); }), {}, 823, {0.0, 10.0}, false},
        GateCase{"BothLimits", "4.47", Sensor(4, [](XelAnalogIn* a) { a->SetLimit(1, -1); }), {}, 824, {0.0, 10.0}, false},
        GateCase{"SensorMinAboveMax", "4.47", Sensor(0, [](XelAnalogIn* a) { a->SetSensorMin(100); }), {}, 820, {10.0}, false},
        GateCase{"SensorMinBelowItsEnd", "4.47", Sensor(0, [](XelAnalogIn* a) { a->SetSensorMin(-30001); }), {}, 865, {-3000, 10.0},
                 false},
        GateCase{"SetpointOutside", "4.47", Sensor(6, [](XelAnalogIn* a) { a->SetRPMLimit(1, 101); }), {}, 825, {0.0, 10.0}, false},
        GateCase{"SetpointRPM", "4.47", Sensor(6, [](XelAnalogIn* a) { a->SetRPM(1, 6001); }), {}, 826, {100, 6000}, false},
        GateCase{"SetpointsOutOfOrder", "4.47", Sensor(6, [](XelAnalogIn* a) { a->SetRPMLimit(0, 80); }), {}, 827, {8.0}, false},
        GateCase{"SetpointRPMsOutOfOrder", "4.47", Sensor(7, [](XelAnalogIn* a) { a->SetRPM(1, 600); }), {}, 828, {600, 6000}, false},
        GateCase{"AnalogAction9", "4.47", Sensor(9, [](XelAnalogIn*) {}), {}, 855, {"Analog In 3 Action", 9}, false},
        GateCase{"AnalogInputType", "4.47", Sensor(0, [](XelAnalogIn* a) { a->SetInputType(2); }), {}, 855,
                 {"Analog In 3 Input Type", 2}, false},
        GateCase{"Units", "4.47", Sensor(0, [](XelAnalogIn* a) { a->SetUnits("€"); }), {}, 853,
                 {"Analog In 3 Units", extra::NameCharacter(U'€')}, false},
        GateCase{"AnalogShift", "4.47", WithCAN(Sensor(0, [](XelAnalogIn* a) { a->SetInputType(3), a->SetJValues(kShift64); })),
                 {}, 859, {"Analog In 3", 0, 63}, false},
        GateCase{"SwitchText", "4.47", Switch(4, [](XelDigitalIn* d) { d->SetText("FIRE – PUMP"); }), {}, 853,
                 {"Switch 4 Description", extra::NameCharacter(U'–')}, false},
        GateCase{"SwitchAction", "4.47", Switch(4, [](XelDigitalIn* d) { d->SetAction(5); }), {}, 855, {"Switch 4 Action", 5}, false},
        GateCase{"EmergencyShutdown", "4.47", [](XelObject& s) { s.Main()->SetOperationMode(3), Switch(4, [](XelDigitalIn* d) { d->SetAction(3); })(s); },
                 {}, 855, {"Switch 4 Action", 3}, false},
        GateCase{"ShutdownNormallyClosed", "4.47", Switch(6, [](XelDigitalIn* d) { d->SetAction(3), d->SetSwitchType(0); }), {}, 161,
                 {}, false},
        GateCase{"ClassifiedShutdown", "4.47",
                 [](XelObject& s) { s.Main()->SetClassified(true), Switch(7, [](XelDigitalIn* d) { d->SetAction(3); })(s); }, {}, 164,
                 {6}, false},
        GateCase{"ClassifiedWithoutBrokenWire", "4.47",
                 [](XelObject& s) { s.Main()->SetClassified(true), Switch(2, [](XelDigitalIn* d) { d->SetAction(3), d->SetSwitchType(1); })(s); },
                 {}, 864, {"Switch Input Channel 2"}, false},
        GateCase{"ClassifiedShutdownBelow", "4.47",
                 [](XelObject& s) { s.Main()->SetClassified(true), Sensor(3, [](XelAnalogIn* a) { a->SetActionDirection(1); })(s); },
                 {}, 864, {"Analog Input Channel 3"}, false},
        GateCase{"SwitchType", "4.47", Switch(4, [](XelDigitalIn* d) { d->SetSwitchType(90); }), {}, 855, {"Switch 4 Switch Type", 90}, false},
        GateCase{"SwitchShift", "4.47", WithCAN(Switch(12, [](XelDigitalIn* d) { d->SetInputType(3), d->SetJValues(kShift64); })), {},
                 859, {"Switch 12", 0, 63}, false},
        GateCase{"InfoText", "4.47", [](XelObject& s) { s.Info()->SetInfo("Straße"); }, {}, 853,
                 {"Info. text", extra::NameCharacter(U'ß')}, false},
        GateCase{"OperationMode", "4.47", [](XelObject& s) { s.Main()->SetOperationMode(9); }, {}, 855, {"Main Operation Mode", 9}, false},
        GateCase{"Language", "4.47", [](XelObject& s) { s.Main()->SetLanguage(16); }, {}, 855, {"Control Unit Language", 16}, false},
        GateCase{"LanguageOverTheFlags", "4.47", [](XelObject& s) { s.Main()->SetLanguage(200); }, {}, 855,
                 {"Control Unit Language", 200}, false},
        GateCase{"LastLanguage", "4.47", [](XelObject& s) { s.Main()->SetLanguage(quint8(extra::LanguageNames().size() - 1)); },
                 {}, 0, {}, true},
        GateCase{"IDNumber", "4.47", [](XelObject& s) { s.Main()->SetIDNumber(240); }, {}, 857, {1, 239}, false},
        GateCase{"MIDNumber", "4.47", [](XelObject& s) { s.Main()->SetCANNumber(256); }, {}, 866, {0, 255}, false},
        GateCase{"SPNWithDiagnosis", "4.47", [](XelObject& s) { s.Main()->SetCANDiagnose(true), s.Main()->SetCANSPN(65535); }, {},
                 858, {0, 65534}, false},
        GateCase{"EngineHours", "4.47", WithCAN([](XelObject& s) { s.Main()->SetEngineHours(9); }), {}, 855,
                 {"Total Engine Hours", 9}, false},
        GateCase{"EngineHoursWithoutCAN", "4.47", [](XelObject& s) { s.Main()->SetEngineHours(9); }, {}, 0, {}, true},
        GateCase{"RunDelay", "4.47", [](XelObject& s) { s.Main()->SetRunDelay(1); }, {}, 856, {2, 254}, false},
        GateCase{"RunDelay255", "4.47", [](XelObject& s) { s.Main()->SetRunDelay(255); }, {}, 856, {2, 254}, false},
        GateCase{"Pickup", "4.47", [](XelObject& s) { s.SpeedSensor()->SetPickupType(1, 2); }, {}, 855, {"Pickup Two", 2}, false},
        GateCase{"StartBattery", "4.47", [](XelObject& s) { s.Battery()->SetBatteryVoltage(36.0f); }, {}, 855,
                 {"Start Battery Voltage", 36.0}, false},
        GateCase{"BatteryAlarmOff", "4.47",
                 [](XelObject& s) { s.Battery()->SetLowBatteryVoltageAlarm(false), s.Battery()->SetLowBatteryVoltage(0.0f); }, {}, 0, {},
                 true},
        GateCase{"SetpointRPMsOfTwoInputs", "4.47",
                 [](XelObject& s) {
                     Sensor(6, [](XelAnalogIn*) {})(s);
                     Analog(7, [](XelAnalogIn* a) { kRpmInput(a), a->SetRPM(0, 700); })(s);
                 },
                 {}, 861, {7, 700, 1200, 3, 600, 1200}, false},
        GateCase{"ActionDirection", "4.47", Sensor(2, [](XelAnalogIn* a) { a->SetActionDirection(2); }), {}, 855,
                 {"Analog In 3 Action Direction", 2}, false},
        GateCase{"BusOnASwitchWithoutBlock", "4.47", WithCAN(Switch(9, [](XelDigitalIn* d) { d->SetInputType(4); })), {}, 855,
                 {"Switch 9 Input Type", 4}, false},
        GateCase{"AdditionalSwitch", "4.47",
                 [](XelObject& s) { s.DigitalInAdditional()->Item(1)->SetInUse(true), s.DigitalInAdditional()->Item(1)->SetFunctionNo(5); },
                 {}, 855, {"Additional Switch 1", 5}, false},
        GateCase{"PickupWithoutPulses", "4.47", [](XelObject& s) { s.SpeedSensor()->SetPulsesPerRevolution(0, 0); }, {}, 841,
                 {1, 255}, false},
        GateCase{"SpeedRelayAtNoSpeed", "4.47",
                 [](XelObject& s) { s.SpeedRelays()->Item(1)->SetInUse(true), s.SpeedRelays()->Item(1)->SetRPM(0); }, {}, 860,
                 {1, 6000}, false},
        GateCase{"InfoLines", "4.47", [](XelObject& s) { s.Info()->SetInfo(QString(39, 'A')); }, {}, 862, {8, 38}, false},
        GateCase{"T44OnOneCard", "4.47", [](XelObject& s) { s.RelayNew()->SetRelayT44DisableBW(true); }, {}, 863,
                 {"Disable Broken Wire Alarm On Terminal 44"}, false},
        GateCase{"RelayOfInactiveSwitch", "4.47", Relay(false, 2, 5), {}, 855, {"Relay 2 Function", 5}, false},
        GateCase{"RelayOfSpeedRelayNotInUse", "4.47", Relay(false, 2, 58), {}, 855, {"Relay 2 Function", 58}, false},
        GateCase{"RelayFunction", "4.47", Relay(false, 1, 200), {}, 855, {"Relay 1 Function", 200}, false},
        GateCase{"EngineMaker", "4.47", [](XelObject& s) { s.Main()->SetEngineType(100); }, {}, 855, {"Engine Manufacturer", 100}, false},
        GateCase{"FuelUnlisted", "4.47", [](XelObject& s) { kFuel(s), s.StandbyOperation()->SetFuelConsumption(9); }, {}, 855,
                 {"Fuel Consumption", 9}, false},
        GateCase{"FuelUnsentOutsidePropulsion", "4.47", [](XelObject& s) { s.StandbyOperation()->SetFuelConsumption(9); }, {}, 0, {},
                 true},
        GateCase{"CoolingInPropulsion", "4.47", [](XelObject& s) { kFuel(s), s.StandbyOperation()->SetCooling(31); }, {}, 832, {0, 30},
                 false},
        GateCase{"AttemptsReplacedInPropulsion", "4.47", [](XelObject& s) { kFuel(s), s.StandbyOperation()->SetStartAttempts(0); }, {},
                 0, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransmitCommand, FirstGenerationQuestions)
{
    unit.SetFirmwareVersion(3, 9);
    before = Snapshot();
    setup->RelayNew()->Item(2)->SetFunctionNo(0);
    EXPECT_FALSE(Transmit({Yes, No}));
    EXPECT_TRUE(Shown(109, {"3.9", setup->Version()}));
    EXPECT_FALSE(Transmit({Yes, Yes, Cancel}));
    EXPECT_TRUE(Shown(144, {"3.9"}));
    EXPECT_EQ(frame.selectedTabs, QList<int>{TabRelays});
    EXPECT_EQ(setup->RelayNew()->Item(2)->FunctionNo(), 0);
    EXPECT_TRUE(UnitUntouched());
    EXPECT_TRUE(Transmit({Yes, Yes, Yes}));
    EXPECT_EQ(setup->RelayNew()->Item(2)->FunctionNo(), 66);
    EXPECT_EQ(frame.backupWindows, 0); // not below 4.00
}

// The status bar says what the unit holds after a transmit that did not end verified.
TEST_F(TransmitCommand, TheStatusSaysWhatTheUnitNowHolds)
{
    state.ExpertMode = true;
    const struct {
        int replies; // of the unlocked unit before it falls silent: the hours read, an image package, the read-back
        int status;
        QVariantList args = {};
        int corrupt = -1;   // the register its read-back alters
        int versionLost = 0; // requests it leaves unanswered first: the version read and its re-sends
        QString shown = {};
    } rows[] = {
        {2, 225}, {10, 265}, {70, 266}, {0, 223},
        // All written and read back different: that register, and to be sent again.
        {0, 270, {700}, 700},
        // Its version unread after every re-send while it answers: nothing goes out for a guess.
        {0, 225, {}, -1, 4, extra::FormatLangString(149, {"firmware version"})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.status);
        doubles.presenter.shown.clear();
        Unit fresh;
        wire = Bind(fresh);
        QObject::connect(&fresh, &Unit::Transmit, [&fresh, &row, n = 0]() mutable {
            if (fresh.Unlocked() && ++n == row.replies)
                fresh.SetFault(Unit::Fault::Silence);
        });
        fresh.SetCorruptRegister(row.corrupt);
        fresh.SetFault(Unit::Fault::CorruptReadBack, row.corrupt < 0 ? 0 : 1);
        fresh.SetFault(Unit::Fault::Silence, row.versionLost);
        Transmit({});
        EXPECT_EQ(doubles.status.text, extra::FormatLangString(quint16(row.status), row.args));
        EXPECT_EQ(doubles.presenter.shown.value(0).text, row.shown);
        if (!row.shown.isEmpty())
            EXPECT_EQ(fresh.Register(1700), 0); // nothing written
    }
}

TEST_F(TransmitCommand, UnknownFirmwareFiresNoGateAndUnbuildableImageIsNamed)
{
    modRegistry::SaveCommPort(0);
    frame.runTransfer = false;
    state.ExpertMode = true;
    kOverride(*setup);
    kNegative(*setup);
    EXPECT_FALSE(Transmit({}));
    EXPECT_EQ(ShownCount(), 0);
    EXPECT_EQ(frame.transmits, QStringList{"N/A"});
    EXPECT_EQ(doubles.status.text, extra::FormatLangString(225));

    modRegistry::SaveCommPort(1);
    setup->Main()->SetWordOne(70000);
    EXPECT_FALSE(Transmit({}));
    ASSERT_EQ(ShownCount(), 1);
    EXPECT_TRUE(doubles.presenter.shown[0].text.contains("\nMain: WordOne\n"));
    EXPECT_EQ(frame.transmits.size(), 1);
    EXPECT_TRUE(UnitUntouched());
}

} // namespace
} // namespace unitops_test
