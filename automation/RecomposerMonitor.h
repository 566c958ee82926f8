#pragma once
// RecomposerMonitor: the automation module of the image composition. While automation mode runs
// it keeps the live document's recomposer (or, without a live supply, the registry's standby)
// evaluating its panel conditions, with the DAQ device pool and the pan-tilt device those
// conditions need. A project whose layout is not enabled starts nothing. User-interface thread
// only.
#include "automation/ComposingImageRecomposer.h"
#include "automation/ProcessControlModeHolders.h"

#include <memory>

namespace tessaro {

class ProcessControlMode;
class ThermoDoc;

class RecomposerMonitor
{
public:
    explicit RecomposerMonitor(ProcessControlMode& mode);
    ~RecomposerMonitor();
    RecomposerMonitor(const RecomposerMonitor&) = delete;
    RecomposerMonitor& operator=(const RecomposerMonitor&) = delete;

    // Starts the composition's conditions over the live document's recomposer (null document or
    // none: the standby), with `wait` waiting for the devices. Throws CCustomException when
    // running, and what the devices and the layout's check throw.
    void Start(bool wait, ThermoDoc* document);
    // Start with waiting, for the automatic start of automation mode. False when it failed (logged).
    bool AutoStart(ThermoDoc* document);
    // Nothing when not running.
    void Stop();
    bool IsRunning() const { return bool(m_recomposer); }
    // The recomposer it runs (null when not running).
    const CRefcountPtr<ComposingImageRecomposer>& GetRecomposer() const { return m_recomposer; }

private:
    ProcessControlMode& m_mode;
    CRefcountPtr<ComposingImageRecomposer> m_recomposer;
    DAQDevicePoolHolder m_daqPool;
    PTZDeviceHolder m_ptzDevice;
};

// The image composition's recomposer behind a recomposer of live acquisition (null when it is
// another kind).
CRefcountPtr<ComposingImageRecomposer> AsComposingRecomposer(const ImageRecomposerPtr& recomposer);

// Makes new live supplies compose (ImageRecomposerRegistry's factory); at start-up.
void InstallImageRecomposerFactory();

} // namespace tessaro
