#pragma once
// SimulatedThermoSource: the simulated camera ("Simulated" in the source list). It delivers the
// deterministic scene of SimulatedScene through the same frame buffer and events as a camera
// driver, from its own acquisition thread (see ThreadedThermoSource for rate, delivery modes and
// failures).
//
// Connection parameters (all optional; Connect completes the map with the values in use):
//   "Width", "Height"  frame size in pixels (default 640 x 480; 16 .. 8192 a side within the
//                      library's pixel limit; the usual sizes are listed in StandardSizes)
//   "FrameRate"        frames per second when the frame buffer asks no rate (default 30)
//   "Seed"             scene seed, an unsigned 32-bit number (default 1)
//   "Noise"            pixel noise in kelvin, 0 .. 10 (default 0.15)
//   "MarkEvery"        marks (CThermo::FlagMarker) the frames whose 0-based index is a multiple
//                      of this whole number; 0 marks none (default)
//   "Cameras"          cameras in one frame, 1 .. MaxCameras (default 1). With more than one,
//                      every frame is a multi-camera frame: camera i (named "Simulated camera
//                      i+1") shows the scene of seed + i, the images laid out in the image
//                      library's grid
//   "ShutterControl"   digit i tells whether camera i has a shutter control ("1") or none ("0");
//                      a missing digit means it has one, digits beyond the cameras are ignored
//                      (default: every camera has one). The controls
//                      (SimulatedShutters) record every call; several cameras are offered as
//                      the multi-imager view, one camera through GetCameraControl
// A malformed or out-of-range value refuses the connection with a text that names it.
//
// While connected the source offers its connection window again (Configure, property 1; not while
// acquiring) and a camera controls window (ShowControls, properties 2 and 7): the pixel noise,
// changed there, applies to the next frames and to the stored connection parameters (imager
// event 0 tells the link), and a simulated calibration pauses the frames. The settings adjuster
// is active while the controls window is open; ending it closes the window.
#include "platform/zentaro/SimulatedCameraControls.h"
#include "platform/zentaro/SimulatedScene.h"
#include "platform/zentaro/SimulatedShutters.h"
#include "platform/zentaro/ThreadedThermoSource.h"

#include <QPointer>
#include <QSize>

#include <memory>
#include <vector>

namespace tessaro {

class SimulatedThermoSource : public ThreadedThermoSource
{
public:
    static constexpr const char* FactoryId = "Simulated";
    static constexpr int MinSide = 16;
    static constexpr int MaxCameras = 4;

    SimulatedThermoSource() = default;
    ~SimulatedThermoSource() override;

    CString GetFactoryId() const override { return FactoryId; }
    // Shows SimulatedCameraDialog with the current parameters and connects with the choice;
    // false when the user cancels (a connection stays as it was) or the connection fails.
    bool ConnectInteractive(QWidget* parent) override;
    bool GetProperty(int property, QVariant& value) const override;
    bool Configure(QWidget* parent) override;
    bool ShowControls(QWidget* parent) override;
    ThermoSourceSettingsAdjuster* GetSettingsAdjuster() override { return &m_adjuster; }
    // The camera controls window while it is open, else null.
    SimulatedCameraControls* GetControls() const { return m_controls.data(); }
    ThermoMultiImagerView* GetMultiImagerView() override;
    ThermoCameraControl* GetCameraControl() override;
    // The imagers' shutter controls with their record of calls.
    SimulatedShutters& GetShutters() { return m_shutters; }
    const SimulatedShutters& GetShutters() const { return m_shutters; }
    // Sets the pixel noise (0 .. 10 K) of a connected source; false when not connected or out of range.
    bool SetNoise(double noise);
    // Sizes offered by the camera-link dialogs: 320x240, 640x480, 640x512, 1024x768, 1280x1024.
    static std::vector<QSize> StandardSizes();
    // The scene in use while acquiring (null before the first start).
    std::shared_ptr<const SimulatedScene> GetScene() const;

protected:
    bool OnConnect(ThermoSourceParameters& parameters, CString& cameraName, double& ownFps,
                   CString& error) override;
    bool OnAcquisitionStart(double fps, CString& error) override;
    CThermoPtr ProduceFrame(std::uint64_t index) override;

private:
    class Adjuster final : public ThermoSourceSettingsAdjuster
    {
    public:
        explicit Adjuster(SimulatedThermoSource& source) : m_source(source) {}
        bool IsActive() const override { return m_source.m_controls && m_source.m_controls->isVisible(); }
        bool IsDocumentModified() const override { return m_source.m_adjusted; }
        void End(int reason) override;

    private:
        SimulatedThermoSource& m_source;
    };

    void SetScene(std::shared_ptr<const SimulatedScene> scene);

    Adjuster m_adjuster{*this};
    QPointer<SimulatedCameraControls> m_controls;  // the open controls window (deletes itself on close)
    bool m_adjusted = false;                       // the noise changed since the controls opened
    mutable std::mutex m_sceneMutex;               // guards m_scene (replaced while acquiring)
    SimulatedSceneSettings m_settings;             // controlling thread
    std::shared_ptr<const SimulatedScene> m_scene; // read by the acquisition thread under m_sceneMutex
    // The scenes of cameras 2 and up, made with m_scene and guarded by the same mutex.
    std::vector<std::shared_ptr<const SimulatedScene>> m_otherScenes;
    int m_cameras = 1;                   // controlling thread; changes only while not acquiring
    std::uint64_t m_markEvery = 0;       // controlling thread
    std::uint64_t m_activeMarkEvery = 0; // set before the thread starts, read by it
    SimulatedShutters m_shutters;        // controlling thread; configured by each connection
};

} // namespace tessaro
