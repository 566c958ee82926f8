/*
 * Runs the image composition's conditions for as long as automation mode needs them. Start picks a
 * recomposer, obtains the devices its conditions ask for, starts it and only then moves everything
 * into the members; Stop takes the same things down again. The recomposer member doubles as the
 * running flag, so IsRunning, the refusal of a second Start and the early return of Stop all rest
 * on it.
 */
#include "automation/RecomposerMonitor.h"

#include "acquisition/ImageRecomposerRegistry.h"
#include "acquisition/RealtimeSupply.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "automation/ProcessControlMode.h"
#include "platform/dravune/CDateTime.h"
#include "platform/framework/Exceptions.h"

namespace tessaro {

CRefcountPtr<ComposingImageRecomposer> AsComposingRecomposer(const ImageRecomposerPtr& recomposer)
{
    return CRefcountPtr<ComposingImageRecomposer>(dynamic_cast<ComposingImageRecomposer*>(recomposer.Get()));
}

void InstallImageRecomposerFactory()
{
    ImageRecomposerRegistry::Instance().SetFactory(
        [] { return ImageRecomposerPtr(new ComposingImageRecomposer()); });
}

RecomposerMonitor::RecomposerMonitor(ProcessControlMode& mode)
    : m_mode(mode), m_daqPool(mode), m_ptzDevice(mode)
{}

RecomposerMonitor::~RecomposerMonitor() = default;

void RecomposerMonitor::Start(bool wait, ThermoDoc* document)
{
    if (m_recomposer)
        throw CCustomException("Recomposer monitor is already running.");
    ImageRecomposerPtr recomposer;
    if (RealtimeSupply* supply = document ? GetRealtimeSupply(*document) : nullptr)
        recomposer = supply->GetImageRecomposer();
    // The standby is asked for only when there is no document, no live supply, or a supply without
    // a recomposer.
    if (!recomposer)
        ImageRecomposerRegistry::Instance().GetStandby(recomposer);
    // A recomposer of another kind becomes null here and ends Start without an error, so AutoStart
    // can return true while IsRunning stays false.
    const CRefcountPtr<ComposingImageRecomposer> composing = AsComposingRecomposer(recomposer);
    if (!composing || !composing->IsEnabled())
        return;

    // The devices go into local holders first. If a device or the composition's start throws, the
    // members are still unset and a later Start is not refused as already running.
    DAQDevicePoolHolder daqPool(m_mode);
    PTZDeviceHolder ptzDevice(m_mode);
    const ActionConditionSet& conditions = composing->GetConditionSet();
    if (conditions.CheckTraitPresent(ActionFunction::TraitDAQ))
        m_mode.AcquireReadyDAQDevicePool(wait, true, false, daqPool.Ref());
    if (conditions.CheckTraitPresent(ActionFunction::TraitPanTilt))
        m_mode.ConnectPTZDevice(wait, ptzDevice.Ref());
    composing->Start(daqPool.Get(), ptzDevice.Get(), 0);
    composing->ResetComposition();

    m_recomposer = composing;
    m_daqPool.Ref() = daqPool.Detach();
    m_ptzDevice.Ref() = ptzDevice.Detach();
    SystemLog::Instance().Info(TranslateText("TA001849", "Image compositing started."),
                               CDateTime::GetUTCSystemTime());
}

bool RecomposerMonitor::AutoStart(ThermoDoc* document)
{
    try {
        Start(true, document);
        return true;
    } catch (const std::exception& e) {
        SystemLog::Instance().Error(
            FormatString(
                TranslateText("TA001848", "Image composition auto-start failed. Error:\n'%s'").GetString(),
                e.what()),
            CDateTime::GetUTCSystemTime());
        return false;
    }
}

void RecomposerMonitor::Stop()
{
    if (!m_recomposer)
        return;
    ImageRecomposerRegistry::Instance().ReleaseStandby(ImageRecomposerPtr(m_recomposer.Get()));
    // The recomposer stops before the holders let go of the pool and the pan-tilt device, because
    // it was started with both.
    m_recomposer->Stop();
    m_recomposer = nullptr;
    m_daqPool.Release();
    m_ptzDevice.Release();
    SystemLog::Instance().Info(TranslateText("TA001850", "Image compositing stopped."),
                               CDateTime::GetUTCSystemTime());
}

} // namespace tessaro
