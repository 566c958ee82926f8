/*
 * Gives a trend window its titles, its link to the other trend windows' cursors, its commands and
 * its export. Each cursor move restarts a timer; when that runs out, the cursor's time goes out on
 * the bus, first as a moving and then as a chosen message. Other windows of this class receive
 * both in OnAppMessage, where the first raises a flag and the second places the cursor and lowers
 * it. While the flag is up, a new current picture does not move the cursor.
 */
#include "diagrams/ThermoProbeTrendMeWindow.h"

#include "app/AppMessageTypes.h"
#include "app/CApplicationMode.h"
#include "app/CalvetroApp.h"
#include "app/SharedHelpers.h"
#include "diagrams/DiagramCommandIds.h"
#include "diagrams/HistoryFramePresentDiagramData.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/AppConfig.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/dravune/RunLater.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CThermo.h"
#include "platform/ostrel/CTableFile.h"
#include "platform/ostrel/ExportFormat.h"
#include "platform/zentaro/ThermoProbeMeasurementId.h"
#include "probes/ProbedByThermoDocNameConverter.h"

#include <QContextMenuEvent>
#include <QPointer>
#include <QTimerEvent>

#include <memory>

namespace tessaro {

namespace {

// The drawing nodes of a trend curve ("Drawing"/"TrendDrawNodeCount").
int TrendDrawNodeCount()
{
    return AppConfig::GetInt("Drawing", "TrendDrawNodeCount", 500);
}

// Looks for ASCII digits only; an empty text has none.
bool HasDigit(const CString& text)
{
    for (const char c : std::string(text.GetString()))
        if (c >= '0' && c <= '9')
            return true;
    return false;
}

} // namespace

ThermoProbeTrendMeWindow::ThermoProbeTrendMeWindow(QWidget* parent)
    : ThermoProbeTrendWindow(TrendDrawNodeCount(), false, parent),
      AppMessageSubscriber(AppMessageList::Normal)
{}

ThermoProbeTrendMeWindow::~ThermoProbeTrendMeWindow() = default;

// Each value of the format adds one part, in the format's order, so a probe measured twice appears
// twice. The part is the first letter of the display name and what follows the first blank: "Spot
// 1" gives "S1", "Area Left" gives "AL".
CString ThermoProbeTrendMeWindow::MakeShortTitle(const std::vector<NorvalyMeasurementValue>& format)
{
    const ProbedByThermoDocNameConverter converter;
    CString title;
    for (const NorvalyMeasurementValue& value : format) {
        CString probe;
        int code = 0;
        // A source that is not a probe measurement adds nothing to the title.
        if (!ParseThermoProbeMeasurementSource(value.source, probe, code))
            continue;
        const CString name = converter.ToDisplayName(probe);
        const CString first = name.Left(1);
        CString object;
        const int blank = name.FindOneOf(" \t");
        if (blank >= 0) {
            object = name.Mid(blank + 1);
            object.Trim();
        }
        if (object.IsEmpty())
            object = first;
        // Without a digit one letter of the object is enough; with one the whole object is kept,
        // so that "Spot 12" and "Spot 13" stay distinct.
        if (!object.IsEmpty() && !HasDigit(object)) {
            title += first + object.Left(1);
            continue;
        }
        // "Area R-2" becomes "AR2".
        object.Replace("-", "");
        title += first + object;
    }
    return title;
}

CString ThermoProbeTrendMeWindow::GetShortTitle() const
{
    return MakeShortTitle(GetFormat());
}

// Calls the virtual short title, so a class that overrides that one changes this title too.
CString ThermoProbeTrendMeWindow::GetTitle() const
{
    return TranslateText("TA001202", "Trend") + " " + GetShortTitle();
}

void ThermoProbeTrendMeWindow::ApplyTrend(ThermoProbeTrendPeriodPtr period, const ActionMeasurementSet& set)
{
    const std::vector<NorvalyMeasurementValue> format = set.GetFormat();
    SetTrend(std::move(period), format, std::make_unique<ProbedByThermoDocNameConverter>());
    AddGraph(IThermoProbeTrendGraphDiagramDataPtr(new HistoryFramePresentDiagramData()));
    // Told last, once the new format is set, because the titles are made from the window's format.
    NotifyTrendSinks(&ThermoProbeTrendMeWindowEventSink::OnTrendTitleChanged);
}

void ThermoProbeTrendMeWindow::ShowCursorAt(CDateTime time)
{
    // Without an application object this test is skipped and only the period decides.
    if (CalvetroApp* app = CalvetroApp::Get()) {
        const CApplicationMode& mode = app->GetApplicationMode();
        if (mode.GetMode() == CApplicationMode::Realtime && mode.GetFlag() != 0)
            return;
    }
    const ThermoProbeTrendPeriodPtr& period = GetPeriod();
    if (period && period->IsFixed())
        ShowCursor(time, true);
}

void ThermoProbeTrendMeWindow::OnCursorMoved()
{
    // Starting a running QBasicTimer restarts it, so a quick series of moves ends in one pair of
    // messages.
    m_cursorTimer.start(CursorTimerDelayMs, this);
}

void ThermoProbeTrendMeWindow::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_cursorTimer.timerId())
        OnCursorTimer();
    else
        ThermoProbeTrendWindow::timerEvent(event);
}

void ThermoProbeTrendMeWindow::OnCursorTimer()
{
    // A QBasicTimer fires again and again until stopped; stopping it first gives one firing per
    // series of moves.
    m_cursorTimer.stop();
    CDateTime time;
    if (!GetCursorPosition(time))
        return;
    // The order matters: receivers raise their flag on the first message and lower it on the
    // second. The time is a local variable, so a receiver must not keep the pointer.
    Send<AppMsg::TrendCursorMoving>(0, &time, this);
    Send<AppMsg::TrendCursorChosen>(0, &time, this);
}

void ThermoProbeTrendMeWindow::OnAppMessage(const AppMessage& message)
{
    switch (message.type) {
    case AppMsg::TrendCursorMoving:
        if (message.sender != this)
            m_otherCursorMoving = true;
        break;
    case AppMsg::TrendCursorChosen:
        // The window's own message is passed over, as its cursor is already there. A message
        // without a time still lowers the flag.
        if (message.sender != this) {
            if (const CDateTime* time = message.DataOf<AppMsg::TrendCursorChosen>())
                ShowCursorAt(*time);
            m_otherCursorMoving = false;
        }
        break;
    case AppMsg::NewCurrentPicture:
        if (!m_otherCursorMoving) {
            // A sender that is not a document, or a document without a thermogram, leaves the
            // cursor where it is.
            auto* document = dynamic_cast<ThermoDoc*>(message.sender);
            if (const CThermo* thermo = document ? document->GetThermo() : nullptr)
                ShowCursorAt(CDateTime::FromQDateTime(thermo->UTCDateTime()));
        }
        break;
    default:
        break;
    }
}

// Both commands count as handled even when refused or disabled, so they are not routed on to the
// base. An update request only sets the enabled state and runs nothing.
bool ThermoProbeTrendMeWindow::OnCmdMsg(CommandId id, int code, CmdUI* ui)
{
    const bool update = code == CN_UPDATE_COMMAND_UI;
    switch (id) {
    case DiagramCommand::CloseTrend:
        if (update) {
            if (ui)
                ui->Enable(CanClose());
        } else if (CanClose()) {
            // The request is posted because a sink may delete the window while this method still
            // runs in it. The guarded pointer drops the request if the window is gone by then.
            QPointer<ThermoProbeTrendMeWindow> self(this);
            RunLater::Instance()->Post(
                [self] {
                    if (self)
                        self->NotifyTrendSinks(&ThermoProbeTrendMeWindowEventSink::OnTrendCloseRequested);
                },
                this);
        }
        return true;
    case DiagramCommand::ExportTrend:
        if (update) {
            if (ui)
                ui->Enable(GetPeriod() != nullptr);
        } else {
            ExportTrendAsText();
        }
        return true;
    default:
        return CommandTarget::OnCmdMsg(id, code, ui);
    }
}

void ThermoProbeTrendMeWindow::ExportTrendAsText()
{
    if (!GetPeriod())
        return;
    CString path, extension;
    if (!ExportFileDialog(this, MakeExportFileFilter(ExportKinds), 1, CString(), path, extension))
        return;
    try {
        // Any chosen type other than CSV is written as tab-separated text.
        ExportAsText(*this, FormatByExt(extension) == ExportFormatCsv ? 5 : 6, path);
    } catch (const CException& failure) {
        PEMessageBox(failure.GetErrorMessage(), PE_MB_OK | PE_MB_ICONERROR);
    }
}

void ThermoProbeTrendMeWindow::ExportAsText(const ThermoProbeTrendWindow& window, int textFormat,
                                            const CString& path)
{
    std::unique_ptr<CTableFile> table;
    if (textFormat == 5)
        table = std::make_unique<CTableFileCsv>();
    else
        table = std::make_unique<CTableFileText>();
    std::vector<std::vector<CString>> rows;
    window.GetTextTable(rows);
    for (std::vector<CString>& row : rows)
        table->AddRow(std::move(row));
    // The reason for a failed write travels in the exception; ExportTrendAsText shows it to the
    // user.
    CString error;
    if (!table->WriteTo(path, error))
        throw CFileException(path, error);
}

void ThermoProbeTrendMeWindow::ShowContextMenu()
{
    // The point lies 4 pixels inside the right and top edges: a window 400 wide gives x = 396.
    ShowContextMenuAt(mapToGlobal(QPoint(width() - 4, 4)), true);
}

void ThermoProbeTrendMeWindow::contextMenuEvent(QContextMenuEvent* event)
{
    // A menu opened from the keyboard has no useful mouse position, so it goes to the fixed
    // corner.
    if (event->reason() == QContextMenuEvent::Keyboard)
        ShowContextMenu();
    else
        ShowContextMenuAt(event->globalPos(), false);
    event->accept();
}

} // namespace tessaro
