/*
 * Supplies a list with condition rows and announces only what changed. New pictures and monitor
 * events both end in RefreshFromStates, which gathers the new states in m_scratch and compares
 * them with m_shown by position. Equal names let single values be updated in place; any other
 * difference swaps the two vectors and announces the whole list. Both vectors also hold hidden
 * states, so a row number counts visible entries and is not an index into them.
 */
#include "automation/ConditionsListControlDataSource.h"

#include "app/AppMessageTypes.h"
#include "app/SharedHelpers.h"
#include "automation/ProcessControlSession.h"
#include "automation/ProjectLoadingMonitor.h"
#include "document/ThermoDoc.h"
#include "platform/norvaly/NorvalyAutomationState.h"
#include "platform/norvaly/NorvalyProcessingMark.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionFunction.h"

#include <utility>

namespace tessaro {

namespace {

// The namespace of the project-loading monitor's conditions in the list.
constexpr const char* LoadingNamespace = "P";

bool IsVisible(const NorvalyConditionState& state)
{
    return !IsHiddenActionFunction(state.name);
}

} // namespace

ConditionStateTexts ConditionStateTexts::Make()
{
    return {TranslateText("OS030", "True"), TranslateText("OS033", "False"), "--"};
}

const CString& ConditionStateTexts::GetText(int state, int& itemState) const
{
    switch (state) {
    case 1:
        itemState = AlarmListItemOn;
        return trueText;
    case 0:
        itemState = AlarmListItemOff;
        return falseText;
    default:
        itemState = AlarmListItemUndefined;
        return undefinedText;
    }
}

bool BuildConditionStatesText(const std::vector<NorvalyConditionState>& states, const CString& separator,
                              const CString& lineEnd, CString& text)
{
    text.Empty();
    const ConditionStateTexts texts = ConditionStateTexts::Make();
    bool written = false;
    for (const NorvalyConditionState& state : states) {
        if (!IsVisible(state))
            continue;
        // GetText always reports an item state, which has no use in plain text and is dropped.
        int itemState = 0;
        text += state.name + separator + texts.GetText(state.state, itemState) + lineEnd;
        written = true;
    }
    return written;
}

ConditionsListControlDataSource::ConditionsListControlDataSource(
    ProjectLoadingMonitor* loadingMonitor, std::function<const ThermoDoc*()> currentDocument)
    : AppMessageSubscriber(AppMessageList::Normal), m_loadingMonitor(loadingMonitor),
      m_currentDocument(std::move(currentDocument)), m_texts(ConditionStateTexts::Make())
{
    if (m_loadingMonitor)
        m_loadingMonitor->GetEventSource().AddSink(*this);
    // Messages are switched on last, when the members they need are set up. The destructor goes
    // through the same steps with messages off first, so no new picture is handled during the
    // teardown.
    SetEnabled(1);
}

ConditionsListControlDataSource::~ConditionsListControlDataSource()
{
    SetEnabled(0);
    if (m_loadingMonitor)
        m_loadingMonitor->GetEventSource().RemoveSink(*this);
}

int ConditionsListControlDataSource::FindVisible(int index) const
{
    if (index < 0)
        return -1;
    // The index is counted down only on visible entries, because && skips the decrement for hidden
    // ones. For the entries hidden, A, B and index 1, A lowers it to 0 and B then matches, so the
    // result is 2.
    for (int i = 0; i < static_cast<int>(m_shown.size()); ++i)
        if (IsVisible(m_shown[i]) && index-- == 0)
            return i;
    return -1;
}

int ConditionsListControlDataSource::GetItemCount() const
{
    int count = 0;
    for (const NorvalyConditionState& state : m_shown)
        if (IsVisible(state))
            ++count;
    return count;
}

bool ConditionsListControlDataSource::GetItem(int index, CString& name, CString& text, int& state) const
{
    const int found = FindVisible(index);
    if (found < 0)
        return false;
    name = m_shown[found].name;
    text = m_texts.GetText(m_shown[found].state, state);
    return true;
}

void ConditionsListControlDataSource::Reload(ProcessControlSession* session)
{
    // Clearing before the session is looked at empties the list when there is no session or no
    // condition set. The monitor's conditions are not added here; they come with the next refresh.
    m_shown.clear();
    if (session)
        if (const ActionConditionSet* conditions = session->GetConditionSet())
            m_shown = conditions->GetStates();
    NotifyListChange();
}

void ConditionsListControlDataSource::RefreshFromDocument(const ThermoDoc* document)
{
    const std::optional<NorvalyAutomationState> automation =
        document ? document->GetAutomationState() : std::nullopt;
    RefreshFromStates(automation ? &automation->conditionStates : nullptr);
}

void ConditionsListControlDataSource::RefreshFromStates(const std::vector<NorvalyConditionState>* frameStates)
{
    // After a swap m_scratch holds the list shown before, so it must be emptied even if the frame
    // carries no states.
    m_scratch.clear();
    if (frameStates)
        m_scratch = *frameStates;
    // Visibility is tested on the monitor's own name, before the namespace is put in front of it.
    if (m_loadingMonitor && m_loadingMonitor->IsEnabled())
        for (const NorvalyConditionState& state : m_loadingMonitor->GetConditionStates())
            if (IsVisible(state))
                m_scratch.push_back(
                    {AddActionFunctionNamespace(LoadingNamespace, state.name), state.state, state.subStates});

    // Once the sizes are known to be equal, the loop below can use one index for both vectors.
    if (m_scratch.size() != m_shown.size()) {
        m_shown.swap(m_scratch);
        NotifyListChange();
        return;
    }
    int visibleIndex = 0;
    for (std::size_t i = 0; i < m_shown.size(); ++i) {
        NorvalyConditionState& shown = m_shown[i];
        // Hidden entries are compared by name too, so positions in both vectors keep matching.
        // Rows already announced one by one before a mismatch are covered again by the whole-list
        // change.
        if (shown.name != m_scratch[i].name) {
            m_shown.swap(m_scratch);
            NotifyListChange();
            return;
        }
        if (!IsVisible(shown))
            continue;
        if (shown.state != m_scratch[i].state) {
            shown.state = m_scratch[i].state;
            NotifyItemChange(visibleIndex);
        }
        // Only visible entries get here, so the number passed to NotifyItemChange is the same row
        // that GetItem resolves through FindVisible.
        ++visibleIndex;
    }
}

void ConditionsListControlDataSource::OnAppMessage(const AppMessage& message)
{
    if (message.type != AppMsg::NewCurrentPicture)
        return;
    // A sender that is not a ThermoDoc gives null and is ignored. A picture that is not a
    // processing frame leaves the rows as they are.
    if (const auto* document = dynamic_cast<const ThermoDoc*>(message.sender);
        document && IsProcessingFrame(document->GetThermo()))
        RefreshFromDocument(document);
}

void ConditionsListControlDataSource::OnConditionsUpdated(ProjectLoadingMonitor&)
{
    // Without a current document the refresh still runs, and the list then holds the monitor's
    // conditions alone.
    RefreshFromDocument(m_currentDocument ? m_currentDocument() : nullptr);
}

} // namespace tessaro
