#pragma once
// RawImageStreamer: the automation module that sends every processing frame of the live camera as
// an RTP stream (ImageServer of the support library): per frame the measured probe values, the
// condition states and, on request, the pixels. The process-control mode owns one, starts it with
// automation mode (RawImageStreamerAutoStart, or the setup page) and stops it with automation mode.
//
// It is configured by one INI text kept in the project (section "ImageStreamer", key
// "IniParameters", default ImageStreamerDefaultIni): the server reads its keys (ImageServer.h),
// this module the content options "Measurements", "Conditions", "ImagePixels" and "PixelType".
//
// While it runs, every object of the live document is measured by automation (AddProbeMeasurements
// when the condition monitor attaches a document), and the condition monitor applies the
// document's filters to every processing frame (the streamer is one of the session's
// filtered-image users).
//
// Threads: Start, Stop, OnDocumentAttached and destruction on the user-interface thread;
// OnFrameProcessed on the live-frame worker. The server and the options are used only under the
// streamer's mutex, and Stop deletes the server under it, so no frame goes to a deleted server.
#include "acquisition/ThermoDocRealtimeSupply.h"
#include "acquisition/ThermoDocRealtimeSupplyEventSink.h"
#include "automation/ActionFunctionMonitorEventSink.h"
#include "platform/dravune/Lock.h"
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"
#include "platform/norvaly/NorvalyAutomationState.h"
#include "platform/vossik/ImageServer.h"
#include "platform/vossik/StreamedImage.h"

#include <memory>
#include <vector>

namespace tessaro {

class CThermo;
class SettingsProfile;

// The default configuration text (CR LF line ends).
extern const char* const ImageStreamerDefaultIni;

// What the frames carry besides the header.
struct StreamContentOptions
{
    bool measurements = false;
    bool conditions = false;
    int pixelType = StreamedImagePixelsNone; // e_StreamedImagePixelType

    friend bool operator==(const StreamContentOptions&, const StreamContentOptions&) = default;
};

class RawImageStreamer final : public ActionFunctionMonitorEventSink, public ThermoDocRealtimeSupplyEventSink
{
public:
    static constexpr const char* SectionName = "ImageStreamer";
    static constexpr const char* IniParametersKey = "IniParameters";
    // The event log's id and error-state bit of streaming failures.
    static constexpr int StreamErrorId = 0x800;

    // Listens to the condition monitor (not owned; it must outlive the streamer; null: none).
    explicit RawImageStreamer(ActionFunctionMonitor* monitor);
    ~RawImageStreamer() override;
    RawImageStreamer(const RawImageStreamer&) = delete;
    RawImageStreamer& operator=(const RawImageStreamer&) = delete;

    // Whether the text is a valid configuration; the reason in `error` otherwise.
    static bool ValidateStreamConfiguration(const CString& text, CString& error);
    // The server configuration and the content options of the text; false with the reason
    // ("RTP stream: ...") in `error`.
    static bool ParseStreamConfiguration(const CString& text, CString& error,
                                         ImageServerConfiguration& configuration,
                                         StreamContentOptions& options);
    // The content options of the text, starting from `options`; false with the reason in `error`.
    static bool ParseStreamContentOptions(const CString& text, StreamContentOptions& options, CString& error);

    // Starts streaming with the session when the text enables it. Throws CCustomException for an
    // invalid text, a server that cannot start or no destinations.
    void Start(ProcessControlSession& session, const CString& text);
    void Stop();
    bool IsRunning() const;

    // Adds every measurement of every spot, area, line, delta and metadata probe of the document
    // to the session's measurement set (once each: the set keeps the first of a source).
    static void AddProbeMeasurements(ThermoDoc* document, ProcessControlSession* session);

    // The groups of a frame's automation state (see ImageStream.md of the support library).
    static std::vector<SIGroup> BuildStreamGroups(const NorvalyAutomationState& state, bool measurements,
                                                  bool conditions);
    // 2 when an alarm output attached to the frame is on, else 0.
    static int HasAlarmOn(const CThermo& frame);
    // The frame as streamed: the groups of its automation state the options ask for, its alarm
    // flag and the pixels of the options' type.
    static StreamedImage CreateFrameImage(const CThermo& frame, const StreamContentOptions& options);
    // The measurement header of a frame in the stream's layout: the same groups with both
    // measurements and conditions, the alarm flag, no pixels (the "ir" RTSP stream's header).
    static std::vector<std::uint8_t> EncodeMeasurementHeader(const CThermo& frame);

    void OnDocumentAttached(ActionFunctionMonitor* monitor, ThermoDoc* document,
                            CRefcountPtr<ProcessControlSession> session) override;
    void OnFrameProcessed(RealtimeSupply* supply, ProcessFrameArgs* args) override;

private:
    ActionFunctionMonitor* m_monitor;
    StreamContentOptions m_options;
    CRefcountPtr<ProcessControlSession> m_session;
    std::unique_ptr<ImageServer> m_server;
    ThermoDocRealtimeSupply m_link{*this};
    mutable CMutex m_mutex; // guards m_server and m_options
};

// Starts the streamer from the section's "IniParameters" (the default text when missing). A
// failure is logged as an error and answers false.
bool RawImageStreamerAutoStart(RawImageStreamer& streamer, ProcessControlSession& session,
                               const SettingsProfile& section);
// The same with the current project's shared section "ImageStreamer".
bool RawImageStreamerAutoStart(RawImageStreamer& streamer, ProcessControlSession& session);

} // namespace tessaro
