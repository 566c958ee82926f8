/*
 * Plays the frames of a sequence file as a camera would deliver them. A static registrar makes the
 * source known by its identifier. OnConnect checks the parameters, opens the file and settles the
 * frame rate; ProduceFrame then maps a running index to a frame of that file. The two share m_file
 * and m_loop, which are filled only after every check has passed.
 */
#include "platform/zentaro/ReplayThermoSource.h"

#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CNorvalySequenceFile.h"
#include "platform/zentaro/RealtimeFactory.h"

#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>

namespace tessaro {

namespace {

class ReplaySourceFactory : public ThermoImageSourceFactory
{
public:
    CString GetId() const override { return ReplayThermoSource::FactoryId; }
    CString GetDisplayName() const override { return "Sequence replay"; }
    ThermoImageSourcePtr CreateSource() const override { return std::make_unique<ReplayThermoSource>(); }
};

// Must stay above the registrar: objects in one source file are initialised in the order of their
// definition, and the registration is handed a reference to this one.
const ReplaySourceFactory factory;
[[maybe_unused]] const bool registered = RealtimeFactory::Instance().RegisterSourceFactory(factory);

} // namespace

ReplayThermoSource::~ReplayThermoSource()
{
    // Acquisition has to end here, while m_file and this class's ProduceFrame still exist; by the
    // time the base destructor runs, both are gone.
    StopAcquisition();
}

bool ReplayThermoSource::ConnectInteractive(QWidget* parent)
{
    ThermoSourceParameters parameters;
    GetConnectParameters(parameters);
    const auto current = parameters.find(CString("Path"));
    const QString folder =
        current == parameters.end() ? QString() : QFileInfo(current->second.toQString()).path();
    const QString path = QFileDialog::getOpenFileName(parent, QStringLiteral("Sequence to replay"), folder,
                                                      QStringLiteral("Sequences (*.irs)"), nullptr,
                                                      QFileDialog::DontUseNativeDialog);
    if (path.isEmpty())
        return false;
    parameters[CString("Path")] = CString(path);
    return Connect(parameters, 0);
}

int ReplayThermoSource::GetFileFrameCount() const
{
    return IsConnected() && m_file ? m_file->GetFrameCount() : 0;
}

bool ReplayThermoSource::OnConnect(ThermoSourceParameters& parameters, CString& cameraName, double& ownFps,
                                   CString& error)
{
    // The previous file is let go before any check, so a refused connection leaves none behind.
    m_file.reset();
    const auto path = parameters.find(CString("Path"));
    if (path == parameters.end() || CString(path->second).Trim().IsEmpty()) {
        error = "No sequence file is given to replay.";
        return false;
    }
    const auto loop = parameters.find(CString("Loop"));
    const CString loopText = loop == parameters.end() ? CString("1") : CString(loop->second).Trim();
    if (loopText != CString("1") && loopText != CString("0")) {
        error.Format("The replay parameter 'Loop' must be 0 or 1, not '%s'.", loopText.GetString());
        return false;
    }
    // Zero stands for "no rate given" and makes the code below derive one from the file.
    double fps = 0.0;
    const auto rate = parameters.find(CString("FrameRate"));
    if (rate != parameters.end() && !CString(rate->second).Trim().IsEmpty()) {
        if (!GetParameterNumber(parameters, "FrameRate", fps) || fps < MinFrameRate || fps > MaxFrameRate) {
            error.Format("The replay parameter 'FrameRate' must be a number from %g to %g, not '%s'.",
                         MinFrameRate, MaxFrameRate, rate->second.GetString());
            return false;
        }
    }
    std::shared_ptr<CNorvalySequenceFile> file;
    try {
        file = CNorvalySequenceFile::Open(path->second);
    } catch (const CException& e) {
        error.Format("The sequence '%s' cannot be replayed: %s", path->second.GetString(),
                     e.GetErrorMessage().GetString());
        return false;
    }
    if (file->GetFrameCount() < 1) {
        error.Format("The sequence '%s' holds no frame to replay.", path->second.GetString());
        return false;
    }
    // N frames span N - 1 intervals: 101 frames whose first and last times lie 2 seconds apart
    // give 100 / 2 = 50 frames per second, then clamped to the limits. A single frame, an invalid
    // time or a span that is not positive keeps 25.
    if (fps <= 0.0) {
        fps = 25.0;
        const int last = file->GetFrameCount() - 1;
        const QDateTime first = file->GetFrameTime(0);
        const QDateTime end = file->GetFrameTime(last);
        if (last > 0 && first.isValid() && end.isValid()) {
            const double seconds = double(first.msecsTo(end)) / 1000.0;
            if (seconds > 0.0)
                fps = std::clamp(last / seconds, MinFrameRate, MaxFrameRate);
        }
    }
    m_file = std::move(file);
    m_loop = loopText == CString("1");
    // Written back so that the parameters name the loop setting in use even when it was defaulted.
    parameters[CString("Loop")] = loopText;
    cameraName.Format("Replay of %s", CString(QFileInfo(path->second.toQString()).fileName()).GetString());
    ownFps = fps;
    return true;
}

CThermoPtr ReplayThermoSource::ProduceFrame(std::uint64_t index)
{
    // OnConnect refuses a file without frames, so the remainder below never divides by zero. With
    // 10 frames, index 23 loads frame 3 when looping; without looping, index 10 and above give an
    // empty pointer.
    const auto count = std::uint64_t(m_file->GetFrameCount());
    if (!m_loop && index >= count)
        return {};
    const CThermoPtr stored = m_file->LoadFrame(int(index % count));
    // The automation state and the stamp are cleared on a copy, which leaves the loaded frame as
    // it was.
    CThermoPtr frame = stored->Clone(false, false);
    frame->SetAutomationState(std::nullopt);
    frame->SetAcquisitionStamp({});
    return frame;
}

} // namespace tessaro
