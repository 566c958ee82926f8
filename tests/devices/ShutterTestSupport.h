#pragma once
// What the camera-shutter tests share: a live document whose simulated camera has `cameras`
// imagers with the shutter controls `controls` ("1": the imager has one, "0": it has none), the
// shutter record of that camera, conditions by name, and a pump of the deferred calls.
#include "acquisition/LiveTestSupport.h"
#include "acquisition/RealtimeSupply.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "devices/CameraShutterConditions.h"
#include "document/ThermoDoc.h"
#include "platform/zentaro/ActionCondition.h"
#include "platform/zentaro/RealtimeFactory.h"
#include "platform/zentaro/SimulatedThermoSource.h"

#include <QCoreApplication>

#include <memory>

namespace tessaro::test {

// The imager name of the rig's camera with a single imager (the connected camera's name).
inline constexpr const char* SingleImagerName = "Simulated camera 32x24";

// A live document over a running simulated camera; the supply goes with the rig.
struct ShutterCameraRig
{
    ShutterCameraRig(int cameras, const char* controls)
    {
        document = std::make_unique<ThermoDoc>();
        const ThermoImageSourceFactory* factory = RealtimeFactory::Instance().FindSourceFactory("Simulated");
        ThermoImageSourcePtr source = factory ? factory->CreateSource() : nullptr;
        if (!source)
            return;
        ThermoSourceParameters parameters;
        parameters[CString("Width")] = "32";
        parameters[CString("Height")] = "24";
        parameters[CString("FrameRate")] = "25";
        parameters[CString("Cameras")] = CString(QString::number(cameras));
        parameters[CString("ShutterControl")] = controls;
        if (!source->Connect(parameters, 0))
            return;
        supply = RealtimeSupply::Create(SupplyParameters(std::move(source), 25.0, 5.0, 4));
    }
    ~ShutterCameraRig()
    {
        if (document && GetRealtimeSupply(*document))
            SetRealtimeSupply(*document, nullptr);
    }
    ShutterCameraRig(const ShutterCameraRig&) = delete;
    ShutterCameraRig& operator=(const ShutterCameraRig&) = delete;

    SimulatedShutters* Shutters() const
    {
        auto* camera = supply ? dynamic_cast<SimulatedThermoSource*>(supply->GetImageSource()) : nullptr;
        return camera ? &camera->GetShutters() : nullptr;
    }

    test::LiveSettings settings{""};
    std::unique_ptr<ThermoDoc> document;
    RealtimeSupply* supply = nullptr;
};

// A condition of that name (its evaluation is never asked for here).
inline CRefcountPtr<ActionCondition> NamedCondition(const char* name)
{
    CRefcountPtr<ActionCondition> condition =
        RealtimeFactory::Instance().GetActionConditionFactory().Create("time_pulse");
    condition->SetName(name);
    return condition;
}

// Runs the deferred calls posted so far.
inline void RunDeferredCalls()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

inline CameraShutterConditions ShutterEntry(int index, const char* name, const char* prevent, bool preventOn,
                                            const char* nuc = "", bool nucOn = false)
{
    CameraShutterConditions entry;
    entry.imagerIndex = index;
    entry.imagerName = name;
    entry.preventCondition = prevent;
    entry.enablePreventCondition = preventOn;
    entry.nucTriggerCondition = nuc;
    entry.enableNUCTrigger = nucOn;
    return entry;
}

} // namespace tessaro::test
