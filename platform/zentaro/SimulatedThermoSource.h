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
// A malformed or out-of-range value refuses the connection with a text that names it.
#include "platform/zentaro/SimulatedScene.h"
#include "platform/zentaro/ThreadedThermoSource.h"

#include <QSize>

#include <memory>
#include <vector>

namespace tessaro {

class SimulatedThermoSource : public ThreadedThermoSource
{
public:
    static constexpr const char* FactoryId = "Simulated";
    static constexpr int MinSide = 16;

    SimulatedThermoSource() = default;
    ~SimulatedThermoSource() override;

    CString GetFactoryId() const override { return FactoryId; }
    // Shows SimulatedCameraDialog with the current parameters and connects with the choice;
    // false when the user cancels (a connection stays as it was) or the connection fails.
    bool ConnectInteractive(QWidget* parent) override;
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
    SimulatedSceneSettings m_settings;             // controlling thread
    std::shared_ptr<const SimulatedScene> m_scene; // set before the thread starts, read by it
    std::uint64_t m_markEvery = 0;                 // controlling thread
    std::uint64_t m_activeMarkEvery = 0;           // set before the thread starts, read by it
};

} // namespace tessaro
