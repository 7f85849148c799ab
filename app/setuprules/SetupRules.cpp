#include "app/setuprules/SetupRules.h"

#include "app/setuprules/RelayFunction.h"
#include "datamodel/XelAnalogIn.h"
#include "datamodel/XelBattery.h"
#include "datamodel/XelDigitalIn.h"
#include "datamodel/XelDigitalInAdditional.h"
#include "datamodel/XelEnums.h"
#include "datamodel/XelInfo.h"
#include "datamodel/XelMain.h"
#include "datamodel/XelObject.h"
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
#include "extra/extra.h"

#include <QLocale>

#include <cmath>

namespace setuprules {

const QVector<Entry> kOperationModes{{"Emergency", 3}, {"Auxiliary", 0}, {"Combined", 1}, {"Propulsion", 2}};
const QVector<Entry> kEngineHourSources{{"Local", 0}, {"Read from CAN", 1}, {"Read from J1587", 2}};
const QVector<Entry> kCANBatteryLocations{{"Alternator Voltage", 34}, {"Battery Voltage", 38}, {"Electrical Voltage", 36}};

namespace {

using Found = std::optional<Refusal>;

// In the order the page checks them. Propulsion sends its own start attempts and delay;
// cooling and the breaker timer go out as held.
const StandbyField kStandbyFields[] = {
    {"numStandbyOperationAttempts", [](const XelObject& s) { return s.StandbyOperation()->StartAttempts(); }, {1, 20, 831}, true, true},
    {"numStandbyOperationCooling", [](const XelObject& s) { return s.StandbyOperation()->Cooling(); }, {0, 30, 832}, true, false},
    {"numStandbyOperationCranking", [](const XelObject& s) { return s.StandbyOperation()->CrankingTime(); }, {2, 255, 833}, false, false},
    {"numStandbyOperationDelay", [](const XelObject& s) { return s.StandbyOperation()->Delay(); }, {2, 60, 834}, true, true},
    {"numStandbyOperationInitial", [](const XelObject& s) { return s.StandbyOperation()->InitialStartDelay(); }, {1, 255, 835}, false, false},
    {"numStandbyOperationGenBreak", [](const XelObject& s) { return s.StandbyOperation()->GenBreakTimer(); }, {1, 255, 836}, true, false},
};

constexpr quint16 kUnitCharacter = 853;
constexpr quint16 kFileCharacter = 854;
constexpr quint16 kNotInList = 855;
constexpr quint16 kJShift = 859;
constexpr quint16 kOneRPMPair = 861;
constexpr quint16 kInfoLines = 862;
constexpr quint16 kTwoCards = 863;
constexpr quint16 kNotClassifiable = 864;

Refusal Refuse(Page page, const QString& key, const QString& field, quint16 message, const QVariantList& args)
{
    return Refusal{page, key, field, message, args};
}

Found OutOfBounds(Page page, const QString& field, int value, Bounds b)
{
    if (value >= b.min && value <= b.max)
        return std::nullopt;
    return Refuse(page, {}, field, b.message, {b.min, b.max});
}

// A text the unit shows (Unit) or the file holds (Setup), judged whole by the one check.
Found Text(Page page, const QString& key, const QString& field, const QString& caption, QString text,
           extra::TextSet set, extra::TextLines lines = extra::TextLines::One)
{
    char32_t refused = 0;
    if (extra::TextSetTakes(set, text, &refused, lines))
        return std::nullopt;
    return Refuse(page, key, field, set == extra::TextSet::Unit ? kUnitCharacter : kFileCharacter,
                  {caption, extra::NameCharacter(refused)});
}

// A value its list does not offer. A list the language tables do not hold (no library) judges
// nothing: the program does not run without them.
Found NotInList(Page page, const QString& key, const QString& field, const QString& caption, int value,
                const QVector<int>& values)
{
    if (values.isEmpty() || values.contains(value))
        return std::nullopt;
    return Refuse(page, key, field, kNotInList, {caption, value});
}

QVector<int> ValuesOf(const QVector<Entry>& entries)
{
    QVector<int> values;
    for (const Entry& e : entries)
        values << e.value;
    return values;
}

double Shown(qint32 tenths) { return tenths / 10.0; }

bool IsBus(qint32 inputType)
{
    return inputType == qint32(AnalogInputType::J1587) || inputType == qint32(AnalogInputType::CAN);
}

// ---- the parts, each in its page's order ----

Found CheckMain(const XelObject& s, const ReferenceLists& lists)
{
    const XelMain& m = *s.Main();
    const Page page = Page::Main;
    if (auto r = NotInList(page, {}, QStringLiteral("cmbMainOperationMode"), QStringLiteral("Main Operation Mode"),
                           m.OperationMode(), ValuesOf(kOperationModes)))
        return r;
    // The language shares its byte with the Classified and CAN flags: beyond its four bits it
    // would switch them.
    const int languages = int(qMin<qsizetype>(extra::LanguageNames().size(), 16));
    if (m.Language() >= (languages > 0 ? languages : 16))
        return Refuse(page, {}, QStringLiteral("cmbMainLanguage"), kNotInList, {QStringLiteral("Control Unit Language"), m.Language()});
    if (m.LCDLight() != 0) {
        const LightDelay shown = LightDelayOf(m.LCDLight());
        if (auto r = CheckLightDelay(shown.value, !shown.hours, m.LCDLight()))
            return r;
    }
    if (auto r = NotInList(page, {}, QStringLiteral("cmbMainEngineType"), QStringLiteral("Engine Manufacturer"), m.EngineType(),
                           lists.engineTypes))
        return r;
    if (auto r = OutOfBounds(page, QStringLiteral("cmdMainComliIDChange"), m.IDNumber(), kIDNumber))
        return r;
    if (auto r = OutOfBounds(page, QStringLiteral("cmdMainMIDChange"), m.CANNumber(), kMIDNumber))
        return r;
    if (m.CANDiagnose())
        if (auto r = OutOfBounds(page, QStringLiteral("cmdMainCANDiagnosis"), m.CANSPN(), kDiagnosticSPN))
            return r;
    // The unit reads its engine hours from the bus only with J1939/J1587 on.
    if (m.CAN())
        if (auto r = NotInList(page, {}, QStringLiteral("cmbMainEngineHours"), QStringLiteral("Total Engine Hours"),
                               m.EngineHours(), ValuesOf(kEngineHourSources)))
            return r;
    return std::nullopt;
}

Found JShift(Page page, const QString& key, const QString& field, const QString& caption, qint32 inputType, const JData& j)
{
    if (!IsBus(inputType) || j.iShr <= kJShiftMax)
        return std::nullopt;
    return Refuse(page, key, field, kJShift, {caption, 0, kJShiftMax});
}

Found CheckSwitch(const XelObject& s, const XelDigitalIn& d)
{
    // An input the unit does not use is not judged.
    if (!d.Active())
        return std::nullopt;
    const Page page = Page::Switch;
    const QString key = cDigitalIn::KeyText(d.Index());
    const QString name = QStringLiteral("Switch %1 ").arg(d.Index());
    if (auto r = Text(page, key, QStringLiteral("txtDigitalDescription"), name + QStringLiteral("Description"), d.Text(),
                      extra::TextSet::Unit))
        return r;
    if (auto r = Text(page, key, QStringLiteral("txtDigitalInfo"), name + QStringLiteral("Info"), d.Info(), extra::TextSet::Setup))
        return r;
    if (auto r = NotInList(page, key, QStringLiteral("cmbDigitalInputType"), name + QStringLiteral("Input Type"), d.InputType(),
                           BlockValues(SwitchInputTypeBlock(SwitchReadsBus(d.Index(), s.Main()->CAN())))))
        return r;
    if (auto r = NotInList(page, key, QStringLiteral("cmbDigitalAction"), name + QStringLiteral("Action"), d.Action(),
                           BlockValues(SwitchActionBlock(s.Main()->OperationMode()))))
        return r;
    if (auto r = NotInList(page, key, QStringLiteral("cmbDigitalSwitchType"), name + QStringLiteral("Switch Type"),
                           d.SwitchType(), {0, 1}))
        return r;
    // Shutdown on the broken-wire inputs needs a Normally Open contact; a Classifiable project
    // has no Shutdown above them, nor one without broken-wire detection.
    const bool shutdown = d.Action() == qint32(DigitalActionType::Shutdown);
    const bool brokenWireInput = XelDigitalIn::IsBrokenWireInput(d.Index());
    if (shutdown && brokenWireInput && d.SwitchType() == qint32(DigitalSwitchTypeType::NormallyClosed))
        return Refuse(page, key, QStringLiteral("cmbDigitalSwitchType"), 161, {});
    if (shutdown && s.Main()->Classified() && !brokenWireInput)
        return Refuse(page, key, QStringLiteral("cmbDigitalAction"), 164, {6});
    if (shutdown && s.Main()->Classified() && !d.BrokenWireDetection())
        return Refuse(page, key, QStringLiteral("cmbDigitalAction"), kNotClassifiable,
                      {QStringLiteral("Switch Input Channel %1").arg(d.Index())});
    return JShift(page, key, QStringLiteral("cmbDigitalJ"), name.trimmed(), d.InputType(), d.JValues());
}

bool RPMDependent(qint32 action)
{
    using A = AnalogActionType;
    return A(action) == A::RPMDependentAlarm || A(action) == A::RPMDependentWarning || A(action) == A::RPMDependentShutdown;
}

// `first`: the first active RPM Dependent input before this one; the unit holds one pair of RPM
// points for all of them.
Found CheckAnalog(const XelObject& s, const XelAnalogIn& a, const XelAnalogIn* first)
{
    if (!a.Active())
        return std::nullopt;
    const Page page = Page::AnalogIn;
    const QString key = cAnalogIn::KeyText(a.Index());
    const QString name = QStringLiteral("Analog In %1 ").arg(a.Index());
    auto refuse = [&](const char* field, quint16 message, const QVariantList& args) {
        return Found(Refuse(page, key, QString::fromLatin1(field), message, args));
    };
    if (auto r = Text(page, key, QStringLiteral("txtAnalogDescription"), name + QStringLiteral("Description"), a.Text(),
                      extra::TextSet::Unit))
        return r;
    if (auto r = Text(page, key, QStringLiteral("cmbAnalogUnits"), name + QStringLiteral("Units"), a.Units(), extra::TextSet::Unit))
        return r;
    if (auto r = Text(page, key, QStringLiteral("txtAnalogInfo"), name + QStringLiteral("Info"), a.Info(), extra::TextSet::Setup))
        return r;
    const int list = AnalogInputTypeList(a.Index(), s.Main()->CAN());
    if (auto r = NotInList(page, key, QStringLiteral("cmbAnalogInputType"), name + QStringLiteral("Input Type"), a.InputType(),
                           list < 0 ? QVector<int>{-1} : BlockValues(AnalogInputTypeBlock(list))))
        return r;
    const qint32 action = a.Action();
    const LangBlock actions = IsBus(a.InputType()) ? kBusActionBlock : AnalogActionBlock(s.Main()->OperationMode());
    if (auto r = NotInList(page, key, QStringLiteral("cmbAnalogAction"), name + QStringLiteral("Action"), action,
                           BlockValues(actions)))
        return r;
    if (auto r = NotInList(page, key, QStringLiteral("cmbAnalogActionDirection"), name + QStringLiteral("Action Direction"),
                           a.ActionDirection(), {0, 1}))
        return r;
    // A Classifiable project shuts down on no value below a limit.
    using A = AnalogActionType;
    const A act = A(action);
    if (s.Main()->Classified() && a.ActionDirection() == 1
        && (act == A::Shutdown || act == A::WarningShutdown || act == A::RPMDependentShutdown))
        return refuse("cmbAnalogAction", kNotClassifiable, {QStringLiteral("Analog Input Channel %1").arg(a.Index())});
    // The sensor range, then every limit the action uses inside it.
    const qint32 min = a.SensorMin(), max = a.SensorMax();
    if (min >= max)
        return refuse("numAnalogSensorMin", 820, {Shown(max)});
    if (max > kSensorRangeLimit * 10)
        return refuse("numAnalogSensorMax", 822, {Shown(min), kSensorRangeLimit});
    if (min < -kSensorRangeLimit * 10)
        return refuse("numAnalogSensorMin", kSensorMinBelowLimit, {-kSensorRangeLimit, Shown(max)});
    const QVariantList range{Shown(min), Shown(max)};
    auto inside = [&](qint32 v) { return v >= min && v <= max; };
    const bool warning = act == A::Warning || act == A::WarningAlarm || act == A::WarningShutdown;
    const bool alarm = act == A::Alarm || act == A::WarningAlarm;
    const bool shutdown = act == A::Shutdown || act == A::WarningShutdown;
    const quint16 limits = warning && (alarm || shutdown) ? 824 : 823;
    if (warning && !inside(a.Limit(1)))
        return refuse("numAnalogLimit_1", limits, range);
    if ((alarm || shutdown) && !inside(a.Limit(0)))
        return refuse(alarm ? "numAnalogLimit_0" : "numAnalogLimit_2", limits, range);
    if (RPMDependent(action)) {
        for (int i = 0; i < 2; ++i)
            if (!inside(a.RPMLimit(i)))
                return refuse(i ? "numAnalogLimitSetpoint_1" : "numAnalogLimitSetpoint_0", 825, range);
        for (int i = 0; i < 2; ++i)
            if (a.RPM(i) < kSetpointRPM.min || a.RPM(i) > kSetpointRPM.max)
                return refuse(i ? "numAnalogSetpointRPM_1" : "numAnalogSetpointRPM_0", kSetpointRPM.message,
                              {kSetpointRPM.min, kSetpointRPM.max});
        if (a.RPMLimit(0) >= a.RPMLimit(1))
            return refuse("numAnalogLimitSetpoint_0", 827, {Shown(a.RPMLimit(1))});
        if (a.RPM(1) <= a.RPM(0))
            return refuse("numAnalogSetpointRPM_1", 828, {a.RPM(0), kSetpointRPM.max});
        if (first && (first->RPM(0) != a.RPM(0) || first->RPM(1) != a.RPM(1)))
            return refuse("numAnalogSetpointRPM_0", kOneRPMPair,
                          {a.Index(), a.RPM(0), a.RPM(1), first->Index(), first->RPM(0), first->RPM(1)});
    }
    return JShift(page, key, QStringLiteral("cmbAnalogJ"), name.trimmed(), a.InputType(), a.JValues());
}

Found CheckStandby(const XelObject& s, const ReferenceLists& lists)
{
    const bool propulsion = s.Main()->OperationMode() == qint32(MainOperationMode::PROPULSION);
    // The unit gets the fuel measurement in Propulsion alone.
    if (propulsion)
        if (auto r = NotInList(Page::StandbyOperation, {}, QStringLiteral("cmbStandbyOperationFuel"), QStringLiteral("Fuel Consumption"),
                               s.StandbyOperation()->FuelConsumption(), lists.fuelConsumptions))
            return r;
    for (const StandbyField& f : kStandbyFields) {
        if (propulsion && f.replacedInPropulsion)
            continue;
        if (auto r = OutOfBounds(Page::StandbyOperation, QString::fromLatin1(f.box), f.held(s), f.bounds))
            return r;
    }
    return std::nullopt;
}

Found CheckSpeedSensor(const XelObject& s)
{
    const XelSpeedSensor& p = *s.SpeedSensor();
    const Page page = Page::SpeedSensor;
    // Pickup type is the list's index; the engine-data entries are there with J1939/J1587 on.
    const QVector<int> pickups = s.Main()->CAN() ? QVector<int>{0, 1, 2, 3} : QVector<int>{0, 1};
    for (qint16 i = 0; i < 2; ++i) {
        const QString name = i ? QStringLiteral("Pickup Two") : QStringLiteral("Pickup One");
        if (auto r = NotInList(page, {}, QStringLiteral("cmbSpeedSensorNumberOfPickups_%1").arg(i), name, p.PickupType(i), pickups))
            return r;
        if (p.PickupType(i) != 1)
            continue;
        if (auto r = NotInList(page, {}, QStringLiteral("cmbSpeedSensorRPMSender_%1").arg(i), name + QStringLiteral(" RPM Sender"),
                               p.Sender(i), {1, 2}))
            return r;
        // A local pickup of no pulses reads as none to the unit.
        if (p.PulsesPerRevolution(i) < 1)
            return Refuse(page, {}, QStringLiteral("numSpeedSensorPulsesPerRevolution_%1").arg(i), kPulsesPerRevolution.message,
                          {1, kPulsesPerRevolution.max});
    }
    if (auto r = CheckSpeeds({{p.PulsesPerRevolution(0), p.PulsesPerRevolution(1)}, p.ReadyToTakeLoad(), p.NomSpeed(),
                              p.Speeding(), p.SpeedingShutdown(), p.RunDetectedAt()}))
        return r;
    if (auto r = OutOfBounds(page, QStringLiteral("numSpeedSensorRUNDetectionDelay"), s.Main()->RunDelay(), kRunDetectionDelay))
        return r;
    // A speed relay of 0 RPM reads as not in use to the unit.
    if (s.SpeedRelays())
        for (const XelSpeedRelay* relay : s.SpeedRelays()->NewEnum())
            if (relay->InUse())
                if (auto r = OutOfBounds(page, QStringLiteral("numSpeedRelaySpeed"), relay->RPM(), kSpeedRelaySpeed))
                    return r;
    return std::nullopt;
}

Found CheckBattery(const XelObject& s)
{
    const XelBattery& b = *s.Battery();
    const Page page = Page::Battery;
    const bool can = s.Main()->CAN();
    const int voltage = int(std::lround(b.BatteryVoltage()));
    // An external source (999) has no entry: the unit gets no battery at all from it.
    const QVector<int> voltages = can ? QVector<int>{12, 24, kBatteryFromJ1939, kBatteryFromJ1587} : QVector<int>{12, 24};
    if (float(voltage) != b.BatteryVoltage() || !voltages.contains(voltage))
        return Refuse(page, {}, QStringLiteral("cmbBatteryStartBatteryVoltage"), kNotInList,
                      {QStringLiteral("Start Battery Voltage"), double(b.BatteryVoltage())});
    if (voltage == kBatteryFromJ1939)
        if (auto r = NotInList(page, {}, QStringLiteral("cmbBatteryCANLocation"), QStringLiteral("J1939 CAN Voltage Location"),
                               b.CANBatteryType(), ValuesOf(kCANBatteryLocations)))
            return r;
    // An alarm that is off sends no voltage: its value is not judged.
    if (b.LowBatteryVoltageAlarm()) {
        const Bounds alarm = LowBatteryAlarm(voltage == 12);
        const float value = b.LowBatteryVoltage();
        if (value < float(alarm.min) || value > float(alarm.max))
            return Refuse(page, {}, QStringLiteral("numBatteryLowBatteryVAlarm"), alarm.message, {alarm.min, alarm.max});
    }
    return OutOfBounds(page, QStringLiteral("numBatteryDelay"), b.Delay(), kBatteryDelay);
}

Found CheckInfo(const QString& info)
{
    const QString field = QStringLiteral("txtInfoWindow");
    if (auto r = Text(Page::Info, {}, field, QStringLiteral("Info. text"), info, extra::TextSet::Unit, extra::TextLines::Many))
        return r;
    // The unit's window holds its lines whole: a longer line runs into the next, more are lost.
    QStringList lines = info.split(QStringLiteral("\r\n"));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    bool fits = lines.size() <= XelInfo::kLines;
    for (const QString& line : lines)
        fits = fits && line.size() <= XelInfo::kLineLength;
    if (fits)
        return std::nullopt;
    return Refuse(Page::Info, {}, field, kInfoLines, {XelInfo::kLines, XelInfo::kLineLength});
}

Found CheckRelays(const XelObject& s)
{
    // The fixed functions' names are the language tables' own: without them nothing is judged.
    if (!extra::LangStringExists(quint16(RelayFunction::kTextBase + RelayFunction::kStandbyMode)))
        return std::nullopt;
    // The page sets the flag on both cards; the unit gets the last card's, the page shows the first's.
    if (s.Relay() && s.RelayNew() && s.Relay()->RelayT44DisableBW() != s.RelayNew()->RelayT44DisableBW())
        return Refuse(Page::Relays, {}, QStringLiteral("chkRelaysT44"), kTwoCards,
                      {QStringLiteral("Disable Broken Wire Alarm On Terminal 44")});
    const bool can = s.Main()->CAN();
    for (const bool isNew : {false, true}) {
        const cRelay* list = isNew ? s.RelayNew() : s.Relay();
        if (!list)
            continue;
        for (const XelRelay* r : list->NewEnum()) {
            if (!r->InUse())
                continue;
            const int code = r->FunctionNo();
            const RelayFunction::Source source = RelayFunction::Decode(code);
            bool offered = true;
            switch (source.kind) {
            case RelayFunction::Kind::None: break;
            case RelayFunction::Kind::Unassigned: offered = false; break;
            case RelayFunction::Kind::SwitchInput: {
                // The picker offers an active input's one code, by its action.
                const XelDigitalIn* d = RelayFunction::SwitchInput(s, source.number);
                offered = d && d->Active() && RelayFunction::SwitchCode(source.number, d->Action()) == code;
                break;
            }
            case RelayFunction::Kind::AnalogInput: {
                // An active input with an action or a bus source, by its levels.
                const XelAnalogIn* a = RelayFunction::AnalogInput(s, source.number);
                offered = false;
                if (a && a->Active() && (a->Action() != qint32(AnalogActionType::None) || IsBus(a->InputType())))
                    for (const RelayFunction::AnalogOffer& o : RelayFunction::AnalogCodes(source.number, a->Action()))
                        offered = offered || o.code == code;
                break;
            }
            case RelayFunction::Kind::SpeedRelay: {
                const XelSpeedRelay* relay = RelayFunction::SpeedRelay(s, source.number);
                offered = relay && relay->InUse();
                break;
            }
            case RelayFunction::Kind::Fixed:
                offered = !RelayFunction::FixedText(code).isEmpty()
                    && (can || code < RelayFunction::kFirstCANOnly || code > RelayFunction::kLastCANOnly);
                break;
            }
            if (offered)
                continue;
            // Named as its row names it: the terminal card's relays by their text, the others by number.
            const QString name = r->RelayText().isEmpty() ? QString::number(r->Index()) : r->RelayText();
            return Refuse(Page::Relays, cRelay::KeyText(r->Index()), isNew ? QStringLiteral("lvwRelayNew") : QStringLiteral("lvwRelay"),
                          kNotInList, {QStringLiteral("Relay %1 Function").arg(name), code});
        }
    }
    return std::nullopt;
}

} // namespace

Bounds LowBatteryAlarm(bool twelveVolt) { return twelveVolt ? Bounds{9, 15, 851} : Bounds{18, 30, 851}; }

const StandbyField* StandbyFieldOf(const QString& box)
{
    for (const StandbyField& f : kStandbyFields)
        if (box == QLatin1String(f.box))
            return &f;
    return nullptr;
}

LightDelay LightDelayOf(int code) { return code >= 61 ? LightDelay{true, code - 60} : LightDelay{false, code - 1}; }

std::optional<Refusal> CheckLightDelay(int value, bool minutes, int code)
{
    const int max = minutes ? kLightMinutesMax : kLightHoursMax;
    if (value >= 1 && value <= max)
        return std::nullopt;
    // Only the never-off code passes as the setup held it.
    if (value == 0 && code == kLightNeverOff)
        return std::nullopt;
    // The language tables have no text under these numbers; the wording is the program's own.
    const QString text = QStringLiteral("Display Light Delay must be between %1 and %2 %3!")
                             .arg(1)
                             .arg(max)
                             .arg(minutes ? QStringLiteral("minutes") : QStringLiteral("hours"));
    return Refusal{Page::Main, {}, QStringLiteral("numMainLCDLightDelay"), quint16(minutes ? 812 : 813), {1, max}, text};
}

std::optional<Refusal> CheckSpeeds(const Speeds& v)
{
    const qint32 nominal = v.nominal, ready = v.ready, speeding = v.speeding, runAt = v.runAt;
    const qint32 pulses0 = v.pulses[0], pulses1 = v.pulses[1];
    const auto outside = [](qint32 value, Bounds b) { return value < b.min || value > b.max; };
    const Bounds pulses = kPulsesPerRevolution, nominalAt = kNominalSpeed, readyAt = kReadyToTakeLoad;
    const Bounds runAtBounds = kRunDetectedAt, shutdownAt = kSpeedingShutdownTenths;
    const struct {
        bool fails;
        quint16 message;
        QVariantList args;
        const char* field;
    } checks[] = {
        {outside(pulses0, pulses), pulses.message, {pulses.min, pulses.max}, "numSpeedSensorPulsesPerRevolution_0"},
        {outside(pulses1, pulses), pulses.message, {pulses.min, pulses.max}, "numSpeedSensorPulsesPerRevolution_1"},
        {outside(ready, readyAt), readyAt.message, {readyAt.min, nominal}, "numSpeedSensorReadyToTakeLoad"},
        {outside(nominal, nominalAt), nominalAt.message, {nominalAt.min, nominalAt.max}, "numSpeedSensorNomMax"},
        {ready > nominal, readyAt.message, {readyAt.min, nominal}, "numSpeedSensorReadyToTakeLoad"},
        {speeding < nominal || speeding > kOverspeedMax, kOverspeedMessage, {nominal, kOverspeedMax}, "numSpeedSensorSpeeding"},
        // Compared in tenths: the box holds one decimal.
        {outside(qRound(v.shutdown * 10), shutdownAt), shutdownAt.message,
         {LocaleDecimal(shutdownAt.min / 10.0, 1), shutdownAt.max / 10}, "numSpeedSensorSpeedingShutdown"},
        {outside(runAt, runAtBounds), runAtBounds.message, {runAtBounds.min, runAtBounds.max}, "numSpeedSensorRUNDetectedAt"},
    };
    for (const auto& c : checks)
        if (c.fails)
            return Refusal{Page::SpeedSensor, {}, QString::fromLatin1(c.field), c.message, c.args};
    return std::nullopt;
}

LangBlock AnalogActionBlock(qint32 operationMode)
{
    switch (operationMode) {
    case qint32(MainOperationMode::PROPULSION): return {1100, 9};
    case qint32(MainOperationMode::Emergency): return {1200, 6};
    default: return {1000, 9};
    }
}

LangBlock AnalogInputTypeBlock(int list)
{
    switch (list) {
    case 0: return {1330, 3};
    case 1: return {1340, 5};
    case 2: return {1300, 2};
    case 3: return {1310, 4};
    case 4: return {1320, 2};
    default: return {0, 0};
    }
}

int AnalogInputTypeList(int position, bool can)
{
    if (position < 1)
        return -1;
    if (position == 1)
        return can ? 1 : 0;
    if (position <= cAnalogIn::kWiredChannels)
        return can ? 3 : 2;
    return can ? 4 : -1;
}

LangBlock SwitchActionBlock(qint32 operationMode)
{
    switch (operationMode) {
    case qint32(MainOperationMode::PROPULSION): return {2100, 3};
    case qint32(MainOperationMode::Emergency): return {2200, 2};
    default: return {2000, 3};
    }
}

LangBlock SwitchInputTypeBlock(bool busList) { return busList ? LangBlock{2310, 3} : LangBlock{2300, 1}; }

bool SwitchReadsBus(int input, bool can) { return can && input >= kFirstBusSwitch; }

QVector<int> BlockValues(LangBlock block)
{
    QVector<int> values;
    if (block.count <= 0)
        return values;
    for (const extra::LangListItem& item : extra::LangListBlock(quint16(block.base)).mid(0, block.count))
        values << item.value;
    return values;
}

QString LocaleDecimal(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    QString separator = QLocale().decimalPoint();
    if (separator.trimmed().isEmpty())
        separator = QStringLiteral(".");
    text.replace(QLatin1Char('.'), separator);
    return text;
}

std::optional<Refusal> FirstRefusal(const XelObject& s, const ReferenceLists& lists)
{
    if (!s.Main())
        return std::nullopt;
    if (auto r = CheckMain(s, lists))
        return r;
    if (s.DigitalIn())
        for (const XelDigitalIn* d : s.DigitalIn()->NewEnum())
            if (auto r = CheckSwitch(s, *d))
                return r;
    if (s.DigitalInAdditional())
        for (const XelDigitalInAdditional* d : s.DigitalInAdditional()->NewEnum())
            if (d->InUse())
                if (auto r = NotInList(Page::Switch, {}, QStringLiteral("cmbDigitalInAdditional_%1").arg(d->Index() - 1),
                                       QStringLiteral("Additional Switch %1").arg(d->Index()), d->FunctionNo(),
                                       BlockValues(kAdditionalSwitchBlock)))
                    return r;
    if (s.AnalogIn()) {
        const XelAnalogIn* first = nullptr;
        for (const XelAnalogIn* a : s.AnalogIn()->NewEnum()) {
            if (auto r = CheckAnalog(s, *a, first))
                return r;
            if (!first && a->Active() && RPMDependent(a->Action()))
                first = a;
        }
    }
    if (s.StandbyOperation())
        if (auto r = CheckStandby(s, lists))
            return r;
    if (s.SpeedSensor())
        if (auto r = CheckSpeedSensor(s))
            return r;
    if (s.Battery())
        if (auto r = CheckBattery(s))
            return r;
    if (s.Info())
        if (auto r = CheckInfo(s.Info()->Info()))
            return r;
    return CheckRelays(s);
}

} // namespace setuprules
