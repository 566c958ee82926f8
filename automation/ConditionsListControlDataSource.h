#pragma once
// ConditionsListControlDataSource: the rows of the conditions status pane: one per visible
// condition (IsHiddenActionFunction rejects the program's own), its name and "True", "False" or
// "--" (undefined and any other value), with item states 3 (on), 4 (off) and 1 (undefined).
//
// What it shows:
// - Reload (automation mode started): the states of the session's condition set, or nothing
//   without a session; a whole-list change.
// - RefreshFromDocument (a new current picture that is a processing frame, and every evaluation
//   of the project-loading monitor): the states the frame's automation state carries, followed,
//   while project loading is enabled, by the project-loading monitor's visible conditions with
//   their names in the namespace "P". When only values changed, the changed rows are announced one
//   by one; a new, lost or renamed condition makes a whole-list change.
// The stopped automation mode leaves the last states shown.
//
// BuildConditionStatesText writes the same rows as text lines (the automation e-mails).
//
// User-interface thread only.
#include "app/AppMessageSubscriber.h"
#include "automation/ProjectLoadingMonitorEventSink.h"
#include "platform/framework/CString.h"
#include "platform/norvaly/NorvalyConditionState.h"
#include "platform/ostrel/AlarmListControlDataSource.h"

#include <functional>
#include <vector>

namespace tessaro {

class ProcessControlSession;
class ThermoDoc;

// The state texts of the conditions: "True" and "False" translated, "--" for the rest.
struct ConditionStateTexts
{
    CString trueText;
    CString falseText;
    CString undefinedText;

    // The translated texts.
    static ConditionStateTexts Make();
    // The text of a condition state and its list item state (e_AlarmListItemState).
    const CString& GetText(int state, int& itemState) const;
};

// Empties `text`, then appends "<name><separator><state text><lineEnd>" for every visible state in
// order; true when a line was written.
bool BuildConditionStatesText(const std::vector<NorvalyConditionState>& states, const CString& separator,
                              const CString& lineEnd, CString& text);

class ConditionsListControlDataSource final : public AlarmListControlDataSource,
                                              public AppMessageSubscriber,
                                              public ProjectLoadingMonitorEventSink
{
public:
    // Follows `loadingMonitor` (null: no project-loading conditions; it must outlive the source).
    // `currentDocument` answers the current thermal document (or null) when the monitor reports.
    ConditionsListControlDataSource(ProjectLoadingMonitor* loadingMonitor,
                                    std::function<const ThermoDoc*()> currentDocument);
    ~ConditionsListControlDataSource() override;

    int GetItemCount() const override;
    bool GetItem(int index, CString& name, CString& text, int& state) const override;

    void Reload(ProcessControlSession* session);
    void RefreshFromDocument(const ThermoDoc* document);
    // The refresh over the states a frame carries (null: the frame carries none).
    void RefreshFromStates(const std::vector<NorvalyConditionState>* frameStates);

    // Every shown state, the hidden ones included.
    const std::vector<NorvalyConditionState>& GetShownStates() const { return m_shown; }

    void OnAppMessage(const AppMessage& message) override;
    void OnConditionsUpdated(ProjectLoadingMonitor& monitor) override;

private:
    // The index in m_shown of the visible entry `index`, or -1.
    int FindVisible(int index) const;

    ProjectLoadingMonitor* m_loadingMonitor;
    std::function<const ThermoDoc*()> m_currentDocument;
    const ConditionStateTexts m_texts;
    std::vector<NorvalyConditionState> m_shown;
    std::vector<NorvalyConditionState> m_scratch;
};

} // namespace tessaro
