#pragma once
// OneFrameSource: a camera that sends the first frame of a scene, which a new live supply waits
// for, and then nothing: the automation tests hand the frames they want to the supply's listeners
// themselves, so no clock is involved.
#include "platform/zentaro/SimulatedScene.h"
#include "platform/zentaro/ThreadedThermoSource.h"

namespace tessaro::test {

class OneFrameSource final : public ThreadedThermoSource
{
public:
    // The scene must outlive the source.
    explicit OneFrameSource(const SimulatedScene& scene) : m_scene(scene) {}
    ~OneFrameSource() override { StopAcquisition(); }
    CString GetFactoryId() const override { return "OneFrame"; }

protected:
    bool OnConnect(ThermoSourceParameters&, CString& cameraName, double& ownFps, CString&) override
    {
        cameraName = "One frame";
        ownFps = 50.0;
        return true;
    }
    CThermoPtr ProduceFrame(std::uint64_t index) override { return index == 0 ? m_scene.Render(0) : nullptr; }

private:
    const SimulatedScene& m_scene;
};

} // namespace tessaro::test
