/*
 * Composes each multi-camera live frame in three steps: the layout is completed for the frame's
 * cameras, the panel conditions are evaluated, and the engine updates the panels and builds the
 * image. LoadSettings fills m_settingsLayout, which GetLayout reports and Start validates; frames
 * are composed from m_activeLayout, a copy that also takes up panels added while composing. The
 * last raw frame is kept because completing and validating a layout both need its camera count.
 * Start and Stop switch the evaluation of the conditions and leave the composition itself alone.
 */
#include "automation/ComposingImageRecomposer.h"

#include "app/Project.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/ProfileObject.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CompositeThermo.h"
#include "platform/norvaly/CompositeThermoLayout.h"
#include "platform/zentaro/ActionCondition.h"
#include "platform/zentaro/ActionFunctionSetPlainPersist.h"
#include "platform/zentaro/RealtimeFactory.h"
#include "platform/zentaro/ThermoProbeValueSource.h"

#include <algorithm>

namespace tessaro {

namespace {

constexpr const char* SectionName = "ImageRecomposer";
// The repeated-error id of condition evaluations of project loading and composition.
constexpr int ConditionErrorId = 4;

int CameraCount(CThermo& frame)
{
    return CompositeThermo(frame).GetImageCount();
}

} // namespace

ComposingImageRecomposer::ComposingImageRecomposer()
    : ComposingImageRecomposer(Project::Instance().GetSection(CString(SectionName)))
{}

// m_conditions is built from m_factory, so m_factory must stay declared before it in the class:
// members are initialised in the order of their declaration, not of this list.
ComposingImageRecomposer::ComposingImageRecomposer(CRefcountPtr<SettingsProfile> section)
    : m_section(std::move(section)), m_factory(RealtimeFactory::Instance().GetActionConditionFactory(),
                                               CString(SectionName), {CString("temperature")}),
      m_conditions(m_factory)
{
    LoadSettings();
    // Frames read the active layout alone, so without this copy the stored layout would have no
    // effect until a pending layout is applied.
    m_activeLayout = m_settingsLayout;
}

ComposingImageRecomposer::~ComposingImageRecomposer() = default;

void ComposingImageRecomposer::LoadSettings()
{
    CLock2 lock(&m_mutex);
    // Resetting first gives a missing section the default layout. The resets below do the same for
    // a missing value and for a read that throws halfway, so no partly read layout remains.
    m_settingsLayout.Reset();
    if (!m_section)
        return;
    try {
        if (!ReadProfileObject(*m_section, CString("Layout"), m_settingsLayout))
            m_settingsLayout.Reset();
    } catch (const std::exception&) {
        m_settingsLayout.Reset();
    }
    // The reader replaces the conditions only by a set it read whole.
    try {
        // The conditions have a try block of their own, so a layout that could not be read does
        // not keep them from being read.
        ActionFunctionSetPlainPersist persist(m_conditions, m_factory);
        ReadProfileObject_Throw(*m_section, CString("Conditions"), persist);
    } catch (const std::exception&) {
        // An unreadable set keeps the conditions read before.
    }
}

void ComposingImageRecomposer::GetLayout(ImageRecomposerLayout& layout)
{
    CLock2 lock(&m_mutex);
    layout = m_settingsLayout;
    // The caller's copy is completed, not the member, so panels added for the cameras of the
    // moment never enter the settings layout. Before the first frame the copy stays as stored.
    CompleteLayout(layout, m_lastInput.Get());
}

bool ComposingImageRecomposer::IsEnabled()
{
    CLock2 lock(&m_mutex);
    return m_settingsLayout.enabled;
}

bool ComposingImageRecomposer::IsRunning()
{
    CLock2 lock(&m_mutex);
    return m_running;
}

std::vector<NorvalyConditionState> ComposingImageRecomposer::GetConditionStates()
{
    CLock2 lock(&m_mutex);
    return m_states;
}

int ComposingImageRecomposer::ComposedImagesInRow(unsigned layoutValue, int panelCount, int cameraCount)
{
    // The limit is applied while the value is still unsigned. A value such as 4000000000 would
    // turn negative if it were converted to int first.
    int inRow = int(std::min<unsigned>(layoutValue, unsigned(ImageRecomposerLayout::MaxImagesInRow)));
    // A layout value of 0 leaves the choice to ImagesInRowCount. Should that also give 0, one
    // image in a row is used.
    if (inRow == 0)
        inRow = ImagesInRowCount(cameraCount);
    if (inRow == 0)
        inRow = 1;
    // With 3 images in a row but only 2 panels the result is 2; without panels, or with a negative
    // count, it is 0.
    return std::min(std::max(panelCount, 0), inRow);
}

void ComposingImageRecomposer::CompleteLayout(ImageRecomposerLayout& layout, CThermo* frame)
{
    if (!frame)
        return;
    const int cameras = CameraCount(*frame);
    // With three cameras and a layout that uses 0 and 2, one panel is added, for camera 1.
    // Existing panels keep their places because new ones go to the end.
    for (int index = 0; index < cameras; ++index)
        if (!layout.UsesSource(index))
            layout.panels.push_back(ImageRecomposerPanel{CString(), index, CString(), false});
    // This has to follow the loop, since the number of panels, the added ones included, limits the
    // images in a row.
    layout.imagesInRow =
        unsigned(ComposedImagesInRow(layout.imagesInRow, int(layout.panels.size()), cameras));
}

bool ComposingImageRecomposer::ValidateLayout(const ImageRecomposerLayout& layout, CString* error)
{
    CLock2 lock(&m_mutex);
    // Until a frame has arrived the number of cameras is unknown, so only the condition names are
    // checked.
    if (m_lastInput) {
        const int cameras = CameraCount(*m_lastInput);
        for (int index = 0; index < cameras; ++index) {
            if (layout.UsesSource(index))
                continue;
            if (error)
                *error =
                    FormatString(TranslateText("TA001894", "All connected cameras must be used in the new "
                                                           "image composition.\n'%s' is not used.")
                                     .GetString(),
                                 CompositionCameraDisplayName(*m_lastInput, index).GetString());
            return false;
        }
    }
    for (std::size_t i = 0; i < layout.panels.size(); ++i) {
        const CString& condition = layout.panels[i].updateCondition;
        // An empty name and the constant true condition are accepted without a lookup, as they
        // need no entry in the set.
        if (condition.IsEmpty() || condition == ActionCondition::ConstTrueConditionName ||
            m_conditions.Find(condition) >= 0)
            continue;
        if (error)
            *error = FormatString(
                TranslateText("TA001895", "%s uses a not existing condition '%s'.").GetString(),
                FormatPanelName(layout.panels[i].name, int(i)).GetString(), condition.GetString());
        return false;
    }
    return true;
}

void ComposingImageRecomposer::Start(DAQDevicePool* daqPool, PTZDevice* ptzDevice, int value)
{
    CLock2 lock(&m_mutex);
    if (m_running)
        return;
    CString error;
    // Validation comes before the first change of state, so a throw leaves the recomposer stopped
    // with its conditions untouched. ValidateLayout locks the mutex again, which works because it
    // is recursive.
    if (!ValidateLayout(m_settingsLayout, &error))
        throw CCustomException(error);
    m_conditions.Activate(ActionIO{daqPool, ptzDevice, nullptr});
    m_conditions.Reset();
    m_running = true;
    m_daqPool = CRefcountPtr<DAQDevicePool>(daqPool);
    m_ptzDevice = CRefcountPtr<PTZDevice>(ptzDevice);
    m_startValue = value;
    // An invalid time gives the first frame an interval of 0 instead of the time passed since an
    // earlier run.
    m_lastTime = QDateTime();
}

void ComposingImageRecomposer::Stop()
{
    CLock2 lock(&m_mutex);
    m_states.clear();
    m_daqPool = nullptr;
    m_ptzDevice = nullptr;
    m_running = false;
    m_conditions.Deactivate();
}

void ComposingImageRecomposer::ResetComposition()
{
    CLock2 lock(&m_mutex);
    m_lastInput = nullptr;
    m_engine.Reset();
}

void ComposingImageRecomposer::OnApplyPendingLayout()
{
    // Under the mutex (recursive: the calls below take it again).
    const bool wasRunning = m_running;
    // Stop clears both device members, so these references carry the devices over to the restart
    // and keep them alive in between.
    const CRefcountPtr<DAQDevicePool> daqPool = m_daqPool;
    const CRefcountPtr<PTZDevice> ptzDevice = m_ptzDevice;
    const int value = m_startValue;
    if (wasRunning)
        Stop();
    // The reset also drops the last frame, so the restart below checks condition names but not
    // cameras. A layout that leaves out a camera can thus be applied, and the next frame completes
    // it.
    ResetComposition();
    LoadSettings();
    m_activeLayout = m_settingsLayout;
    if (wasRunning)
        Start(daqPool.Get(), ptzDevice.Get(), value);
}

CThermoPtr ComposingImageRecomposer::OnComposeFrame(const CThermoPtr& raw)
{
    // Under the mutex.
    m_lastInput = raw;
    // The frame was stored above even if the layout is off, so GetLayout and ValidateLayout still
    // know its cameras.
    if (!raw || !m_activeLayout.enabled) {
        m_engine.Clear();
        return raw;
    }
    // The active layout itself is completed, so added panels stay for later frames. A frame with
    // more cameras adds more panels; one with fewer removes none.
    CompleteLayout(m_activeLayout, raw.Get());
    // Clearing here keeps the states of an earlier frame from going out with this one when the
    // conditions are not evaluated.
    m_states.clear();
    if (m_running) {
        const QDateTime time = raw->UTCDateTime();
        // The interval is in seconds: frames 250 ms apart give 0.25. A frame older than the one
        // before gives 0, not a negative interval.
        const double interval = m_lastTime.isValid() && time.isValid()
                                    ? std::max<qint64>(0, m_lastTime.msecsTo(time)) / 1000.0
                                    : 0.0;
        m_lastTime = time;
        // A failing condition must not stop the live image: the error is logged and the frame is
        // still composed.
        try {
            const EmptyThermoProbeValueSource values((raw->GetFlags() & CThermo::FlagMarker) != 0);
            m_conditions.Update(raw.Get(), values, interval, m_states);
        } catch (const std::exception& e) {
            SystemLog::Instance().RepeatedError(ConditionErrorId, CString(e.what()),
                                                CDateTime::GetUTCSystemTime());
        }
    }
    // Null tells the engine that no conditions are being evaluated, which differs from an empty
    // list of states while running.
    m_engine.UpdatePanels(m_activeLayout, *raw, m_running ? &m_states : nullptr);
    CThermoPtr composed = m_engine.BuildComposedImage(int(m_activeLayout.imagesInRow), *raw);
    AttachCompositionConditionStates(m_states, composed.Get());
    return composed;
}

CString CompositionCameraDisplayName(CThermo& frame, int index)
{
    const CompositeThermo cameras(frame);
    if (!cameras.GetImage(index))
        return {};
    CString text = FormatString("Camera %d", index + 1);
    const CString name = cameras.ImageSourceName(index);
    if (!name.IsEmpty())
        text += CString(" (") + name + CString(")");
    return text;
}

void AttachCompositionConditionStates(const std::vector<NorvalyConditionState>& states, CThermo* frame)
{
    if (!frame)
        return;
    std::vector<const NorvalyConditionState*> shown;
    for (const NorvalyConditionState& state : states)
        if (!IsConstCondition(state.name))
            shown.push_back(&state);
    // Returning here keeps a frame without an automation state from getting an empty one.
    if (shown.empty())
        return;
    // The frame's existing automation state is the starting point, so condition states it already
    // carries stay in front of the appended ones.
    NorvalyAutomationState automation = frame->GetAutomationState().value_or(NorvalyAutomationState{});
    automation.conditionStates.reserve(automation.conditionStates.size() + shown.size());
    for (const NorvalyConditionState* state : shown) {
        NorvalyConditionState named = *state;
        named.name = AddActionFunctionNamespace(CString("C"), state->name);
        automation.conditionStates.push_back(std::move(named));
    }
    frame->SetAutomationState(std::move(automation));
}

} // namespace tessaro
