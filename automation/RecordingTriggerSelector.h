#pragma once
// RecordingTriggerSelector: the part of a recorder's setup page that chooses its start and stop
// triggers. It offers the trigger kinds of the real-time library's factories and the page's
// condition trigger factory in a start list and a stop list, makes a trigger of the chosen kind,
// lets the user edit its options and keeps the options of every kind in the recorder's project
// section, so that switching to another kind and back restores them.
//
// Offered kinds: every kind of the factories except those excluded from the recorders, "Counter"
// (stop list only) and "ImageHeader", which needs the image library to read the cameras' marker
// flag. A fresh list selects "Instant".
//
// Options storage: the options of a trigger live in the sub-section "StartTriggers\<id>" or
// "StopTriggers\<id>" of the recorder's section, as the keyed-value text the trigger's
// SerializeSettings writes, under "Options".
//
// User-interface thread only. The selector lives as long as its page; the controls are children of
// the page, which lays them out.
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"
#include "platform/zentaro/ActionFunctionSurrounding.h"

#include <functional>
#include <utility>
#include <vector>

class QComboBox;
class QPushButton;

namespace tessaro {

class ActionTrigger;
class ActionTriggerFactory;
class ProcessControlSetupPage;
class SettingsProfile;

// The sub-section holding the trigger's options.
CRefcountPtr<SettingsProfile> OpenTriggerSection(const CRefcountPtr<SettingsProfile>& section,
                                                 const ActionTrigger& trigger, bool start);
// Writes the trigger's options into its sub-section; false when the profile stores nothing.
bool SaveTriggerSettings(const CRefcountPtr<SettingsProfile>& section, ActionTrigger& trigger, bool start);
// Reads the trigger's options from its sub-section (nothing stored: nothing changes). Throws
// CFormatException naming the sub-section when the stored options are malformed; the trigger keeps
// its options then.
void LoadTriggerSettings(const CRefcountPtr<SettingsProfile>& section, ActionTrigger& trigger, bool start);
// A new, disarmed trigger from its stored id: a condition trigger for "Condition:<name>" (the name
// a valid function name), else the real-time library's kind of that id. Null for an id that no
// factory knows, with the reason in `error` when given.
CRefcountPtr<ActionTrigger> CreateTriggerById(const CString& id, bool start, CString* error = nullptr);

class RecordingTriggerSelector
{
public:
    // `section`: the recorder's project section ("UnattendedImageRecorder", ...).
    RecordingTriggerSelector(ProcessControlSetupPage& page, CRefcountPtr<SettingsProfile> section);
    ~RecordingTriggerSelector();
    RecordingTriggerSelector(const RecordingTriggerSelector&) = delete;
    RecordingTriggerSelector& operator=(const RecordingTriggerSelector&) = delete;

    // The controls (object names "startTrigger", "stopTrigger", "startOptions", "stopOptions").
    QComboBox* GetList(bool start) const { return List(start).combo; }
    QPushButton* GetOptionsButton(bool start) const { return List(start).options; }

    // Called after the user chose another kind or changed a trigger's options (the page is modified).
    void SetModifiedHandler(std::function<void()> handler) { m_onModified = std::move(handler); }
    // Receives the error of options that cannot be read (default: a warning box over the page).
    void SetErrorHandler(std::function<void(const CString&)> handler) { m_onError = std::move(handler); }

    // Fills both lists with the offered kinds; `conditionFactory` (may be null) stays in use until the
    // next Fill or ClearLists.
    void Fill(const ActionTriggerFactory* conditionFactory);
    // Selects the first item of that kind and makes a trigger of it with its stored options; an id
    // that the list does not offer changes nothing.
    void SelectTriggerById(const CString& id, bool start);
    // The selection of a list changed: the current trigger's options are stored, a trigger of the
    // selected kind is made and gets its stored options.
    void OnSelectionChanged(bool start);
    // Opens the current trigger's options; true when they were changed.
    bool ShowOptions(bool start);
    // Each options button is enabled when its trigger exists and has options.
    void UpdateOptionButtons();
    // Empties both lists (the page's window goes); the triggers stay.
    void ClearLists();
    // Stores the options of both current triggers.
    void SaveSettings();

    const CRefcountPtr<ActionTrigger>& GetTrigger(bool start) const { return List(start).trigger; }
    // The current trigger's id; empty without one.
    CString GetTriggerId(bool start) const;

    // Whether the list offers the kind (see above).
    static bool IsKindOffered(bool start, int index, const ActionTriggerFactory* factory);

private:
    struct Item
    {
        const ActionTriggerFactory* factory;
        int index;
    };
    struct TriggerList
    {
        CRefcountPtr<ActionTrigger> trigger;
        QComboBox* combo = nullptr;
        QPushButton* options = nullptr;
        std::vector<Item> items; // one per entry of the combo box
    };

    TriggerList& List(bool start) { return m_lists[start ? 0 : 1]; }
    const TriggerList& List(bool start) const { return m_lists[start ? 0 : 1]; }
    void FillList(bool start, const ActionTriggerFactory* conditionFactory);
    // Makes a trigger of the item's kind the current one, with its stored options, and shows its
    // name as the item's text.
    void MakeCurrent(bool start, int item);
    void Load(ActionTrigger& trigger, bool start);
    void ReportError(const CString& message) const;

    ProcessControlSetupPage& m_page;
    CRefcountPtr<SettingsProfile> m_section;
    TriggerList m_lists[2]; // start, stop
    std::function<void()> m_onModified;
    std::function<void(const CString&)> m_onError;
};

// Keeps a recorder page's trigger lists in step with the session's conditions: a changed or listed
// condition refills them, one that goes or takes another name (a stored trigger id may name it)
// also marks the page modified; a query for a condition's users names the page's triggers.
class RecordingTriggerConditionWatch final : public ActionFunctionSurroundingEventSink
{
public:
    RecordingTriggerConditionWatch(RecordingTriggerSelector& selector,
                                   const ActionTriggerFactory& conditionTriggers,
                                   std::function<void()> setModified);

    void Refill(bool modified);

    void OnQueryFunctionUsers(ActionFunctionSurrounding* surrounding,
                              ActionFunctionUsersRequest& request) override;
    void OnFunctionChanged(ActionFunctionSurrounding* surrounding, ActionFunction* function) override;
    void OnFunctionDeleted(ActionFunctionSurrounding* surrounding, const CString& name) override;
    void OnFunctionRenamed(ActionFunctionSurrounding* surrounding,
                           const std::pair<CString, CString>& oldAndNewName) override;
    void OnFunctionListChanged(ActionFunctionSurrounding* surrounding) override;

private:
    RecordingTriggerSelector& m_selector;
    const ActionTriggerFactory& m_conditionTriggers;
    std::function<void()> m_setModified;
};

} // namespace tessaro
