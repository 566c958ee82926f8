/*
 * Turns processing frames of the live camera into RTP images and sends them while a stream runs.
 * Start parses the text, builds the server, puts it in place under the mutex and then registers
 * with the session and the live document. From then on OnFrameProcessed groups the automation
 * state each frame carries and hands the image to the server. Stop takes things down in the order
 * server, frame link, session. Whether m_server is set, read under m_mutex, tells both threads if
 * streaming runs.
 */
#include "automation/RawImageStreamer.h"

#include "acquisition/NorvalyAutomationExtra.h"
#include "app/Project.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "automation/ActionFunctionMonitor.h"
#include "automation/ProcessControlSession.h"
#include "corrections/ThermoDocProbedDataRef.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/CIniFile.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/dravune/SettingsProfileNull.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CThermo.h"
#include "platform/zentaro/ActionFunction.h"
#include "platform/zentaro/ActionMeasurementSet.h"
#include "platform/zentaro/ActionMeasurementThermoProbe.h"
#include "platform/zentaro/ThermoProbe.h"
#include "platform/zentaro/ThermoProbeMeasurementId.h"
#include "platform/zentaro/ThermoProbeNameConverter.h"
#include "platform/zentaro/ThermoProbeTypes.h"
#include "probes/ProbedThermoDoc.h"

#include <algorithm>
#include <map>

namespace tessaro {

namespace {

// Texts of projects written by older versions may be in the system code page; valid UTF-8 stays.
CString ToUtf8(const CString& text)
{
    // Decoding replaces malformed bytes, so text that is not valid UTF-8 comes back changed: a
    // lone byte E9 returns as EF BF BD, differs from the input, and the text is converted from the
    // code page.
    return QString::fromUtf8(text.str().data(), qsizetype(text.str().size())).toUtf8().toStdString() ==
                   text.str()
               ? text
               : AnsiToUtf8(text);
}

} // namespace

// The keys stand before any section header, which is why ParseStreamContentOptions looks them up
// under the empty section name.
const char* const ImageStreamerDefaultIni =
    "; Enabled: set to 1 to enable RTP stream\r\n"
    "; BasePort: RTP base port, must be even\r\n"
    "; DestAddresses: IP4 addresses separated by semi-colon\r\n"
    "; DestPort: port used for all destinations\r\n"
    "; PacketSize: maximum packet size to match MTU of your network\r\n"
    "; Measurements: set to 1 to add measurements (analysis objects) to streamed data\r\n"
    "; Conditions: set to 1 to add conditions states to streamed data\r\n"
    "; ImagePixels: set to 1 to add image pixels to streamed data\r\n"
    "; PixelType: float (4 bytes per pixel) or word (2 bytes per pixel)\r\n"
    "\r\n"
    "Enabled = 0\r\n"
    "BasePort = 7102\r\n"
    "DestAddresses = 127.0.0.1\r\n"
    "DestPort = 7104\r\n"
    "PacketSize = 1400\r\n"
    "Measurements = 1\r\n"
    "Conditions = 1\r\n"
    "ImagePixels = 0\r\n"
    "PixelType = float\r\n";

RawImageStreamer::RawImageStreamer(ActionFunctionMonitor* monitor) : m_monitor(monitor)
{
    // The cast names which of the two sink bases is registered here; frames reach the other one
    // through m_link once Start enables it.
    if (m_monitor)
        m_monitor->GetEventSource().AddSink(static_cast<ActionFunctionMonitorEventSink&>(*this));
}

RawImageStreamer::~RawImageStreamer()
{
    // Removed first, so the monitor no longer calls this object while the stream is taken down and
    // the members end.
    if (m_monitor)
        m_monitor->GetEventSource().RemoveSink(static_cast<ActionFunctionMonitorEventSink&>(*this));
    Stop();
}

bool RawImageStreamer::ValidateStreamConfiguration(const CString& text, CString& error)
{
    ImageServerConfiguration configuration;
    StreamContentOptions options;
    return ParseStreamConfiguration(text, error, configuration, options);
}

bool RawImageStreamer::ParseStreamConfiguration(const CString& text, CString& error,
                                                ImageServerConfiguration& configuration,
                                                StreamContentOptions& options)
{
    error.Empty();
    // Both parsers read the same text into locals, and the out parameters are written only when
    // both succeed, so the caller's old values survive a refused text.
    ImageServerConfiguration read;
    // A filled error refuses the text even when the reader returns true.
    if (!read.ReadConfigurationFromString(text, error) || !error.IsEmpty()) {
        error = "RTP stream: " + error;
        return false;
    }
    StreamContentOptions content;
    CString message;
    if (!ParseStreamContentOptions(text, content, message)) {
        if (!message.IsEmpty())
            error = "RTP stream: " + message;
        return false;
    }
    configuration = read;
    options = content;
    return true;
}

bool RawImageStreamer::ParseStreamContentOptions(const CString& text, StreamContentOptions& options,
                                                 CString& error)
{
    CIniFile ini;
    try {
        // Texts of older projects may be in the system code page.
        CIniReaderString(ToUtf8(text)).Read(ini);
    } catch (const CException& e) {
        error = e.GetErrorMessage();
        return false;
    }
    // Without the unnamed section the caller's options stay as they are and the call succeeds;
    // from ParseStreamConfiguration these are the struct's defaults, no groups and no pixels.
    if (!ini.HasSection(""))
        return true;
    StreamContentOptions read = options;
    // A missing key reads as 0, so measurements and conditions are off unless the text asks for
    // them, whatever the options held before.
    read.measurements = ini.GetInt("", "Measurements", 0) != 0;
    read.conditions = ini.GetInt("", "Conditions", 0) != 0;
    read.pixelType = StreamedImagePixelsNone;
    // Only the value 1 turns pixels on: ImagePixels = 2 gives none, while Measurements = 2 counts
    // as on. PixelType is checked only inside this branch, so a wrong type next to ImagePixels = 0
    // is accepted.
    if (ini.HasKey("", "ImagePixels") && ini.GetInt("", "ImagePixels", 0) == 1) {
        const CString type = ini.GetString("", "PixelType");
        if (type == "float")
            read.pixelType = StreamedImagePixelsFloat;
        else if (type == "word")
            read.pixelType = StreamedImagePixelsWord;
        else {
            error = "Required field 'PixelType' is missing or has a wrong value.";
            return false;
        }
    }
    options = read;
    return true;
}

void RawImageStreamer::Start(ProcessControlSession& session, const CString& text)
{
    // An earlier registration with this session is dropped before the new one is added at the end,
    // so a repeated Start does not add to it.
    session.RemoveFilteredImageUser(this);
    CString error;
    ImageServerConfiguration configuration;
    StreamContentOptions options;
    if (!ParseStreamConfiguration(text, error, configuration, options))
        throw CCustomException(error);
    if (!configuration.enabled)
        return;
    // The reference keeps the session alive until Stop has unregistered from it. Both refusals
    // below clear it again.
    m_session = CRefcountPtr<ProcessControlSession>(&session);
    // Built in a local outside the mutex, so a slow start does not block the frame worker and a
    // failing one leaves m_server untouched.
    std::unique_ptr<ImageServer> server;
    try {
        server = std::make_unique<ImageServer>(configuration);
    } catch (const CException& e) {
        m_session = nullptr;
        throw CCustomException("RTP stream: " + e.GetErrorMessage());
    }
    if (!server->IsWithClients()) {
        m_session = nullptr;
        throw CCustomException("There are no RTP stream destinations defined.");
    }
    {
        // Options and server change under one lock, so no frame is encoded with the options of one
        // configuration and sent by the server of another.
        const CLock2 lock(m_mutex);
        m_options = options;
        m_server = std::move(server);
    }
    // The server is in place before frames are asked for, so the first one delivered already finds
    // it.
    session.AddFilteredImageUser(this);
    m_link.Enable(GetThermoDocInstance());
    SystemLog::Instance().Info(TranslateText("TA002638", "RTP image stream started."),
                               CDateTime::GetUTCSystemTime());
}

void RawImageStreamer::Stop()
{
    bool existed = false;
    {
        const CLock2 lock(m_mutex);
        // Remembered for the log entry, so a Stop with no server logs nothing; the link and the
        // session are still released then.
        existed = m_server != nullptr;
        // A frame being sent holds the mutex, so this waits for it to finish; later frames find no
        // server and return.
        m_server.reset();
    }
    // Outside the mutex: removing the listener waits for a worker pass that may wait for it.
    m_link.Disable();
    if (existed)
        SystemLog::Instance().Info(TranslateText("TA002639", "RTP image stream stopped."),
                                   CDateTime::GetUTCSystemTime());
    if (m_session) {
        m_session->RemoveFilteredImageUser(this);
        m_session = nullptr;
    }
}

bool RawImageStreamer::IsRunning() const
{
    const CLock2 lock(m_mutex);
    return m_server != nullptr;
}

void RawImageStreamer::OnDocumentAttached(ActionFunctionMonitor* /*monitor*/, ThermoDoc* document,
                                          CRefcountPtr<ProcessControlSession> session)
{
    // IsRunning releases the mutex before it returns, so adding the measurements does not hold up
    // the frame worker.
    if (IsRunning())
        AddProbeMeasurements(document, session.Get());
}

void RawImageStreamer::AddProbeMeasurements(ThermoDoc* document, ProcessControlSession* session)
{
    if (!document || !session || !session->GetMeasurementSet())
        return;
    const CRefcountPtr<ThermoDocProbedDataRef> data(new ThermoDocProbedDataRef(*document, false));
    const CRefcountPtr<ThermoDocProbeTempBuffer> buffer = session->GetProbeTempBuffer();
    // The probed image serves only to list the document's probes and to ask which measurements
    // each supports; no measured value is read from it.
    const CRefcountPtr<ProbedThermoImage> image =
        CreateProbedThermoDoc(data.Get(), document->GetThermo(), buffer.Get(), 4);
    if (!image)
        return;
    const ThermoProbeNameConverter& converter = image->GetNameConverter();
    ActionMeasurementSet& set = *session->GetMeasurementSet();
    // Groups and condition states are measured by what they are made of.
    for (int type : {ThermoProbeTypePoint, ThermoProbeTypeArea, ThermoProbeTypeLine, ThermoProbeTypeDelta,
                     ThermoProbeTypeMetadata}) {
        const int count = image->GetProbeCount(type);
        for (int index = 0; index < count; ++index) {
            const ThermoProbe* probe = image->GetProbe(type, index);
            if (!probe)
                continue;
            const CString name = converter.ToInternalName(probe->GetName());
            // The range includes ThermoProbeMeasurementLast. Codes that the probe does not support
            // or that give no valid id are passed over, so the number of measurements added
            // differs from probe to probe.
            for (int code = 0; code <= ThermoProbeMeasurementLast; ++code) {
                const ThermoProbeMeasurementId id{name, code};
                if (probe->IsMeasurementSupported(code) && id.IsValid())
                    set.Add(CRefcountPtr<ActionMeasurement>(new ActionMeasurementThermoProbe(CString(), id)));
            }
        }
    }
}

std::vector<SIGroup> RawImageStreamer::BuildStreamGroups(const NorvalyAutomationState& state,
                                                         bool measurements, bool conditions)
{
    std::vector<SIGroup> groups;
    // An empty list gives no group at all, but a list whose entries are all skipped still gives a
    // "Measurements" group without subgroups. The conditions below behave the same way.
    if (measurements && !state.measurementValues.empty()) {
        // Probe names in ascending byte order; each probe's values in the state's order.
        std::map<std::string, SISubGroup> probes;
        for (const NorvalyMeasurementValue& value : state.measurementValues) {
            CString probe;
            int code = 0;
            if (!ParseThermoProbeMeasurementSource(value.source, probe, code))
                continue;
            // The first value of a probe creates its entry and later ones append to it. Values for
            // the probes Spot2, Spot10 and Spot2 give two subgroups: Spot10 first, since '1' sorts
            // before '2', then Spot2 with its two values in the order met.
            SISubGroup& sub = probes[probe.str()];
            sub.name = AnsiToUtf8(probe);
            sub.values.push_back({InternalName(e_ThermoProbeMeasurement(code)), 1, CString(), value.value});
        }
        SIGroup group{"Measurements", {}};
        for (auto& [name, sub] : probes)
            group.subGroups.push_back(std::move(sub));
        groups.push_back(std::move(group));
    }
    if (conditions && !state.conditionStates.empty()) {
        SIGroup group{"Conditions", {}};
        for (const NorvalyConditionState& condition : state.conditionStates)
            if (!IsConstCondition(condition.name))
                group.subGroups.push_back(
                    {AnsiToUtf8(condition.name), {{"state", 1, CString(), double(condition.state)}}});
        groups.push_back(std::move(group));
    }
    return groups;
}

int RawImageStreamer::HasAlarmOn(const CThermo& frame)
{
    const NorvalyAutomationExtra* extra = NorvalyAutomationExtra::Of(&frame);
    if (!extra)
        return 0;
    const auto& states = extra->alarmActuatorStates;
    // One record that is on is enough for 2; an empty list gives 0, like a frame without the extra
    // data.
    return std::any_of(states.begin(), states.end(),
                       [](const AlarmActuatorStateRecord& s) { return s.on != 0; })
               ? 2
               : 0;
}

StreamedImage RawImageStreamer::CreateFrameImage(const CThermo& frame, const StreamContentOptions& options)
{
    const std::optional<NorvalyAutomationState>& state = frame.GetAutomationState();
    // A frame without automation state still gives an image: it has no groups but keeps its alarm
    // flag and pixels.
    std::vector<SIGroup> groups =
        state ? BuildStreamGroups(*state, options.measurements, options.conditions) : std::vector<SIGroup>();
    return CreateStreamedImage(frame, options.pixelType, HasAlarmOn(frame), std::move(groups));
}

std::vector<std::uint8_t> RawImageStreamer::EncodeMeasurementHeader(const CThermo& frame)
{
    // The pixel type stays at its default of none, and the running stream's own options play no
    // part, so the header does not depend on the configuration.
    StreamContentOptions options;
    options.measurements = true;
    options.conditions = true;
    return EncodeStreamedImage(CreateFrameImage(frame, options), false);
}

void RawImageStreamer::OnFrameProcessed(RealtimeSupply* /*supply*/, ProcessFrameArgs* args)
{
    if (!args || !args->frame || !args->frame->IsProcessingFrame())
        return;
    // Held through the whole send, so Stop cannot delete the server while it is in use.
    const CLock2 lock(m_mutex);
    // A frame that arrives while the server is busy is dropped, not queued, so a slow send costs
    // frames instead of delaying the worker.
    if (!m_server || !m_server->IsWithClients() || m_server->IsBusy())
        return;
    SystemLog& log = SystemLog::Instance();
    try {
        m_server->StreamImage(CreateFrameImage(*args->frame, m_options));
        // The id is a single bit of the error state: 0x801 & 0x800 is nonzero, 0x001 & 0x800 is 0.
        // Testing it first avoids a clear call for every good frame.
        if (log.GetErrorState() & StreamErrorId)
            log.ClearErrorState(StreamErrorId);
    } catch (const std::exception& e) {
        // The failure ends here instead of reaching the frame supply, and the server is kept, so
        // the next frame tries again. The first one that succeeds clears the bit.
        log.RepeatedError(StreamErrorId, CString(e.what()), CDateTime::GetUTCSystemTime());
        log.SetErrorState(StreamErrorId);
    }
}

bool RawImageStreamerAutoStart(RawImageStreamer& streamer, ProcessControlSession& session,
                               const SettingsProfile& section)
{
    try {
        streamer.Start(session,
                       section.GetString(RawImageStreamer::IniParametersKey, ImageStreamerDefaultIni));
        // Start also returns normally for a text that disables streaming, so true means that
        // nothing failed, not that a stream runs.
        return true;
    } catch (const CException& e) {
        SystemLog::Instance().Error(
            FormatString(TranslateText("TA002640", "RTP stream auto-start failed. Error:\n'%s'").GetString(),
                         e.GetErrorMessage().GetString()),
            CDateTime::GetUTCSystemTime());
        return false;
    }
}

bool RawImageStreamerAutoStart(RawImageStreamer& streamer, ProcessControlSession& session)
{
    CRefcountPtr<SettingsProfile> section =
        Project::Instance().GetSharedSection(RawImageStreamer::SectionName);
    // The null profile takes the place of a missing section, so the other overload always has a
    // section to read from.
    if (!section)
        section = new SettingsProfileNull();
    return RawImageStreamerAutoStart(streamer, session, *section);
}

} // namespace tessaro
