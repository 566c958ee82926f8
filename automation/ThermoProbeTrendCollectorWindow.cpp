/*
 * Keeps a live trend of probe measurements on screen, records it to files on demand and turns it
 * into a description from which an equal window can be made. Supply events lead to
 * UpdatePeriodMode, which chooses between a sliding and a fixed period, while delivered frames
 * only cause a redraw when the collector's trend has a newer record. Menu items and commands meet
 * in OnCmdMsg, which both reports their state and carries them out. The ids, the measurement set,
 * the collector's trend and the shown period belong together and are replaced together in
 * ChangeMeasurements. Recording and automation mode block closing and the choice of measurements.
 */
#include "automation/ThermoProbeTrendCollectorWindow.h"

#include "acquisition/RealtimeSupply.h"
#include "acquisition/ThermoProbeTrendRecordingDialog.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "automation/ActionFunctionMonitor.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "automation/UnattendedTrendRecorderSettings.h"
#include "corrections/ThermoDocProbedDataRef.h"
#include "diagrams/DiagramCommandIds.h"
#include "diagrams/ThermoProbeTrendDialog.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/CommandDispatcher.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CThermo.h"
#include "platform/zentaro/FrameRateUnit.h"
#include "platform/zentaro/ThermoProbeMeasurementIdStream.h"
#include "probes/ProbedThermoDoc.h"

#include <QMenu>

#include <algorithm>

namespace tessaro {

namespace {

// The measurements of the ids as a set of their own (the window's and the session's sets never
// share measurement objects: they are measured on different threads).
CRefcountPtr<ActionMeasurementSet> MakeSet(const std::vector<ThermoProbeMeasurementId>& ids)
{
    // Callers test the result for null, which means that the ids make no set.
    return CreateActionMeasurementSet(ids);
}

} // namespace

// ---- Description ----------------------------------------------------------------------------

ThermoProbeTrendCollectorWindow::Persist::Persist(const ThermoProbeTrendCollectorWindow& window)
    : collectorParameters(window.m_collector->GetParameters()),
      recorderParameters(window.m_recorder->GetParameters()), ids(window.m_ids)
{
    // The description gets a location object of its own, so a later change to the recorder's
    // object does not alter what is saved.
    if (recorderParameters.location)
        recorderParameters.location = new RecordingLocation(*recorderParameters.location);
    // When the period gives no sliding value, displayPeriod keeps its None, and Save then leaves
    // the key out.
    e_ThermoProbeTrendPeriod sliding = ThermoProbeTrendPeriodNone;
    if (window.m_period && window.m_period->GetSlidingTrendPeriod(sliding))
        displayPeriod = sliding;
}

// Load depends on the same keys and nesting. A change to a key name here must be made there too,
// or stored values are skipped as unknown.
void ThermoProbeTrendCollectorWindow::Persist::Save(IOStream& out) const
{
    out.BeginBlock("collector_parameters");
    collectorParameters.Save(out);
    out.EndBlock();
    out.BeginBlock("recorder_parameters");
    recorderParameters.Save(out);
    out.EndBlock();
    // The key repeats once per measurement instead of forming a list; Load appends in reading
    // order, so the order of the ids survives.
    for (const ThermoProbeMeasurementId& id : ids) {
        out.WriteKey("thermo_probe_id");
        SaveThermoProbeMeasurementId(out, id);
    }
    // Valid periods have numbers below None, so this one comparison leaves out a missing period.
    if (displayPeriod < ThermoProbeTrendPeriodNone)
        out.WriteStr("display_period", ToString(displayPeriod));
}

// Keys may come in any order and may be absent, in which case the field keeps its value. The ids
// are appended, so loading belongs on a fresh description.
void ThermoProbeTrendCollectorWindow::Persist::Load(IIStream& in)
{
    CString key;
    while (in.ReadKey(key)) {
        if (key == "collector_parameters") {
            // Nothing here leaves the block again, so the nested Load has to read it to its end
            // before the next key is asked for.
            in.EnterBlock();
            collectorParameters.Load(in);
        } else if (key == "recorder_parameters") {
            in.EnterBlock();
            recorderParameters.Load(in);
        } else if (key == "thermo_probe_id") {
            ThermoProbeMeasurementId id;
            // An id that cannot be read is dropped and the others stay; CreateWindow decides later
            // whether enough is left.
            if (LoadThermoProbeMeasurementId(in, id))
                ids.push_back(id);
        } else if (key == "display_period") {
            in.Check(FromString(in.ReadStr(), displayPeriod), "display_period");
        } else {
            // The value has to be consumed even though it is not used, otherwise the next ReadKey
            // would start in the middle of it.
            in.SkipValue();
        }
    }
}

std::unique_ptr<ThermoProbeTrendMeWindow>
ThermoProbeTrendCollectorWindow::Persist::CreateWindow(ThermoDoc* document, const QRect& rect,
                                                       QWidget* parent, int id)
{
    if (!document)
        return nullptr;
    // This set is made only as a test and dropped at once; the window makes its own from the same
    // ids. Testing first keeps a window without measurements from appearing.
    if (ids.empty() || !MakeSet(ids)) {
        SystemLog::Instance().Error("A stored live trend names no valid measurement; it is not shown.",
                                    CDateTime::GetUTCSystemTime());
        return nullptr;
    }
    auto window = std::make_unique<ThermoProbeTrendCollectorWindow>(
        *document, ids, collectorParameters, recorderParameters, displayPeriod, parent);
    window->setGeometry(rect);
    window->setProperty("controlId", id);
    return window;
}

// ---- Window ---------------------------------------------------------------------------------

e_ThermoProbeTrendPeriod
ThermoProbeTrendCollectorWindow::InitialDisplayPeriod(e_ThermoProbeTrendPeriod given,
                                                      e_ThermoProbeTrendPeriod fullPeriod)
{
    // The order is the given period, then the one in the profile, then the default. For the
    // default, a full period with a larger number than ten minutes is the shorter one and wins, so
    // the window does not start by showing more time than the trend spans.
    if (IsValidTrendPeriod(given))
        return given;
    // FromString reports whether the text was a period, so a missing or misspelt profile entry
    // falls through to the default.
    e_ThermoProbeTrendPeriod stored = ThermoProbeTrendPeriodNone;
    if (FromString(WinAppRegistry(RegistrySection).GetString("DisplayTrendPeriod"), stored) &&
        IsValidTrendPeriod(stored))
        return stored;
    // Periods count from the longest (0): the larger number is the shorter period.
    return std::max(DefaultDisplayPeriod, fullPeriod);
}

ThermoProbeTrendCollectorWindow::ThermoProbeTrendCollectorWindow(
    ThermoDoc& document, const std::vector<ThermoProbeMeasurementId>& ids,
    const ThermoProbeTrendCollectorParameters& collectorParameters,
    const ThermoProbeTrendRecorderParameters& recorderParameters, e_ThermoProbeTrendPeriod displayPeriod,
    QWidget* parent)
    : ThermoProbeTrendMeWindow(parent), m_document(document), m_supplyLink(*this), m_ids(ids),
      m_set(MakeSet(ids))
{
    setObjectName(QStringLiteral("ThermoProbeTrendCollectorWindow"));
    // The cursor follows the document's frames and the other trend windows (bus messages).
    SetEnabled(1);
    // The collector and ApplyTrend below need a set object, the latter by reference, so an empty
    // set stands in when the ids make none.
    if (!m_set)
        m_set = new ActionMeasurementSet();
    m_collector = std::make_unique<ThermoProbeTrendCollector>(document, m_set, collectorParameters);
    m_recorder = std::make_unique<ThermoProbeTrendRecorder>(document, recorderParameters);
    m_drag = std::make_unique<ThermoProbeTrendDiagramDrag>(*this, collectorParameters.fullPeriod);
    // The link comes after the collector, which OnFrameDelivered uses without a null test, and
    // before the IsLive calls below, which ask the link for the supply. A supply event that
    // arrives before m_period exists is ignored by UpdatePeriodMode.
    m_supplyLink.Enable(&document);

    const e_ThermoProbeTrendPeriod shown =
        InitialDisplayPeriod(displayPeriod, collectorParameters.fullPeriod);
    m_period = new ThermoProbeTrendPeriod(m_collector->GetTrend(), shown);
    // Without live display nothing moves the period along, so it starts fixed, from now to now
    // plus the shown length: with ten minutes at 12:00 the axis runs from 12:00 to 12:10.
    if (!IsLive()) {
        const CDateTime now = CDateTime::GetUTCSystemTime();
        m_period->SetFixedTrendPeriod(now, now + GetTrendPeriodTimeSpan(shown));
    }
    ApplyTrend(m_period, *m_set);
    installEventFilter(m_drag.get());

    // The window has several sink bases, so each cast picks the one that belongs to the source.
    // The destructor must remove the same base pointers.
    m_recorder->GetEventSource().AddSink(static_cast<ThermoProbeTrendRecorderEventSink&>(*this));
    ProcessControlMode& mode = ProcessControlMode::Instance();
    mode.GetEventSource().AddSink(static_cast<ProcessControlModeEventSink&>(*this));
    mode.GetConditionMonitor().GetEventSource().AddSink(static_cast<ActionFunctionMonitorEventSink&>(*this));
    // Automation that began before the sink was added sends no start event to this window, so the
    // state is read once here and follows the events from then on.
    m_automation = mode.IsAutomationModeRunning();
}

// Events are cut off first, because the handlers use the collector, the recorder and the period.
// The recorder must still exist when its sink is removed, and the drag must still exist when its
// event filter is removed.
ThermoProbeTrendCollectorWindow::~ThermoProbeTrendCollectorWindow()
{
    m_supplyLink.Disable();
    ProcessControlMode& mode = ProcessControlMode::Instance();
    mode.GetConditionMonitor().GetEventSource().RemoveSink(
        static_cast<ActionFunctionMonitorEventSink&>(*this));
    mode.GetEventSource().RemoveSink(static_cast<ProcessControlModeEventSink&>(*this));
    m_recorder->GetEventSource().RemoveSink(static_cast<ThermoProbeTrendRecorderEventSink&>(*this));
    removeEventFilter(m_drag.get());
    m_drag.reset();
    m_recorder.reset();
    m_collector.reset();
}

// Null while no supply is attached; the callers in this class test for it.
RealtimeSupply* ThermoProbeTrendCollectorWindow::GetSupply() const
{
    return m_supplyLink.GetAttachedSupply();
}

// All three conditions are needed: a running supply whose display is held counts as not live, just
// like a stopped or missing one.
bool ThermoProbeTrendCollectorWindow::IsLive() const
{
    const RealtimeSupply* supply = GetSupply();
    return supply && supply->IsRunning() && supply->IsLiveDisplay();
}

// The title is put together on each call, so whoever shows it must ask again after
// OnTrendTitleChanged.
CString ThermoProbeTrendCollectorWindow::GetShortTitle() const
{
    CString title = ThermoProbeTrendMeWindow::GetShortTitle();
    if (IsRecording())
        title += FormatString(" <%s>", TranslateText("TA002252", "RECORDING").GetString());
    return title;
}

// The answer depends on the recorder and on m_automation. Code that changes either must send
// OnTrendClosableChanged, or a listener keeps showing the old answer.
bool ThermoProbeTrendCollectorWindow::CanClose() const
{
    return !IsRecording() && !m_automation;
}

// A snapshot of parameters, ids and period. Whether a recording runs is not part of it, so a
// window made from the description does not resume recording.
bool ThermoProbeTrendCollectorWindow::CreatePersist(ThermoProbeTrendMeWindowPersistPtr& persist) const
{
    persist = new Persist(*this);
    return true;
}

// Title and closability both depend on the recording state, so they are announced together; a
// change of automation alone affects only the second.
void ThermoProbeTrendCollectorWindow::NotifyStateChanged()
{
    NotifyTrendSinks(&ThermoProbeTrendMeWindowEventSink::OnTrendTitleChanged);
    NotifyTrendSinks(&ThermoProbeTrendMeWindowEventSink::OnTrendClosableChanged);
}

void ThermoProbeTrendCollectorWindow::MarkDocumentModified()
{
    m_document.SetModifiedFlag(true);
}

// ---- Period ---------------------------------------------------------------------------------

void ThermoProbeTrendCollectorWindow::UpdatePeriodMode()
{
    // Supply events can arrive during construction, before the period is made.
    if (!m_period)
        return;
    // The flush comes before the mode changes, so that records the collector still holds can count
    // when the period is fixed and the curves are read.
    m_collector->Flush();
    if (IsLive()) {
        if (m_period->IsFixed())
            m_period->SwitchToSlidingTrendPeriod();
        HideCursor();
    } else {
        // The span stays at its default without a supply, when processing runs at the frame rate,
        // or when the processing rate is not above 0.
        CDateTimeSpan span;
        if (const RealtimeSupply* supply = GetSupply()) {
            const RealtimeSupplyParameters& parameters = supply->GetParameters();
            // Rate and unit are compared separately, so equal numbers in different units also
            // count as different rates.
            if (parameters.ProcessingFrameRate != parameters.FrameRate ||
                parameters.ProcessingFrameRateUnit != parameters.FrameRateUnit) {
                // The span is the time between two processed frames: at 5 frames per second it is
                // 1 / 5 = 0.2 seconds. The test for a rate above 0 guards the division.
                const double fps = FrameRateWithUnitToFPS(parameters.ProcessingFrameRate,
                                                          parameters.ProcessingFrameRateUnit);
                if (fps > 0)
                    span = CDateTimeSpan::Seconds(1.0 / fps);
            }
        }
        m_period->SwitchToFixedTrendPeriod(span);
        // Without a current image there is no time to point at, and the cursor is left as it is.
        if (const CThermo* thermo = m_document.GetThermo())
            ShowCursor(CDateTime::FromQDateTime(thermo->UTCDateTime()), false);
    }
    RefreshTrend();
}

void ThermoProbeTrendCollectorWindow::ChooseDisplayPeriod(e_ThermoProbeTrendPeriod period)
{
    if (!IsValidTrendPeriod(period) || !m_period)
        return;
    // Only a choice made by command reaches the profile, where it serves later windows that start
    // without a period. A period from a description is not written back.
    WinAppRegistry(RegistrySection).SetString("DisplayTrendPeriod", ToString(period));
    m_period->SetSlidingTrendPeriod(period);
    // Outside live display the window has to stay fixed, so the newly set sliding period is at
    // once turned into a fixed one.
    if (!IsLive())
        m_period->SwitchToFixedTrendPeriod(CDateTimeSpan());
    RefreshTrend();
    MarkDocumentModified();
}

void ThermoProbeTrendCollectorWindow::ShowWholePeriod()
{
    // One arm of the choice is a temporary, so the expression yields a pointer of its own. The
    // reference extends its life to the end of the method, which keeps the trend alive during the
    // calls below.
    const ThermoProbeTrendPtr& trend = m_period ? m_period->GetTrend() : ThermoProbeTrendPtr();
    if (!trend || trend->IsEmpty())
        return;
    // The trend has at least one record here, so the indices 0 and count - 1 are valid. With a
    // single record both times are the same.
    const ThermoProbeTrendDataBuffer& data = trend->GetData();
    const CDateTime first = data.GetTime(0);
    const CDateTime last = data.GetTime(data.GetRecordCount() - 1);
    SetFixedTrendPeriod(first, last, true);
    // Times are averaged as day numbers: records from 100.0 to 101.0 put the cursor at 100.5.
    ShowCursor(CDateTime((first.GetDays() + last.GetDays()) / 2.0), true);
}

// ---- Measurements and recording -------------------------------------------------------------

void ThermoProbeTrendCollectorWindow::SelectMeasurements()
{
    const CRefcountPtr<ThermoDocProbedDataRef> data(new ThermoDocProbedDataRef(m_document, true));
    CRefcountPtr<ProbedThermoImage> image =
        CreateProbedThermoDoc(data.Get(), m_document.GetThermo(), nullptr, 0);
    if (!image)
        return;
    ThermoProbeTrendDialog dialog(*image, ThermoProbeTrendDialog::ModeLiveTrend, this);
    dialog.Selection() = m_ids;
    // A copy of the collector's parameters is the starting point; the dialog replaces only the
    // full period and the aggregate time, and other settings pass through unchanged.
    ThermoProbeTrendCollectorParameters parameters = m_collector->GetParameters();
    dialog.GetParameters().fullPeriod = parameters.fullPeriod;
    dialog.GetParameters().aggregateTimeS = parameters.aggregateTime.GetInSeconds();
    if (dialog.exec() != QDialog::Accepted)
        return;
    WinAppRegistry registry(RegistrySection);
    registry.SetString("FullTrendPeriod", ToString(dialog.GetParameters().fullPeriod));
    // The dialog and the profile hold the aggregate time as plain seconds, while the collector
    // takes a time span, hence the conversions on the way in and out.
    registry.SetDouble("AggregateS", dialog.GetParameters().aggregateTimeS);
    parameters.fullPeriod = dialog.GetParameters().fullPeriod;
    parameters.aggregateTime = CDateTimeSpan::Seconds(dialog.GetParameters().aggregateTimeS);
    if (ChangeMeasurements(dialog.Selection(), parameters))
        MarkDocumentModified();
}

bool ThermoProbeTrendCollectorWindow::ChangeMeasurements(
    const std::vector<ThermoProbeMeasurementId>& ids, const ThermoProbeTrendCollectorParameters& parameters)
{
    // The new set is made before anything is touched, so a refusal leaves ids, trend and recording
    // as they were.
    CRefcountPtr<ActionMeasurementSet> set = MakeSet(ids);
    if (!set)
        return false;
    m_ids = ids;
    m_set = set;
    m_collector->SetParameters(m_set, parameters);
    // A running recording was started with the previous set, so it ends here instead of going on
    // with measurements the window no longer shows.
    if (IsRecording())
        m_recorder->Stop(false);
    m_drag->SetFullTrendPeriod(parameters.fullPeriod);
    // This must follow SetParameters, so that GetTrend gives the trend for the new set. The old
    // period is still needed as the source of the settings and is replaced only by this
    // assignment.
    m_period = new ThermoProbeTrendPeriod(m_collector->GetTrend(), *m_period);
    ApplyTrend(m_period, *m_set);
    // With the remembered time cleared, the next delivered frame reads the curves again as soon as
    // the new trend has a record.
    m_shownNewest = CDateTime();
    return true;
}

void ThermoProbeTrendCollectorWindow::OnRecording()
{
    if (!m_set || m_set->Count() == 0)
        return;
    // One command serves both directions: while recording it stops without asking, and the dialog
    // appears only for a start.
    if (IsRecording()) {
        m_recorder->Stop(false);
        return;
    }
    ThermoProbeTrendRecordingDialog dialog(m_recorder->GetParameters(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const ThermoProbeTrendRecorderParameters& parameters = dialog.GetParameters();
    WinAppRegistry registry(RegistrySection);
    // A missing location is stored as an empty pattern.
    registry.SetString("RecorderLocation",
                       parameters.location ? parameters.location->GetPathPattern() : CString());
    registry.SetInt("RecorderFileFormat", parameters.fileFormat);
    StartRecording(parameters);
}

bool ThermoProbeTrendCollectorWindow::StartRecording(const ThermoProbeTrendRecorderParameters& parameters)
{
    try {
        m_recorder->SetParameters(parameters);
        // The recorder's parameters are part of the saved description, so the document counts as
        // modified once they are taken over, even if Start then throws.
        MarkDocumentModified();
        m_recorder->Start(m_set);
    } catch (const CException& failure) {
        PEMessageBox(failure.GetErrorMessage(), PE_MB_OK | PE_MB_ICONERROR);
    }
    // This runs after success and failure alike. The result is the recorder's own state, not the
    // absence of an exception.
    NotifyStateChanged();
    return IsRecording();
}

// ---- Commands -------------------------------------------------------------------------------

bool ThermoProbeTrendCollectorWindow::OnCmdMsg(CommandId id, int code, CmdUI* ui)
{
    // The same ids come in for two purposes: an update only fills in ui, which may be null, and
    // must change nothing; any other code carries the command out.
    const bool update = code == CN_UPDATE_COMMAND_UI;
    // 32 ids are set aside for periods, and the offset is the period's number: TrendPeriodFirst +
    // 2 means period 2. Offsets that match no period are still reported as handled but do nothing.
    if (id >= DiagramCommand::TrendPeriodFirst && id <= DiagramCommand::TrendPeriodFirst + 31) {
        const int period = int(id - DiagramCommand::TrendPeriodFirst);
        if (update) {
            if (ui) {
                e_ThermoProbeTrendPeriod sliding = ThermoProbeTrendPeriodNone;
                ui->Enable(true);
                // The check mark follows the sliding period, so no item is checked when the period
                // has none.
                ui->SetCheck(m_period && m_period->GetSlidingTrendPeriod(sliding) && sliding == period ? 1
                                                                                                       : 0);
            }
        } else if (period < ThermoProbeTrendPeriodCount) {
            ChooseDisplayPeriod(e_ThermoProbeTrendPeriod(period));
        }
        return true;
    }
    switch (id) {
    case DiagramCommand::TrendRecording:
        if (!update)
            OnRecording();
        else if (ui) {
            ui->Enable(m_set && m_set->Count() > 0);
            if (IsRecording())
                ui->SetText(TranslateText("TA002253", "Stop Recording"));
        }
        return true;
    case DiagramCommand::SelectTrendMeasurements:
        if (!update) {
            // The condition is tested again on execution, since a command can arrive without its
            // state having been asked for first.
            if (!IsRecording() && !m_automation)
                SelectMeasurements();
        } else if (ui) {
            ui->Enable(!IsRecording() && !m_automation);
        }
        return true;
    case DiagramCommand::WholeTrendPeriod:
        if (!update) {
            ShowWholePeriod();
        } else if (ui) {
            const ThermoProbeTrendPtr trend = m_period ? m_period->GetTrend() : ThermoProbeTrendPtr();
            // The item needs a fixed period, because in live display the next UpdatePeriodMode
            // would return to sliding. The minimum of records applies only to this state;
            // ShowWholePeriod itself works from one record on.
            ui->Enable(m_period && m_period->IsFixed() && trend &&
                       trend->GetRecordCount() >= WholePeriodMinRecords);
        }
        return true;
    case DiagramCommand::ExportTrend: {
        const RealtimeSupply* supply = GetSupply();
        // This is stricter than not being live: holding the display is not enough, the supply has
        // to be stopped or absent.
        const bool allowed = m_period && (!supply || !supply->IsRunning());
        if (update) {
            if (ui)
                ui->Enable(allowed);
            return true;
        }
        if (allowed)
            ExportTrendAsText();
        return true;
    }
    default:
        return ThermoProbeTrendMeWindow::OnCmdMsg(id, code, ui);
    }
}

void ThermoProbeTrendCollectorWindow::BuildContextMenu(QMenu& menu)
{
    // Each item gets its state from the update branch of OnCmdMsg, so the conditions are kept in
    // one place. The id stored as data is what ShowContextMenuAt reads back.
    const auto add = [&](unsigned id, const CString& text) {
        QAction* action = menu.addAction(text.toQString());
        action->setData(id);
        CmdUI ui(id);
        OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui);
        CommandDispatcher::ApplyState(*action, ui, true);
    };
    add(DiagramCommand::TrendRecording, TranslateText("TA002233", "Recording") + " ...");
    menu.addSeparator();
    add(DiagramCommand::SelectTrendMeasurements, TranslateText("TA002234", "Select Measurements") + " ...");
    menu.addSeparator();
    add(DiagramCommand::WholeTrendPeriod, TranslateText("TA002235", "Whole Period"));
    // The period items: from the full period to the shortest period the window shows.
    const e_ThermoProbeTrendPeriod full = m_collector->GetParameters().fullPeriod;
    // A shorter period has a larger number, so the loop counts upwards: with full period 3 and
    // shortest 6 it adds 3, 4, 5 and 6. An invalid full period adds no items.
    const e_ThermoProbeTrendPeriod shortest = ShortestDisplayTrendPeriod(full);
    if (IsValidTrendPeriod(full) && shortest >= full)
        for (int p = full; p <= shortest; ++p)
            add(DiagramCommand::TrendPeriodFirst + unsigned(p),
                ToDisplayStringLastPeriod(e_ThermoProbeTrendPeriod(p)));
    menu.addSeparator();
    add(DiagramCommand::ExportTrend, TranslateText("M0138", "Export") + " ...");
    menu.addSeparator();
    add(DiagramCommand::CloseTrend, TranslateText("M0014", "Close"));
}

void ThermoProbeTrendCollectorWindow::ShowContextMenuAt(const QPoint& global, bool alignRight)
{
    QMenu menu(this);
    BuildContextMenu(menu);
    QPoint at = global;
    // The menu opens to the right of its point, so its width is subtracted to put the right edge
    // there: x = 500 and a width of 180 give 320. The items must already be in the menu for the
    // width to be right.
    if (alignRight)
        at.rx() -= menu.sizeHint().width();
    QAction* chosen = menu.exec(at);
    // The choice is null when the menu was dismissed. A chosen item goes through OnCmdMsg like any
    // other command, so the checks made there apply.
    if (chosen && chosen->data().isValid())
        OnCmdMsg(chosen->data().toUInt(), CN_COMMAND, nullptr);
}

// ---- Events ---------------------------------------------------------------------------------

void ThermoProbeTrendCollectorWindow::OnRealtimeSupplyStarted(RealtimeSupply*)
{
    // This and the four handlers below ignore what the event says and work the mode out again from
    // the supply's current state, so events in quick succession or in another order end in the
    // same mode.
    UpdatePeriodMode();
}

void ThermoProbeTrendCollectorWindow::OnRealtimeSupplyStopped(RealtimeSupply*)
{
    UpdatePeriodMode();
}

void ThermoProbeTrendCollectorWindow::OnLiveDisplayChanged(RealtimeSupply*, bool)
{
    UpdatePeriodMode();
}

void ThermoProbeTrendCollectorWindow::OnRealtimeSupplyAttached(RealtimeSupply*)
{
    UpdatePeriodMode();
}

void ThermoProbeTrendCollectorWindow::OnRealtimeSupplyDetached(RealtimeSupply*)
{
    UpdatePeriodMode();
}

void ThermoProbeTrendCollectorWindow::OnFrameDelivered(RealtimeSupply*, DeliveredFrame*)
{
    // The collector delivers its batches on the same frame, before this window hears of it; the
    // curves are read again only when the trend got a newer record.
    const ThermoProbeTrendPtr& trend = m_collector->GetTrend();
    // The index of the last record below is only valid when there is one.
    if (!trend || trend->IsEmpty())
        return;
    const CDateTime newest = trend->GetData().GetTime(trend->GetRecordCount() - 1);
    if (newest == m_shownNewest)
        return;
    m_shownNewest = newest;
    RefreshTrend();
}

void ThermoProbeTrendCollectorWindow::OnTrendRecordingStopped(ThermoProbeTrendRecorder*, bool)
{
    // The window's state depends only on whether a recording runs, so a failed stop and a
    // requested one are treated alike.
    NotifyStateChanged();
}

void ThermoProbeTrendCollectorWindow::OnAutomationModeStarted()
{
    m_automation = true;
    // The title does not depend on automation, so only closability is announced.
    NotifyTrendSinks(&ThermoProbeTrendMeWindowEventSink::OnTrendClosableChanged);
}

void ThermoProbeTrendCollectorWindow::OnAutomationModeStopped()
{
    m_automation = false;
    NotifyTrendSinks(&ThermoProbeTrendMeWindowEventSink::OnTrendClosableChanged);
}

void ThermoProbeTrendCollectorWindow::OnDocumentAttached(ActionFunctionMonitor*, ThermoDoc*,
                                                         CRefcountPtr<ProcessControlSession> session)
{
    // Without a session there is no measurement set to join, and the automation state is left
    // alone.
    if (!session || !m_set)
        return;
    // The flag is set here as well, so the block on closing holds whether this event or the start
    // of the mode arrives first.
    m_automation = true;
    // The session gets copies made from the ids, not the objects in m_set, because the two sets
    // are measured on different threads.
    if (ActionMeasurementSet* measurements = session->GetMeasurementSet())
        AddMeasurementCopies(*measurements, m_ids);
    NotifyTrendSinks(&ThermoProbeTrendMeWindowEventSink::OnTrendClosableChanged);
}

} // namespace tessaro
