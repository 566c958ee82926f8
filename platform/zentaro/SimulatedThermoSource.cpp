/*
 * Acts as a thermal camera whose frames are computed. Connecting checks the parameters, writes
 * them back and sets up the shutter imagers; starting an acquisition builds the scenes unless the
 * present ones still fit; ProduceFrame renders one image per camera and joins them. Scenes are not
 * changed once made but replaced under m_sceneMutex, so SetNoise can act during an acquisition
 * while a frame in progress finishes with the scenes it holds. The controls window reaches
 * SetNoise and SimulateCalibration through callbacks.
 */
#include "platform/zentaro/SimulatedThermoSource.h"

#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CNorvalyTypeComposition.h"
#include "platform/zentaro/ImagerEvent.h"
#include "platform/zentaro/RealtimeFactory.h"
#include "platform/zentaro/SimulatedCameraControls.h"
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
// Initialised after the factory above, as the order within a file guarantees, so a finished object
// is registered during static initialisation.
[[maybe_unused]] const bool registered = RealtimeFactory::Instance().RegisterSourceFactory(factory);

// Reads an optional number within limits; false with the error text when it is malformed.
bool ReadNumber(const ThermoSourceParameters& parameters, const char* name, double low, double high,
                double& value, CString& error)
{
    const auto found = parameters.find(CString(name));
    // A missing or blank text leaves `value` at the default the caller has put there.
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

// Reads the optional "ShutterControl" digits: digit i for camera i, a missing digit meaning that
// the camera has a control and digits beyond the cameras ignored (so a stored text survives a
// change of the camera count). `text` gets the digits in use, empty when none was given; false
// with the error text for anything but up to MaxCameras digits 0 and 1.
bool ReadShutterControl(const ThermoSourceParameters& parameters, int cameras, std::vector<bool>& controlled,
                        CString& text, CString& error)
{
    // Set before the first return, so an absent parameter means that each camera has a control.
    controlled.assign(std::size_t(cameras), true);
    text.Empty();
    const auto found = parameters.find(CString("ShutterControl"));
    const CString given = found == parameters.end() ? CString() : CString(found->second).Trim();
    bool valid = given.GetLength() <= SimulatedThermoSource::MaxCameras;
    for (int i = 0; valid && i < given.GetLength(); ++i)
        valid = given.GetString()[i] == '0' || given.GetString()[i] == '1';
    if (!valid) {
        // `found` can be dereferenced here: a missing parameter reads as an empty text, which is
        // valid and does not get this far.
        error.Format(
            "The simulated camera's parameter 'ShutterControl' must be up to %d digits 0 or 1 (one per "
            "camera), not '%s'.",
            SimulatedThermoSource::MaxCameras, found->second.GetString());
        return false;
    }
    if (given.IsEmpty())
        return true;
    // For three cameras, "01" gives no control, control, control and the text "011"; for one
    // camera the same input gives "0".
    for (int i = 0; i < cameras; ++i) {
        controlled[std::size_t(i)] = i >= given.GetLength() || given.GetString()[i] == '1';
        text += controlled[std::size_t(i)] ? "1" : "0";
    }
    return true;
}

CString NumberText(double value)
{
    CString text;
    // Ten digits write the largest seed, 4294967295, in full; plain %g would shorten it to
    // 4.29497e+09.
    text.Format("%.10g", value);
    return text;
}

} // namespace

SimulatedThermoSource::~SimulatedThermoSource()
{
    delete m_controls.data(); // the window calls back into this source
    // Stopped here, while the scenes and the mutex that ProduceFrame uses still exist; they are
    // gone by the time the base class is destroyed.
    StopAcquisition();
}

bool SimulatedThermoSource::GetProperty(int property, QVariant& value) const
{
    switch (property) {
    case SourcePropertyConfigurable:
    case SourcePropertyHasControls:
    case SourcePropertyControlsDuringAutomation:
        // The three properties hold only while connected, which matches the refusals in Configure
        // and ShowControls.
        value = QVariant(IsConnected());
        return true;
    default:
        return ThreadedThermoSource::GetProperty(property, value);
    }
}

bool SimulatedThermoSource::Configure(QWidget* parent)
{
    // A new connection would stop a running acquisition under the live link.
    if (!IsConnected() || IsAcquiring())
        return false;
    return ConnectInteractive(parent);
}

bool SimulatedThermoSource::ShowControls(QWidget* parent)
{
    if (!IsConnected())
        return false;
    // A window that still exists is only brought to the front; a new one starts with the note that
    // nothing was adjusted yet.
    if (!m_controls) {
        m_adjusted = false;
        m_controls = new SimulatedCameraControls(
            m_settings.noise, [this](double noise) { SetNoise(noise); },
            [this] { SimulateCalibration(SimulatedCameraControls::CalibrationMs); }, parent);
    }
    m_controls->show();
    m_controls->raise();
    m_controls->activateWindow();
    return true;
}

void SimulatedThermoSource::Adjuster::End(int)
{
    // The window may never have been opened or be gone already, so the pointer is tested before
    // closing.
    if (SimulatedCameraControls* controls = m_source.m_controls.data())
        controls->close();
    m_source.m_adjusted = false;
}

bool SimulatedThermoSource::SetNoise(double noise)
{
    // The limits are those of the "Noise" parameter in OnConnect; the negated form also refuses
    // NaN.
    if (!IsConnected() || !(noise >= 0.0 && noise <= 10.0))
        return false;
    // An unchanged value is a success without a new scene or an event.
    if (noise == m_settings.noise)
        return true;
    m_settings.noise = noise;
    SetConnectParameter("Noise", NumberText(noise));
    std::shared_ptr<const SimulatedScene> scene;
    {
        std::scoped_lock lock(m_sceneMutex);
        // Only the pointer is copied under the lock. Building a scene fills a table and a
        // background, and a frame should not have to wait for that.
        scene = m_scene;
    }
    if (scene) {
        // Starts from the scene's own settings, not m_settings, because the scene carries the rate
        // the acquisition was started with. Without a scene, the next start picks the new noise up
        // from m_settings.
        SimulatedSceneSettings settings = scene->GetSettings();
        settings.noise = noise;
        SetScene(std::make_shared<const SimulatedScene>(settings));
    }
    m_adjusted = true;
    RaiseImagerEvent(ImagerEventParametersChanged, "Noise");
    return true;
}

void SimulatedThermoSource::SetScene(std::shared_ptr<const SimulatedScene> scene)
{
    std::vector<std::shared_ptr<const SimulatedScene>> others;
    if (scene) {
        for (int camera = 1; camera < m_cameras; ++camera) {
            SimulatedSceneSettings settings = scene->GetSettings();
            // Gives each further camera its own spot paths and noise: seed 1 with three cameras
            // makes seeds 1, 2 and 3. The unsigned sum wraps to 0 after the largest seed.
            settings.seed += std::uint32_t(camera);
            others.push_back(std::make_shared<const SimulatedScene>(settings));
        }
    }
    // Both members change under one lock, so ProduceFrame cannot pair a new first scene with old
    // others. A null scene empties the others as well.
    std::scoped_lock lock(m_sceneMutex);
    m_scene = std::move(scene);
    m_otherScenes = std::move(others);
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
    // m_scene can outlive an acquisition, since the next start may reuse it; callers get it only
    // while frames are being made.
    if (!IsAcquiring())
        return nullptr;
    std::scoped_lock lock(m_sceneMutex);
    return m_scene;
}

bool SimulatedThermoSource::OnConnect(ThermoSourceParameters& parameters, CString& cameraName, double& ownFps,
                                      CString& error)
{
    // Whole numbers are read as doubles too, so that a width of 640.5 can be refused below, not
    // cut to 640.
    double width = 640;
    double height = 480;
    double fps = 30;
    double seed = 1;
    double noise = 0.15;
    double markEvery = 0;
    double cameras = 1;
    if (!ReadNumber(parameters, "Cameras", 1, MaxCameras, cameras, error) ||
        !ReadNumber(parameters, "Width", MinSide, CThermo::MaxSide, width, error) ||
        !ReadNumber(parameters, "Height", MinSide, CThermo::MaxSide, height, error) ||
        !ReadNumber(parameters, "FrameRate", MinFrameRate, MaxFrameRate, fps, error) ||
        !ReadNumber(parameters, "Seed", 0, 4294967295.0, seed, error) ||
        !ReadNumber(parameters, "Noise", 0, 10, noise, error) ||
        !ReadNumber(parameters, "MarkEvery", 0, 4294967295.0, markEvery, error))
        return false;
    if (width != std::floor(width) || height != std::floor(height) || seed != std::floor(seed) ||
        markEvery != std::floor(markEvery) || cameras != std::floor(cameras)) {
        error =
            "The simulated camera's width, height, seed, marking interval and cameras must be whole numbers.";
        return false;
    }
    // Two sides within their own limits can still make too many pixels. The product is taken in
    // double, where it cannot overflow.
    if (width * height > double(CThermo::MaxPixels)) {
        error = CThermo::SizeOverLimitsText(qint64(width), qint64(height));
        return false;
    }
    std::vector<bool> controlled;
    CString shutterText;
    if (!ReadShutterControl(parameters, int(cameras), controlled, shutterText, error))
        return false;
    // The members change only from here on, after the last check, so a refused connection leaves
    // the earlier settings as they were.
    m_settings.width = int(width);
    m_settings.height = int(height);
    m_settings.seed = std::uint32_t(seed);
    m_settings.noise = noise;
    m_settings.fps = fps;
    m_markEvery = std::uint64_t(markEvery);
    // The comparison in OnAcquisitionStart does not look at the number of cameras. Without
    // dropping the scene here, a changed count would keep the old set of other scenes.
    if (int(cameras) != m_cameras) {
        m_cameras = int(cameras);
        SetScene(nullptr); // made again for the cameras at the next start
    }
    // Written back with the defaults filled in, so a connection without a width stores "640".
    // ShutterControl is written only when digits were given.
    parameters[CString("Width")] = NumberText(width);
    parameters[CString("Height")] = NumberText(height);
    parameters[CString("FrameRate")] = NumberText(fps);
    parameters[CString("Seed")] = NumberText(seed);
    parameters[CString("Noise")] = NumberText(noise);
    parameters[CString("MarkEvery")] = NumberText(markEvery);
    parameters[CString("Cameras")] = NumberText(cameras);
    if (!shutterText.IsEmpty())
        parameters[CString("ShutterControl")] = shutterText;
    cameraName.Format("Simulated camera %dx%d", m_settings.width, m_settings.height);
    // Several cameras are one source; the name says how many it delivers.
    if (cameras > 1)
        cameraName += FormatString(" (%d cameras)", int(cameras));
    ownFps = fps;
    std::vector<CString> names;
    // Several cameras are numbered from 1, as in the stamps that ProduceFrame sets; a single one
    // bears the camera's name.
    for (int camera = 0; camera < int(cameras); ++camera)
        names.push_back(cameras > 1 ? FormatString("Simulated camera %d", camera + 1) : cameraName);
    m_shutters.Configure(names, controlled);
    return true;
}

ThermoMultiImagerView* SimulatedThermoSource::GetMultiImagerView()
{
    // The view is offered for two or more cameras and GetCameraControl serves exactly one, so a
    // caller gets at most one of the two.
    return IsConnected() && m_shutters.GetImagerCount() > 1 ? &m_shutters : nullptr;
}

ThermoCameraControl* SimulatedThermoSource::GetCameraControl()
{
    return IsConnected() && m_shutters.GetImagerCount() == 1 ? m_shutters.GetImagerCameraControl(0) : nullptr;
}

bool SimulatedThermoSource::OnAcquisitionStart(double fps, CString& error)
{
    SimulatedSceneSettings settings = m_settings;
    settings.fps = fps;
    // Copied at the start, so a later change of m_markEvery does not reach the running
    // acquisition.
    m_activeMarkEvery = m_markEvery;
    std::shared_ptr<const SimulatedScene> scene;
    {
        std::scoped_lock lock(m_sceneMutex);
        scene = m_scene;
    }
    try {
        // A scene with the same size, rate, seed and noise would give the same pictures, so it is
        // kept. The rate compared is the one asked for now, not the one stored in m_settings.
        if (!scene ||
            !(scene->GetSettings().fps == fps && scene->GetSettings().width == settings.width &&
              scene->GetSettings().height == settings.height && scene->GetSettings().seed == settings.seed &&
              scene->GetSettings().noise == settings.noise))
            SetScene(std::make_shared<const SimulatedScene>(settings));
    } catch (const CException& e) {
        // A scene that cannot be made turns into a failed start with its message.
        error = e.GetErrorMessage();
        return false;
    }
    return true;
}

CThermoPtr SimulatedThermoSource::ProduceFrame(std::uint64_t index)
{
    std::shared_ptr<const SimulatedScene> scene;
    std::vector<std::shared_ptr<const SimulatedScene>> others;
    {
        // The copied pointers keep the scenes alive while rendering goes on without the lock, even
        // if SetScene replaces them meanwhile. The first scene is used unchecked, so
        // OnAcquisitionStart must have succeeded before.
        std::scoped_lock lock(m_sceneMutex);
        scene = m_scene;
        others = m_otherScenes;
    }
    CThermoPtr frame = scene->Render(index);
    if (!others.empty()) {
        // The first entry is `frame` itself, and the others are rendered at the same index, so the
        // joined images show the same scene time.
        std::vector<CThermoPtr> images{frame};
        for (const std::shared_ptr<const SimulatedScene>& other : others)
            images.push_back(other->Render(index));
        for (std::size_t camera = 0; camera < images.size(); ++camera) {
            ThermoAcquisitionStamp stamp = images[camera]->GetAcquisitionStamp();
            stamp.sourceName = FormatString("Simulated camera %d", int(camera) + 1);
            images[camera]->SetAcquisitionStamp(stamp);
        }
        // If no joined image comes back, the first camera's image is delivered alone.
        if (CThermoPtr composed = CNorvalyTypeComposition::CreateMultiCameraFrame(images))
            frame = composed;
    }
    // An interval of 100 marks frames 0, 100, 200 and so on; 0 turns marking off and must be
    // tested first, as it cannot be a divisor. The flag is set after joining, so it lands on the
    // frame that is delivered.
    if (m_activeMarkEvery != 0 && index % m_activeMarkEvery == 0)
        frame->SetFlags(frame->GetFlags() | CThermo::FlagMarker);
    return frame;
}

} // namespace tessaro
