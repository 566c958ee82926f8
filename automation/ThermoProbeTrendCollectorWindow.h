#pragma once
// ThermoProbeTrendCollectorWindow: the live trend of chosen probe measurements of the live
// document. It owns a collector that feeds an in-memory trend and a recorder that writes the same
// measurements to trend files on demand. While the live supply runs in live display the window
// shows a sliding period and hides its cursor; otherwise (supply stopped, display held, no
// supply) the period is fixed and the cursor follows the document's current image.
//
// Recording and automation mode make the window not closable and freeze the choice of
// measurements; when the condition monitor attaches to a document with a session, the window's
// measurements join the session's measurement set (so automation measures what the trend shows).
// Choices kept in the profile section "CONFIG\ThermoProbeTrend": the display period chosen from
// the context menu ("DisplayTrendPeriod", read when a window starts without one), and, written
// only, "FullTrendPeriod", "AggregateS", "RecorderLocation" and "RecorderFileFormat".
//
// No command creates such a window: it comes back from a collection loaded in Realtime mode
// (Persist, through the trend panes). User-interface thread only.
#include "acquisition/ThermoDocRealtimeSupply.h"
#include "acquisition/ThermoDocRealtimeSupplyEventSink.h"
#include "acquisition/ThermoProbeTrendCollector.h"
#include "acquisition/ThermoProbeTrendRecorder.h"
#include "automation/ActionFunctionMonitorEventSink.h"
#include "automation/ProcessControlModeEventSink.h"
#include "diagrams/ThermoProbeTrendMeWindow.h"
#include "platform/zentaro/ThermoProbeMeasurementId.h"
#include "platform/zentaro/ThermoProbeTrendDiagramDrag.h"

#include <memory>
#include <vector>

class QMenu;

namespace tessaro {

class ThermoProbeTrendCollectorWindow : public ThermoProbeTrendMeWindow,
                                        public ThermoDocRealtimeSupplyEventSink,
                                        public ThermoProbeTrendRecorderEventSink,
                                        public ProcessControlModeEventSink,
                                        public ActionFunctionMonitorEventSink
{
public:
    static constexpr const char* RegistrySection = "CONFIG\\ThermoProbeTrend";
    // Fewer records than this leave "Whole Period" disabled.
    static constexpr int WholePeriodMinRecords = 10;
    // The display period when neither the description nor the profile gives one: the larger of
    // this and the full period (the shorter of the two periods).
    static constexpr e_ThermoProbeTrendPeriod DefaultDisplayPeriod = ThermoProbeTrendPeriodTenMinutes;

    // The stored description. Block layout: "collector_parameters" and "recorder_parameters"
    // (nested blocks), one "thermo_probe_id" block per measurement, and "display_period" (the
    // period's text) only when there is one.
    class Persist final : public ThermoProbeTrendMeWindowPersist
    {
    public:
        static constexpr const char* Key = "thermo_probe_trend_collector_window";

        Persist() = default;
        explicit Persist(const ThermoProbeTrendCollectorWindow& window);

        CString GetPersistKey() const override { return Key; }
        void Save(IOStream& out) const override;
        // Unknown keys are skipped; a period text that is not one fails the stream.
        void Load(IIStream& in) override;
        // Null without a document, or when the ids make no measurement set (logged).
        std::unique_ptr<ThermoProbeTrendMeWindow> CreateWindow(ThermoDoc* document, const QRect& rect,
                                                               QWidget* parent, int id) override;

        ThermoProbeTrendCollectorParameters collectorParameters;
        ThermoProbeTrendRecorderParameters recorderParameters;
        std::vector<ThermoProbeMeasurementId> ids;
        e_ThermoProbeTrendPeriod displayPeriod = ThermoProbeTrendPeriodNone;
    };

    // A window over the document's live frames measuring the ids (they must make a set).
    // displayPeriod 17: from the profile, else the default above.
    ThermoProbeTrendCollectorWindow(ThermoDoc& document, const std::vector<ThermoProbeMeasurementId>& ids,
                                    const ThermoProbeTrendCollectorParameters& collectorParameters,
                                    const ThermoProbeTrendRecorderParameters& recorderParameters,
                                    e_ThermoProbeTrendPeriod displayPeriod, QWidget* parent = nullptr);
    ~ThermoProbeTrendCollectorWindow() override;

    // The base short title, " <RECORDING>" appended while recording.
    CString GetShortTitle() const override;
    // Not while recording nor while automation mode runs.
    bool CanClose() const override;
    bool CreatePersist(ThermoProbeTrendMeWindowPersistPtr& persist) const override;
    void ShowContextMenuAt(const QPoint& global, bool alignRight) override;
    // The context menu's items with their current states (ids as data).
    void BuildContextMenu(QMenu& menu);

    bool OnCmdMsg(CommandId id, int code, CmdUI* ui) override;

    // Commands (the context menu calls them; tests too).
    // Recording: stops a running recording, else asks (the recording dialog) and starts.
    void OnRecording();
    // Starts recording with these parameters (the dialog's OK); a failure is shown in an error box
    // and the window stays as it was. True when recording.
    bool StartRecording(const ThermoProbeTrendRecorderParameters& parameters);
    // The measurement dialog over the document's probes; OK changes the measurements.
    void SelectMeasurements();
    // New measurements and collector parameters: the collector takes over what both sets share,
    // a recording stops, the new trend is shown with the old period's settings. False (nothing
    // changed) when the ids make no set.
    bool ChangeMeasurements(const std::vector<ThermoProbeMeasurementId>& ids,
                            const ThermoProbeTrendCollectorParameters& parameters);
    void ChooseDisplayPeriod(e_ThermoProbeTrendPeriod period);
    // Fixes the period from the first to the last record, the cursor in the middle.
    void ShowWholePeriod();

    // Live display: slide and hide the cursor; else fix the period and show the cursor at the
    // current image.
    void UpdatePeriodMode();

    bool IsRecording() const { return m_recorder->IsRecording(); }
    bool IsAutomation() const { return m_automation; }
    ThermoDoc& GetDocument() const { return m_document; }
    const std::vector<ThermoProbeMeasurementId>& GetMeasureIds() const { return m_ids; }
    ThermoProbeTrendCollector& GetCollector() { return *m_collector; }
    ThermoProbeTrendRecorder& GetRecorder() { return *m_recorder; }
    ThermoProbeTrendDiagramDrag& GetDrag() { return *m_drag; }
    // The display period the window started with (see the constructor).
    static e_ThermoProbeTrendPeriod InitialDisplayPeriod(e_ThermoProbeTrendPeriod given,
                                                         e_ThermoProbeTrendPeriod fullPeriod);

    // Supply events.
    void OnRealtimeSupplyStarted(RealtimeSupply* supply) override;
    void OnRealtimeSupplyStopped(RealtimeSupply* supply) override;
    void OnLiveDisplayChanged(RealtimeSupply* supply, bool liveDisplay) override;
    void OnRealtimeSupplyAttached(RealtimeSupply* supply) override;
    void OnRealtimeSupplyDetached(RealtimeSupply* supply) override;
    void OnFrameDelivered(RealtimeSupply* supply, DeliveredFrame* frame) override;
    // Recorder events.
    void OnTrendRecordingStopped(ThermoProbeTrendRecorder* recorder, bool failed) override;
    // Automation mode events.
    void OnAutomationModeStarted() override;
    void OnAutomationModeStopped() override;
    void OnDocumentAttached(ActionFunctionMonitor* monitor, ThermoDoc* document,
                            CRefcountPtr<ProcessControlSession> session) override;

private:
    RealtimeSupply* GetSupply() const;
    bool IsLive() const;
    void NotifyStateChanged();
    void MarkDocumentModified();

    ThermoDoc& m_document;
    ThermoDocRealtimeSupply m_supplyLink;
    std::vector<ThermoProbeMeasurementId> m_ids;
    CRefcountPtr<ActionMeasurementSet> m_set;
    std::unique_ptr<ThermoProbeTrendCollector> m_collector;
    std::unique_ptr<ThermoProbeTrendRecorder> m_recorder;
    std::unique_ptr<ThermoProbeTrendDiagramDrag> m_drag;
    ThermoProbeTrendPeriodPtr m_period;
    bool m_automation = false;
    CDateTime m_shownNewest; // the newest record the curves were read with
};

} // namespace tessaro
