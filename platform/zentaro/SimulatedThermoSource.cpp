#include "platform/zentaro/SimulatedThermoSource.h"

#include "platform/framework/Exceptions.h"
#include "platform/zentaro/RealtimeFactory.h"
#include "platform/zentaro/SimulatedCameraDialog.h"

#include <cmath>

namespace tessaro {

namespace {

class SimulatedSourceFactory : public ThermoImageSourceFactory
{
public:
    CString GetId() const override { return SimulatedThermoSource::FactoryId; }
    CString GetDisplayName() const override { return "Simulated camera"; }
    ThermoImageSourcePtr CreateSource() const override { return std::make_unique<SimulatedThermoSource>(); }
};

const SimulatedSourceFactory factory;
[[maybe_unused]] const bool registered = RealtimeFactory::Instance().RegisterSourceFactory(factory);

// Reads an optional number within limits; false with the error text when it is malformed.
bool ReadNumber(const ThermoSourceParameters& parameters, const char* name, double low, double high,
                double& value, CString& error)
{
    const auto found = parameters.find(CString(name));
    if (found == parameters.end() || CString(found->second).Trim().IsEmpty())
        return true;
    double number = 0.0;
    if (!GetParameterNumber(parameters, name, number) || number < low || number > high) {
        error.Format("The simulated camera's parameter '%s' must be a number from %g to %g, not '%s'.", name,
                     low, high, found->second.GetString());
        return false;
    }
    value = number;
    return true;
}

CString NumberText(double value)
{
    CString text;
    text.Format("%.10g", value);
    return text;
}

} // namespace

SimulatedThermoSource::~SimulatedThermoSource()
{
    StopAcquisition();
}

bool SimulatedThermoSource::ConnectInteractive(QWidget* parent)
{
    ThermoSourceParameters current;
    GetConnectParameters(current);
    SimulatedCameraDialog dialog(current, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return Connect(dialog.GetParameters(), 0);
}

std::vector<QSize> SimulatedThermoSource::StandardSizes()
{
    return {QSize(320, 240), QSize(640, 480), QSize(640, 512), QSize(1024, 768), QSize(1280, 1024)};
}

std::shared_ptr<const SimulatedScene> SimulatedThermoSource::GetScene() const
{
    return IsAcquiring() ? m_scene : nullptr;
}

bool SimulatedThermoSource::OnConnect(ThermoSourceParameters& parameters, CString& cameraName, double& ownFps,
                                      CString& error)
{
    double width = 640;
    double height = 480;
    double fps = 30;
    double seed = 1;
    double noise = 0.15;
    double markEvery = 0;
    if (!ReadNumber(parameters, "Width", MinSide, CThermo::MaxSide, width, error) ||
        !ReadNumber(parameters, "Height", MinSide, CThermo::MaxSide, height, error) ||
        !ReadNumber(parameters, "FrameRate", MinFrameRate, MaxFrameRate, fps, error) ||
        !ReadNumber(parameters, "Seed", 0, 4294967295.0, seed, error) ||
        !ReadNumber(parameters, "Noise", 0, 10, noise, error) ||
        !ReadNumber(parameters, "MarkEvery", 0, 4294967295.0, markEvery, error))
        return false;
    if (width != std::floor(width) || height != std::floor(height) || seed != std::floor(seed) ||
        markEvery != std::floor(markEvery)) {
        error = "The simulated camera's width, height, seed and marking interval must be whole numbers.";
        return false;
    }
    if (width * height > double(CThermo::MaxPixels)) {
        error = CThermo::SizeOverLimitsText(qint64(width), qint64(height));
        return false;
    }
    m_settings.width = int(width);
    m_settings.height = int(height);
    m_settings.seed = std::uint32_t(seed);
    m_settings.noise = noise;
    m_settings.fps = fps;
    m_markEvery = std::uint64_t(markEvery);
    parameters[CString("Width")] = NumberText(width);
    parameters[CString("Height")] = NumberText(height);
    parameters[CString("FrameRate")] = NumberText(fps);
    parameters[CString("Seed")] = NumberText(seed);
    parameters[CString("Noise")] = NumberText(noise);
    parameters[CString("MarkEvery")] = NumberText(markEvery);
    cameraName.Format("Simulated camera %dx%d", m_settings.width, m_settings.height);
    ownFps = fps;
    return true;
}

bool SimulatedThermoSource::OnAcquisitionStart(double fps, CString& error)
{
    SimulatedSceneSettings settings = m_settings;
    settings.fps = fps;
    m_activeMarkEvery = m_markEvery;
    try {
        if (!m_scene ||
            !(m_scene->GetSettings().fps == fps && m_scene->GetSettings().width == settings.width &&
              m_scene->GetSettings().height == settings.height &&
              m_scene->GetSettings().seed == settings.seed && m_scene->GetSettings().noise == settings.noise))
            m_scene = std::make_shared<const SimulatedScene>(settings);
    } catch (const CException& e) {
        error = e.GetErrorMessage();
        return false;
    }
    return true;
}

CThermoPtr SimulatedThermoSource::ProduceFrame(std::uint64_t index)
{
    CThermoPtr frame = m_scene->Render(index);
    if (m_activeMarkEvery != 0 && index % m_activeMarkEvery == 0)
        frame->SetFlags(frame->GetFlags() | CThermo::FlagMarker);
    return frame;
}

} // namespace tessaro
