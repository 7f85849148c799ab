#include "app/pages/PageApis.h"

#include "app/pages/MainState.h"
#include "app/pages/common/PageCommon.h"
#include "app/services/clsADO.h"
#include "app/setuprules/SetupRules.h"
#include "extra/extra.h"
#include "platform/MessagePresenter.h"

#include <QTreeWidget>
#include <QWidget>

static_assert(int(setuprules::Page::Main) == TabMain && int(setuprules::Page::Switch) == TabSwitch
              && int(setuprules::Page::AnalogIn) == TabAnalogIn && int(setuprules::Page::Relays) == TabRelays,
              "the rules name their pages by the tabs' order");

namespace {

bool PagePasses(MainState& state, int tab)
{
    switch (tab) {
    case TabMain: return !state.mainPage || state.mainPage->ValidateMain();
    case TabSwitch: return !state.switchPage || state.switchPage->ValidateDigital();
    case TabAnalogIn: return !state.analogPage || state.analogPage->ValidateAnalog(0);
    case TabStandbyOperation: return !state.standbyPage || state.standbyPage->ValidateStandbyOperation();
    case TabSpeedSensor:
        if (!state.speedSensorPage)
            return true;
        if (!state.speedSensorPage->ValidateSpeedSensor())
            return false;
        state.speedSensorPage->UpdateSpeedingLabel();
        return true;
    case TabBattery: return !state.batteryPage || state.batteryPage->ValidateBattery();
    // "Info.", "Relays" and any other page have no checks.
    default: return true;
    }
}

} // namespace

bool ValidateCurrentPage(MainState& state, int tab)
{
    if (!PagePasses(state, tab))
        return false;
    // The page's checks read the entries as typed and name their own limits. A box they do not
    // cover then commits as leaving it would, before the caller reads the setup; a value it had
    // to correct stops the caller, so the user sees the limit before it is saved, sent or left.
    return !state.frame || !pagecommon::CommitFocusedEntry(state.frame->MainWindow());
}

bool ValidateHeldPages(MainState& state)
{
    const XelObject* setup = state.XelObject();
    setuprules::ReferenceLists lists;
    if (state.ADO)
        lists = {state.ADO->EngineManufacturerIDs(), state.ADO->FuelConsumptionTypes()};
    const std::optional<setuprules::Refusal> refusal = setup ? setuprules::FirstRefusal(*setup, lists) : std::nullopt;
    if (!refusal)
        return true;
    ShowRefusal(state, *refusal, true, state.frame ? state.frame->MainWindow() : nullptr);
    return false;
}

void ShowRefusal(MainState& state, const setuprules::Refusal& refusal, bool held, QWidget* scope)
{
    // The page in the order of the tabs, then the input or relay that holds the value.
    const int tab = int(refusal.page);
    if (held && state.frame)
        state.frame->SelectTab(tab);
    if (held && !refusal.key.isEmpty()) {
        if (tab == TabSwitch && state.switchPage) {
            state.switchPage->SelectDigitalRow(refusal.key);
            state.switchPage->ShowSelectedDigitalInput();
        }
        if (tab == TabAnalogIn && state.analogPage) {
            state.analogPage->SelectAnalogRow(refusal.key);
            state.analogPage->ShowSelectedAnalogInput();
        }
    }
    QWidget* field = scope ? scope->findChild<QWidget*>(refusal.field) : nullptr;
    // A relay's row in its list, which is the field.
    if (held && tab == TabRelays)
        if (auto* list = qobject_cast<QTreeWidget*>(field))
            pagecommon::SelectRowQuietly(list, refusal.key);
    if (refusal.text.isEmpty() || extra::LangStringExists(refusal.message))
        extra::LangMsgBox(refusal.message, platform::MsgStyle::Exclamation, refusal.args);
    else
        platform::MessagePresenter::Instance().Show(refusal.text, platform::MsgStyle::Exclamation, QStringLiteral("Quarno Q2"));
    pagecommon::FocusField(field);
}

void RefuseValue(MainState& state, bool held, int pageTab, quint16 message, const QVariantList& args, QWidget* field)
{
    if (held && state.frame)
        state.frame->SelectTab(pageTab);
    extra::LangMsgBox(message, platform::MsgStyle::Exclamation, args);
    pagecommon::FocusField(field);
}
