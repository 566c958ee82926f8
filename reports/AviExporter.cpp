/*
 * Turns a frame sequence into a video by stepping the document through its frames and passing each
 * rendered picture to the writer. ExportDiagram and Export3DView ask for the rate and build the
 * matching drawer, then share WriteFrames, which handles progress, cancelling, errors and the
 * return to the remembered frame. The clock m_time links the two sides: WriteFrames moves it on
 * for each frame, and ExportDiagram lends it to the window's colorer. Both exports are registered
 * with the window classes during static initialization.
 */
#include "reports/AviExporter.h"

#include "app/ImageOpeningWaitBox.h"
#include "app/SharedHelpers.h"
#include "diagrams/CPeDiagramWindow.h"
#include "diagrams/DiagramExporter.h"
#include "document/ImageSequence.h"
#include "document/NorvalyImage3DWindow.h"
#include "document/ThermoDoc.h"
#include "platform/brannet/AVWriter.h"
#include "platform/dravune/CDiagramStyler.h"
#include "platform/dravune/GetFrameRateUI.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/framework/WinApp.h"
#include "reports/AviExporterDrawer3DView.h"
#include "reports/AviExporterDrawerDiagram.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tessaro {

namespace {

// One set of hooks serves all exporters; an empty function tests false, and the callers then fall
// back to the program's own boxes.
AviExporter::Interaction& InstalledInteraction()
{
    static AviExporter::Interaction interaction;
    return interaction;
}

QWidget* MainWindow()
{
    WinApp* app = WinApp::Current();
    return app ? app->GetMainWnd() : nullptr;
}

std::unique_ptr<ImageOpeningWaitBox> MakeProgressBox()
{
    if (const auto& make = InstalledInteraction().makeProgressBox)
        return make();
    return std::make_unique<ProgressDialogWaitBox>(MainWindow());
}

void ShowMessage(const CString& text, unsigned type)
{
    if (const auto& show = InstalledInteraction().showMessage)
        show(text, type);
    else
        PEMessageBox(text, type);
}

// The export library writes the clips of the diagram and 3D windows.
const bool installed = [] {
    CPeDiagramWindow::SetClipExport([](CPeDiagramWindow& window, const CString& path, const DpiSource& dpi) {
        ThermoDoc* document = window.GetDocument();
        // The exporter is a temporary that lives only for this call, so whatever it lends to the
        // window must be taken back before the export returns.
        return document && AviExporter(*document, dpi).ExportDiagram(window, path);
    });
    NorvalyImage3DWindow::SetClipExport(
        [](ThermoDoc& document, C3DNorvalyImageView& view, const CString& path) {
            // This callback brings no resolution, and Export3DView does not read the one given
            // here.
            return AviExporter(document, MakeStandardDpiSource()).Export3DView(view, path);
        });
    return true;
}();

} // namespace

AviExporter::AviExporter(ThermoDoc& document, const DpiSource& dpi) : m_document(document), m_dpi(dpi) {}

AviExporter::~AviExporter() = default;

void AviExporter::SetInteractionForTesting(Interaction interaction)
{
    InstalledInteraction() = std::move(interaction);
}

int AviExporter::ProposeFrameRate(double estimated, bool truncate)
{
    // std::round rounds halves away from zero.
    const double whole = truncate ? std::trunc(estimated) : std::round(estimated);
    // The negated test also sends NaN to the minimum, because comparisons with NaN are false. An
    // estimate of 12.5 becomes 13 rounded or 12 truncated, 0.4 becomes 1 and 250 becomes 100.
    if (!(whole >= kMinFrameRate))
        return kMinFrameRate;
    // The limit is tested before the cast, since converting a double too large for int is
    // undefined.
    return whole > kMaxFrameRate ? kMaxFrameRate : int(whole);
}

int AviExporter::AskFrameRate(bool truncate) const
{
    int rate = 0;
    const int proposal = ProposeFrameRate(m_document.GetImageSequence().EstimateFrameRate(), truncate);
    return GetFrameRateUI(rate, proposal) != 0 ? rate : 0;
}

bool AviExporter::ExportDiagram(CPeDiagramWindow& window, const CString& path)
{
    if (!window.GetDiagram())
        return false;
    const int rate = AskFrameRate(false);
    if (rate <= 0)
        return false;
    CDiagramColorer& colorer = window.GetColorer();
    colorer.SetTimeSource(&m_time);
    bool written = false;
    {
        // The inner block destroys the drawer before the clock is withdrawn and the window's own
        // diagram is refreshed.
        AviExporterDrawerDiagram drawer(window, m_dpi);
        written = WriteFrames(rate, drawer, path);
    }
    // The colorer belongs to the window and outlives this exporter, so it must not keep a pointer
    // to m_time.
    colorer.SetTimeSource(nullptr);
    // The window's diagram reads the values of the frame that is current again.
    if (CDiagramStyler* styler = window.GetStyler()) {
        styler->OnDataSourceChange(DiagramChangeValues, true);
        styler->Recover();
        styler->UpdateWindow(&window, 0);
    }
    return written;
}

bool AviExporter::Export3DView(C3DNorvalyImageView& view, const CString& path)
{
    const int rate = AskFrameRate(true);
    if (rate <= 0)
        return false;
    AviExporterDrawer3DView drawer(view);
    return WriteFrames(rate, drawer, path);
}

bool AviExporter::WriteFrames(double frameRate, AviExporterDrawer& drawer, const CString& path)
{
    const int remembered = m_document.GetCurrentFrame();
    // Held in an optional so that the wait cursor can end before the message boxes appear.
    std::optional<CWaitCursor> wait(std::in_place);
    QSize size;
    {
        // A trial picture of the current frame fixes the clip's size; a null picture has size 0 x
        // 0 and ends the export before a progress box or file is made.
        const QImage first = drawer.Render();
        size = first.size();
    }
    if (size.width() <= 0 || size.height() <= 0)
        return false;

    const std::unique_ptr<ImageOpeningWaitBox> progress = MakeProgressBox();
    int error = 0;
    bool cancelled = false;
    try {
        AVWriter writer(path, size.width(), size.height(), frameRate);
        if (QWidget* main = MainWindow())
            main->repaint();
        progress->BeginWait(TranslateText("S0005", "Exporting"));
        const int count = m_document.GetImageSequence().GetCount();
        // Measurements are recomputed at least at the document's update rate on the clip's clock;
        // a drawer that needs them for every frame gets them for every frame.
        const double interval = ThermoDoc::GetMeasurementUpdateRateMs() / 1000.0;
        const double step = 1.0 / frameRate;
        // Seconds for which the last measurement still counts. With an interval of 0.5 s at 8
        // frames per second the step is 0.125 s: frame 0 measures and leaves 0.375, frame 3 leaves
        // 0, and frame 4 measures again.
        double budget = 0.0;
        for (int index = 0; index < count && error == 0 && !cancelled; ++index) {
            // Clip time in milliseconds, set before the frame is selected and drawn; at 8 frames
            // per second index 5 gives 625.
            m_time.SetTime(std::int64_t(index * step * 1000.0));
            bool measure = true;
            if (budget > 0.0)
                measure = drawer.MeasureEveryFrame();
            if (measure)
                budget += interval;
            m_document.SelectFrameLive(index, measure ? 1 : 0);
            budget -= step;
            error = writer.WriteFrame(drawer.Render());
            // Cancel is noticed only after the frame is written, so that frame stays in the clip.
            // The 64-bit product cannot overflow on long sequences.
            if (!progress->UpdateWait(int(std::int64_t(index) * 100 / count)))
                cancelled = true;
        }
        // The file is closed after a cancel or a write error too, and the code from closing counts
        // only if no earlier error is held.
        const int closed = writer.Close();
        if (error == 0)
            error = closed;
    } catch (int code) {
        // An int thrown while the writer is created or used is reported like a returned error
        // code.
        error = code;
    }
    wait.reset();
    if (remembered >= 0)
        m_document.SelectFrame(remembered);
    progress->UpdateWait(100);

    // A cancel stays silent only if closing also succeeded; otherwise the error box below is
    // shown.
    if (cancelled && error == 0)
        return false;
    CString message;
    if (error == 0) {
        message.Format(TranslateText("TA001637", "Images were successfully exported to '%s'.").GetString(),
                       path.GetString());
        ShowMessage(message, PE_MB_ICONINFORMATION);
        return true;
    }
    message.Format(TranslateText("TA001701", "Saving video to '%s' ended with error %d.").GetString(),
                   path.GetString(), error);
    ShowMessage(message, PE_MB_ICONERROR);
    return false;
}

} // namespace tessaro
