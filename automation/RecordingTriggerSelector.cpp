/*
 * Fills a recorder page's start and stop lists with trigger kinds, turns the selected kind into a
 * live trigger and moves its options to and from the project section. Each list keeps a combo box
 * and a parallel vector of factory and index, so a combo index leads straight to the factory that
 * makes the trigger. A user's choice runs through OnSelectionChanged, which saves the old trigger
 * and then has MakeCurrent create and load the new one. The condition watch at the end refills
 * both lists when the session's conditions change.
 */
#include "automation/RecordingTriggerSelector.h"

#include "app/SharedHelpers.h"
#include "automation/ActionConditionTrigger.h"
#include "automation/ProcessControlSetupDialog.h"
#include "automation/ProcessControlSetupPage.h"
#include "platform/dravune/CIStreamText.h"
#include "platform/dravune/COStreamText.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/dravune/SettingsProfileSection.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CNorvaly.h"
#include "platform/zentaro/ActionFunction.h"
#include "platform/zentaro/ActionIO.h"
#include "platform/zentaro/DAQDevicePool.h"
#include "platform/zentaro/RealtimeFactory.h"

#include <QComboBox>
#include <QPushButton>

namespace tessaro {

namespace {

constexpr const char* kOptionsKey = "Options";

CString TriggerSectionName(const ActionTrigger& trigger, bool start)
{
    // The direction is part of the path, so one kind keeps separate options for starting and
    // stopping: "Instant" gives "StartTriggers\Instant" and "StopTriggers\Instant".
    return CString(start ? "StartTriggers\\" : "StopTriggers\\") + trigger.GetId();
}

} // namespace

CRefcountPtr<SettingsProfile> OpenTriggerSection(const CRefcountPtr<SettingsProfile>& section,
                                                 const ActionTrigger& trigger, bool start)
{
    return CRefcountPtr<SettingsProfile>(
        new SettingsProfileSection(section, TriggerSectionName(trigger, start)));
}

bool SaveTriggerSettings(const CRefcountPtr<SettingsProfile>& section, ActionTrigger& trigger, bool start)
{
    // A trigger without options counts as stored, and no value is written for it.
    if (!trigger.HasOptions())
        return true;
    COStreamText out;
    trigger.SerializeSettings(out);
    return OpenTriggerSection(section, trigger, start)->SetString(kOptionsKey, out.GetString());
}

void LoadTriggerSettings(const CRefcountPtr<SettingsProfile>& section, ActionTrigger& trigger, bool start)
{
    const CRefcountPtr<SettingsProfile> options = OpenTriggerSection(section, trigger, start);
    // In both cases the trigger keeps the options it was created with.
    if (!trigger.HasOptions() || !options->HasValue(kOptionsKey))
        return;
    try {
        CIStreamText in;
        in.OpenFromString(options->GetString(kOptionsKey));
        trigger.SerializeSettings(in);
    } catch (const CException& e) {
        // The error is rethrown with the trigger's id and sub-section, since the parser's own
        // message would not tell which stored entry is malformed.
        throw CFormatException(FormatString(
            "The options of the recording trigger \"%s\" (%s) cannot be read: %s",
            trigger.GetId().GetString(), TriggerSectionName(trigger, start).GetString(), e.what()));
    }
}

CRefcountPtr<ActionTrigger> CreateTriggerById(const CString& id, bool start, CString* error)
{
    CString name;
    CString reason;
    // An id in the condition form is settled in this branch alone. With an invalid name it ends in
    // an error and is not looked up among the factories.
    if (ParseConditionTriggerId(id, name)) {
        if (CheckFunctionNameSyntax(name, reason))
            return CRefcountPtr<ActionTrigger>(new ActionConditionTrigger(name, start ? 1 : 0));
        reason = FormatString("The recording trigger \"%s\" names no valid condition: %s", id.GetString(),
                              reason.GetString());
    } else {
        int index = -1;
        if (const ActionTriggerFactory* factory =
                RealtimeFactory::Instance().FindTriggerFactoryByTriggerId(id, index)) {
            // A known kind may still return null for the wanted direction. That is reported
            // differently from an id no factory knows.
            if (CRefcountPtr<ActionTrigger> trigger = factory->Create(index, start))
                return trigger;
            reason = FormatString("The recording trigger \"%s\" cannot %s a recording.", id.GetString(),
                                  start ? "start" : "stop");
        } else {
            reason = FormatString("The recording trigger \"%s\" is not known.", id.GetString());
        }
    }
    if (error)
        *error = reason;
    return {};
}

RecordingTriggerSelector::RecordingTriggerSelector(ProcessControlSetupPage& page,
                                                   CRefcountPtr<SettingsProfile> section)
    : m_page(page), m_section(std::move(section))
{
    for (const bool start : {true, false}) {
        TriggerList& list = List(start);
        list.combo = new QComboBox(&page);
        list.combo->setObjectName(start ? QStringLiteral("startTrigger") : QStringLiteral("stopTrigger"));
        list.options = new QPushButton(QStringLiteral("Options..."), &page);
        list.options->setObjectName(start ? QStringLiteral("startOptions") : QStringLiteral("stopOptions"));
        list.options->setEnabled(false);
        // Only the user's choices count as changes: filling the lists selects without this signal.
        QObject::connect(list.combo, &QComboBox::activated, list.combo, [this, start] {
            OnSelectionChanged(start);
            if (m_onModified)
                m_onModified();
        });
        QObject::connect(list.options, &QPushButton::clicked, list.options, [this, start] {
            // ShowOptions stands first so that the dialog opens even without a handler; the
            // handler runs only after a real change.
            if (ShowOptions(start) && m_onModified)
                m_onModified();
        });
    }
}

RecordingTriggerSelector::~RecordingTriggerSelector() = default;

CString RecordingTriggerSelector::GetTriggerId(bool start) const
{
    const CRefcountPtr<ActionTrigger>& trigger = GetTrigger(start);
    return trigger ? trigger->GetId() : CString();
}

bool RecordingTriggerSelector::IsKindOffered(bool start, int index, const ActionTriggerFactory* factory)
{
    // The exclusion is asked per index, so one factory can have some kinds offered and others left
    // out.
    if (!factory || factory->IsExcluded(index, ActionTriggerFactory::ExcludedFromRecorders))
        return false;
    const CString id = factory->GetTriggerId(index);
    if (start && id == "Counter")
        return false;
    if (id == "ImageHeader")
        return CNorvaly::Support(CNorvaly::TypeMarkedFrameCamera);
    return true;
}

void RecordingTriggerSelector::Fill(const ActionTriggerFactory* conditionFactory)
{
    FillList(true, conditionFactory);
    FillList(false, conditionFactory);
}

void RecordingTriggerSelector::FillList(bool start, const ActionTriggerFactory* conditionFactory)
{
    TriggerList& list = List(start);
    const QSignalBlocker blocker(list.combo);
    list.combo->clear();
    // The combo entries and the items must be cleared and filled together, because a combo index
    // is used directly as an index into items.
    list.items.clear();
    std::vector<const ActionTriggerFactory*> factories = RealtimeFactory::Instance().GetTriggerFactories();
    if (conditionFactory)
        factories.push_back(conditionFactory);

    // The current trigger's kind wins over "Instant" wherever it stands. With "Instant" at item 0
    // and the current kind at item 2, selection goes from -1 to 0 and then to 2; with the current
    // kind at 0, a later "Instant" changes nothing.
    int selection = -1;
    for (const ActionTriggerFactory* factory : factories)
        for (int index = 0; index < factory->GetCount(); ++index) {
            if (!IsKindOffered(start, index, factory))
                continue;
            const CString id = factory->GetTriggerId(index);
            const bool current = list.trigger && list.trigger->GetId() == id;
            // The current trigger supplies its own name, which can reflect its options; the other
            // entries get the factory's name for the kind.
            const CString text =
                current ? list.trigger->GetDisplayName() : factory->GetDisplayName(index, start);
            list.combo->addItem(text.toQString());
            list.items.push_back({factory, index});
            const int item = int(list.items.size()) - 1;
            if (current)
                selection = item;
            else if (selection < 0 && id == "Instant")
                selection = item;
        }
    // With neither the current kind nor "Instant" on offer, the first item is taken. In an empty
    // list the index stays -1, which OnSelectionChanged checks for.
    list.combo->setCurrentIndex(selection >= 0 ? selection : 0);
    // A trigger is made here only when there is none yet. An existing one is kept, so refilling
    // does not discard option changes that are not stored yet.
    if (!list.trigger)
        OnSelectionChanged(start);
}

// Expects an item within range, which both callers ensure. It does not store the trigger it
// replaces; a caller that wants those options kept saves them first, as OnSelectionChanged does.
void RecordingTriggerSelector::MakeCurrent(bool start, int item)
{
    TriggerList& list = List(start);
    const Item& kind = list.items[std::size_t(item)];
    list.trigger = kind.factory->Create(kind.index, start);
    // When the factory makes nothing, the list is left without a trigger and UpdateOptionButtons
    // then disables its button.
    if (!list.trigger)
        return;
    Load(*list.trigger, start);
    // Replacing the text keeps the item's record and the list's selection.
    list.combo->setItemText(item, list.trigger->GetDisplayName().toQString());
}

void RecordingTriggerSelector::SelectTriggerById(const CString& id, bool start)
{
    TriggerList& list = List(start);
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        if (list.items[i].factory->GetTriggerId(list.items[i].index) != id)
            continue;
        // The stored options are loaded in here, so the button state must be updated afterwards,
        // once the new trigger is in place.
        MakeCurrent(start, int(i));
        const QSignalBlocker blocker(list.combo);
        list.combo->setCurrentIndex(int(i));
        UpdateOptionButtons();
        return;
    }
}

void RecordingTriggerSelector::OnSelectionChanged(bool start)
{
    TriggerList& list = List(start);
    // Saving must come before MakeCurrent, which replaces the trigger. Choosing the same kind
    // again therefore saves its options and loads them into a new object.
    if (list.trigger)
        SaveTriggerSettings(m_section, *list.trigger, start);
    const int item = list.combo->currentIndex();
    if (item >= 0 && item < int(list.items.size()))
        MakeCurrent(start, item);
    UpdateOptionButtons();
}

bool RecordingTriggerSelector::ShowOptions(bool start)
{
    TriggerList& list = List(start);
    if (!list.trigger)
        return false;
    // A trigger that reads the DAQ devices offers their inputs when the setup dialog lends its pool.
    CRefcountPtr<DAQDevicePool> pool;
    // Without a need for the pool, or without a setup dialog, the pool stays null and the options
    // open without it.
    if (list.trigger->GetIONeeds().daqPool && m_page.GetSetupDialog())
        m_page.GetSetupDialog()->AcquireDAQDevicePool(pool);
    ActionIO io;
    io.daqPool = pool.Get();
    list.trigger->SetIO(io);
    const bool changed = list.trigger->ShowOptions(&m_page);
    // The devices are lent for the dialog only. The local pool reference ends with this method, so
    // the trigger must not keep a pointer obtained from it.
    list.trigger->SetIO(ActionIO());
    if (!changed)
        return false;
    // The display name may depend on the options just edited, so the entry is refreshed. The
    // options themselves are stored later, by SaveSettings or the next change of selection.
    const int item = list.combo->currentIndex();
    if (item >= 0)
        list.combo->setItemText(item, list.trigger->GetDisplayName().toQString());
    return true;
}

void RecordingTriggerSelector::UpdateOptionButtons()
{
    for (const bool start : {true, false}) {
        const TriggerList& list = List(start);
        list.options->setEnabled(list.trigger && list.trigger->HasOptions());
    }
}

// Dropping the items also drops their plain factory pointers, so a condition factory may go
// afterwards. SaveSettings and GetTriggerId still work, as they use only the triggers.
void RecordingTriggerSelector::ClearLists()
{
    for (const bool start : {true, false}) {
        TriggerList& list = List(start);
        const QSignalBlocker blocker(list.combo);
        list.combo->clear();
        list.items.clear();
    }
}

void RecordingTriggerSelector::SaveSettings()
{
    for (const bool start : {true, false})
        if (const CRefcountPtr<ActionTrigger>& trigger = GetTrigger(start))
            SaveTriggerSettings(m_section, *trigger, start);
}

// A read failure is reported and not passed on, so MakeCurrent carries on and the new trigger
// stays current.
void RecordingTriggerSelector::Load(ActionTrigger& trigger, bool start)
{
    try {
        LoadTriggerSettings(m_section, trigger, start);
    } catch (const CException& e) {
        ReportError(e.GetErrorMessage());
    }
}

void RecordingTriggerSelector::ReportError(const CString& message) const
{
    if (m_onError)
        m_onError(message);
    else
        PEMessageBox(message, PE_MB_OK | PE_MB_ICONWARNING);
}

// ---- Condition watch ------------------------------------------------------------------------

RecordingTriggerConditionWatch::RecordingTriggerConditionWatch(RecordingTriggerSelector& selector,
                                                               const ActionTriggerFactory& conditionTriggers,
                                                               std::function<void()> setModified)
    : m_selector(selector), m_conditionTriggers(conditionTriggers), m_setModified(std::move(setModified))
{}

// The lists are refilled before the handler runs, so the handler already sees the new entries.
void RecordingTriggerConditionWatch::Refill(bool modified)
{
    m_selector.Fill(&m_conditionTriggers);
    if (modified && m_setModified)
        m_setModified();
}

// Adds one entry even when both the start and the stop trigger use the condition.
void RecordingTriggerConditionWatch::OnQueryFunctionUsers(ActionFunctionSurrounding*,
                                                          ActionFunctionUsersRequest& request)
{
    if (IsConditionTriggerFor(m_selector.GetTrigger(true).Get(), request.name) ||
        IsConditionTriggerFor(m_selector.GetTrigger(false).Get(), request.name))
        request.users.push_back(TranslateText("TA001879", "Recording trigger"));
}

// A changed condition can alter the names shown but not the stored id, so the page is not marked
// modified.
void RecordingTriggerConditionWatch::OnFunctionChanged(ActionFunctionSurrounding*, ActionFunction*)
{
    Refill(false);
}

void RecordingTriggerConditionWatch::OnFunctionDeleted(ActionFunctionSurrounding*, const CString&)
{
    Refill(true);
}

void RecordingTriggerConditionWatch::OnFunctionRenamed(ActionFunctionSurrounding*,
                                                       const std::pair<CString, CString>&)
{
    Refill(true);
}

void RecordingTriggerConditionWatch::OnFunctionListChanged(ActionFunctionSurrounding*)
{
    Refill(false);
}

} // namespace tessaro
