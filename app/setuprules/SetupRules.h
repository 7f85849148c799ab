#pragma once
// The setup's value rules, in one table below the pages: each field's bounds, the entries of its
// list, the characters its text takes, the rules that tie it to another field, when it counts at
// all, and the message that refuses it. A page takes its boxes' ranges, lists and messages from
// here for the field in hand; the transmit walks the whole setup with FirstRefusal.
#include <QString>
#include <QVariantList>
#include <QVector>
#include <QtGlobal>

#include <optional>

class XelObject;

namespace setuprules {

// The page that shows a field, in the order of the main window's tabs.
enum class Page { Main, Switch, AnalogIn, StandbyOperation, SpeedSensor, Battery, Info, Relays };

// The first value the unit must not get.
struct Refusal {
    Page page = Page::Main;
    QString key;   // the input's or relay's collection key ("3*"); "" for a field of its own
    QString field; // the object name of the box that shows the value
    quint16 message = 0;
    QVariantList args;
    QString text = {}; // the wording where the language tables hold no text under message
};

// The reference database's lists, which this library cannot reach: the caller hands their values.
// An empty list judges nothing (no database open).
struct ReferenceLists {
    QVector<int> engineTypes;
    QVector<int> fuelConsumptions;
};

// Walks every part of the setup, in the order of the tabs; nothing when the unit may get it all.
std::optional<Refusal> FirstRefusal(const XelObject& setup, const ReferenceLists& lists = {});

// ---- bounds ----
struct Bounds {
    int min;
    int max;
    quint16 message;
};
constexpr Bounds kRunDetectionDelay{2, 254, 856};
constexpr Bounds kIDNumber{1, 239, 857};
// The MID the unit names itself by on the bus, sent with or without it.
constexpr Bounds kMIDNumber{0, 255, 866};
// 65535 is the image's "diagnosis off": a diagnosis that is on never sends it.
constexpr Bounds kDiagnosticSPN{0, 65534, 858};
constexpr Bounds kBatteryDelay{1, 255, 852};
constexpr Bounds kSpeedRelaySpeed{1, 6000, 860};
// The ends of an analog input's sensor range, in shown units (the setup holds tenths).
constexpr int kSensorRangeLimit = 3000;
constexpr quint16 kSensorMinBelowLimit = 865;
// The RPM of an analog input's setpoints.
constexpr Bounds kSetpointRPM{100, 6000, 826};
// The low-battery alarm of a 12 V start battery, or of any other source.
Bounds LowBatteryAlarm(bool twelveVolt);

// A Standby Operation box: its range and message, whether Propulsion hides its group, and whether
// the unit then gets a fixed value in its place (so the held one is not judged); nullptr for a
// name the table does not hold.
struct StandbyField {
    const char* box;
    quint8 (*held)(const XelObject&);
    Bounds bounds;
    bool hiddenInPropulsion;
    bool replacedInPropulsion;
};
const StandbyField* StandbyFieldOf(const QString& box);

// The display light: code 0 none, 1 never off (shown as 0 minutes), up to 60 minutes + 1, above
// that hours + 60.
constexpr int kLightMinutesMax = 59;
constexpr int kLightHoursMax = 194;
constexpr int kLightNeverOff = 1;
struct LightDelay {
    bool hours;
    int value;
};
LightDelay LightDelayOf(int code);
// The refusal of a delay outside its scale's range; nothing when it passes.
std::optional<Refusal> CheckLightDelay(int value, bool minutes, int code);

// The Speed Sensor page's boxes. Ready To Take Load is not above Nominal/Max, Overspeed from
// Nominal/Max up to kOverspeedMax; the speeding shutdown in tenths of a second.
constexpr Bounds kPulsesPerRevolution{0, 255, 841};
constexpr Bounds kNominalSpeed{100, 6000, 842};
constexpr Bounds kReadyToTakeLoad{100, 6000, 845};
constexpr int kOverspeedMax = 7500;
constexpr quint16 kOverspeedMessage = 843;
constexpr Bounds kSpeedingShutdownTenths{1, 10, 844};
constexpr Bounds kRunDetectedAt{50, 600, 846};
// The Speed Sensor page's values and their order rules.
struct Speeds {
    qint32 pulses[2];
    qint32 ready, nominal, speeding;
    float shutdown;
    qint32 runAt;
};
std::optional<Refusal> CheckSpeeds(const Speeds& v);

// ---- lists ----
// A run of language list strings base + 1 .. base + count, each "value-text".
struct LangBlock {
    int base;
    int count;
};
// The analog action list of an operation mode (2 PROPULSION, 3 Emergency, any other mode).
LangBlock AnalogActionBlock(qint32 operationMode);
// The action list of a J1587 or J1939 analog input.
constexpr LangBlock kBusActionBlock{1390, 5};
// Analog input type lists 0 to 4; {0, 0} for any other number.
LangBlock AnalogInputTypeBlock(int list);
// The input type list the analog channel at 1-based list position `position` may use; -1 when
// none (bus channels without J1939/J1587 support, positions below 1).
int AnalogInputTypeList(int position, bool can);
// The switch action list of an operation mode, and the switch input types with and without the
// bus entries; only the inputs from kFirstBusSwitch have a J-parameter block to read the bus.
LangBlock SwitchActionBlock(qint32 operationMode);
LangBlock SwitchInputTypeBlock(bool busList);
constexpr int kFirstBusSwitch = 10;
bool SwitchReadsBus(int input, bool can);
// The functions of the two additional switch inputs (0: none, not in the block).
constexpr LangBlock kAdditionalSwitchBlock{6099, 4};
// The values of a block's entries, as its list offers them.
QVector<int> BlockValues(LangBlock block);

struct Entry {
    const char* text;
    int value;
};
// The Main page's lists, in their order.
extern const QVector<Entry> kOperationModes;
extern const QVector<Entry> kEngineHourSources; // counts only with J1939/J1587 on
// The J1939 location of the battery voltage, read when the start battery is "Read From J1939".
extern const QVector<Entry> kCANBatteryLocations;
constexpr int kBatteryFromJ1939 = 1;
constexpr int kBatteryFromJ1587 = 2;

// The highest shift of a J1939/J1587 parameter: the byte's two top bits name the bus.
constexpr int kJShiftMax = 63;

// A shown decimal with the locale's separator.
QString LocaleDecimal(double value, int decimals);

} // namespace setuprules
