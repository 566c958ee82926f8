/*
 * Answers picture, field and table requests for a run of neighbouring images in the open
 * document's sequence. A picture request passes through Render, which checks the image number,
 * makes that image current, reads the report settings, scales the size and then picks a drawing
 * routine by clipart name. That routine writes encoded bytes into the caller's stream, or for a
 * probe only tells whether there is something to draw. The document's current image is shared
 * state: selecting must come before drawing, and it can run events that close the document, so the
 * document is fetched anew through Document() instead of being kept.
 */
#include "reports/CCalvetroReportFrameData.h"

#include "analysis/AnaObject.h"
#include "analysis/AnalysisObjects.h"
#include "app/CMainFrame.h"
#include "app/MainFrameDocking.h"
#include "app/ReportSettings.h"
#include "app/SharedHelpers.h"
#include "diagrams/CPeDiagram.h"
#include "diagrams/CPeDiagramEnvelope.h"
#include "diagrams/CPeDiagramFactory.h"
#include "diagrams/CPeDiagramHistogram.h"
#include "diagrams/CPeDiagramProfile.h"
#include "diagrams/CPeDiagramWindow.h"
#include "diagrams/CPeTrendWndBoxLine.h"
#include "diagrams/CPeTrendWndMinMax.h"
#include "diagrams/CPeTrendWndMixed.h"
#include "diagrams/CPeTrendWndPoints.h"
#include "diagrams/DiagramExporter.h"
#include "diagrams/PrintPageSources.h"
#include "document/ImageSequence.h"
#include "document/PreviewPictureWindow.h"
#include "document/ThermoDoc.h"
#include "panes/CAnaSpotsView.h"
#include "panes/CAnalysisView.h"
#include "panes/CameraInfoWindow.h"
#include "panes/ToolsPanel.h"
#include "platform/dravune/CDiagramStyler.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/ostrel/CEntryGridExporter.h"
#include "platform/ostrel/ExportFormat.h"
#include "platform/quillet/CReportError.h"
#include "platform/quillet/CReportFrameDataImageParams.h"
#include "reports/CDrawingExporter.h"
#include "reports/DocumentFieldScheme.h"
#include "reports/ImageExporter.h"
#include "reports/ReportCliparts.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QIODevice>
#include <QPainter>

#include <algorithm>
#include <typeinfo>

namespace tessaro {

namespace {

// Upper bound for one run of the default pump; processEvents returns sooner once no event is left.
constexpr int kPumpMilliseconds = 50;
// The object kind of rectangle areas (the envelope profile's objects).
constexpr int kRectangleAreaKind = 8;

// One pump shared by all frame data objects. It is built on first use and handed out by reference,
// so SetMessagePump writes straight into it.
CCalvetroReportFrameData::MessagePump& Pump()
{
    static CCalvetroReportFrameData::MessagePump pump;
    return pump;
}

void PumpWaitingMessages()
{
    // An empty std::function tests false here; calling it would throw std::bad_function_call.
    if (Pump())
        Pump()();
    else
        QCoreApplication::processEvents(QEventLoop::AllEvents, kPumpMilliseconds);
}

// No bytes count as a failure, so an encoder that produced nothing is not reported as a written
// picture. A short write fails too, though the bytes already accepted stay in the stream.
bool WriteAll(QIODevice& stream, const QByteArray& bytes)
{
    return !bytes.isEmpty() && stream.write(bytes) == bytes.size();
}

// A picture already made, drawn scaled into the exporter's rectangle.
class PictureDrawing : public IDrawing
{
public:
    explicit PictureDrawing(QImage picture) : m_picture(std::move(picture)) {}
    QSize GetDrawingSize() const override { return m_picture.size(); }
    void Draw(QPainter& painter, const QRect& rect) const override { painter.drawImage(rect, m_picture); }

private:
    QImage m_picture;
};

// The trend window class of a trend clipart, by its exact run-time class; null for another name.
const std::type_info* GetTrendWindowType(const CString& name)
{
    if (name == ReportClipart::MixedTrend)
        return &typeid(CPeTrendWndMixed);
    if (name == ReportClipart::PointTrend)
        return &typeid(CPeTrendWndPoints);
    if (name == ReportClipart::AreaTrend)
        return &typeid(CPeTrendWndMinMax);
    if (name == ReportClipart::BoxlineTrend)
        return &typeid(CPeTrendWndBoxLine);
    return nullptr;
}

// The open diagram windows of exactly that class, in the factory's order (a derived class does
// not count: a point trend window is no mixed trend window).
std::vector<CPeDiagramWindow*> TrendWindowsOf(const std::type_info& type)
{
    std::vector<CPeDiagramWindow*> windows;
    // The null test has to come before typeid: applied to a dereferenced null pointer it throws
    // std::bad_typeid.
    if (CPeDiagramFactory* factory = CPeDiagramFactory::Instance())
        for (CPeDiagramWindow* window : factory->GetWindows())
            if (window && typeid(*window) == type)
                windows.push_back(window);
    return windows;
}

// A 1 x 1 light-grey picture where a window to draw is missing.
bool WritePlaceholderPixel(QIODevice& stream)
{
    // Always PNG, whatever format the settings name. The three channels are equal (0xD3 = 211),
    // which gives the grey, and RGB888 stores no alpha.
    QImage pixel(1, 1, QImage::Format_RGB888);
    pixel.setPixel(0, 0, 0xFFD3D3D3);
    return WriteAll(stream, EncodeRasterPicture(pixel, ExportFormatPng));
}

// The image information is brought up to date before its grid is handed out; the spots grid is
// taken as it stands. Null means the pane was not found, which RenderTable turns into false.
const CEntryGrid* FindTableGrid(bool imageInfo, CMainFrame* frame)
{
    if (imageInfo) {
        CameraInfoWindow* information = PrintPageSources::FindImageInformation(frame);
        return information ? &information->UpdateNow() : nullptr;
    }
    const CAnalysisView* objects = PrintPageSources::FindAnalysisObjects(frame);
    return objects ? objects->GetSpotsView() : nullptr;
}

} // namespace

void CCalvetroReportFrameData::SetMessagePump(MessagePump pump)
{
    Pump() = std::move(pump);
}

// The range is stored unchecked. Render and GetNotationsTable compare it with the sequence length
// at each request, so a range reaching past the end is cut off there.
CCalvetroReportFrameData::CCalvetroReportFrameData(DpiSource resolution, ThermoDoc& document, int firstFrame,
                                                   int frameCount)
    : m_resolution(resolution), m_document(&document), m_firstFrame(firstFrame), m_frameCount(frameCount),
      m_colorer(resolution)
{}

CCalvetroReportFrameData::~CCalvetroReportFrameData() = default;

// The reference holds good only until events run again, since they may close the document. Call
// this again after pumping rather than keeping the result.
ThermoDoc& CCalvetroReportFrameData::Document() const
{
    if (!m_document)
        throw CReportError(CReportError::Aborted, "The document of the report was closed.");
    return *m_document;
}

QSize CCalvetroReportFrameData::ScaleToResolution(QSize requested, DpiSource target, DpiSource screen)
{
    // Multiplying before dividing keeps the precision: 400 x 300 from 96 to 300 dpi gives 1250 x
    // 937 (937.5 truncated), while 300 / 96 = 3 taken first would give 1200 x 900. The screen's
    // dpi must not be zero.
    return {requested.width() * target.dpi / screen.dpi, requested.height() * target.dpi / screen.dpi};
}

int CCalvetroReportFrameData::GetSequenceLength() const
{
    return Document().GetImageSequence().GetCount();
}

int CCalvetroReportFrameData::GetCurrentFrame() const
{
    return Document().GetCurrentFrame();
}

// Two failures are told apart: an index the document refuses returns false before the pump is run,
// a document closed by the pumped events throws from the second Document() call.
bool CCalvetroReportFrameData::SelectFrame(int index)
{
    if (!Document().SelectFrame(index))
        return false;
    PumpWaitingMessages();
    Document(); // the events may have closed it
    return true;
}

void CCalvetroReportFrameData::CompileFrame(int framePosition, CReportFieldValueCollection& values)
{
    DocumentFieldScheme::Instance().CompileFrame(framePosition, Document(), values);
}

// The position counts from the start of the report frame, not of the sequence: GetNotationsTable
// passes 0 for the image m_firstFrame.
void CCalvetroReportFrameData::CompileNotationsTable(int framePosition, CNotationsTableData& table)
{
    DocumentFieldScheme::Instance().CompileNotationsTable(framePosition, Document(), table);
}

bool CCalvetroReportFrameData::RenderClipart(const CReportFrameDataImageParams& params, bool probe,
                                             QIODevice* stream)
{
    return Render(ClipartRequest::FromParams(params), probe, stream);
}

bool CCalvetroReportFrameData::Render(const ClipartRequest& request, bool probe, QIODevice* stream)
{
    // Checked before anything else, so a missing stream throws even for an image out of range.
    // From here on a request that is no probe may dereference the stream.
    if (!probe && !stream)
        throw CReportError(CReportError::InvalidArg, "No stream was given for the picture.");
    if (request.imageIndex < 0 || request.imageIndex >= m_frameCount)
        return false;
    // With m_firstFrame 10 and m_frameCount 4, imageIndex 3 means image 13, and the sequence must
    // hold at least 14 images.
    const int frame = m_firstFrame + request.imageIndex;
    if (frame >= GetSequenceLength())
        return false;
    // An image that is already current is not selected again, which also saves the pump. Probes
    // come through here as well, so merely asking for a picture can change the current image.
    if (frame != GetCurrentFrame() && !SelectFrame(frame))
        return false;

    // Loaded for each request, so a changed format applies from the next picture on.
    ReportSettings settings;
    settings.Load();
    const QSize size = ScaleToResolution({request.width, request.height}, m_resolution, DpiSource());
    const CString& name = request.name;
    if (name == ReportClipart::Infrared)
        return RenderInfrared(request, probe, stream, size, settings.format);
    if (name == ReportClipart::Visual)
        return RenderVisual(request, probe, stream, size, settings.format);
    // A probe answers true without looking for the window. The short circuit also keeps a null
    // stream from being dereferenced.
    if (name == ReportClipart::ImageInfo)
        return probe || RenderTable(true, *stream, settings.format);
    // The probe looks for a spot object in the document, while the drawing needs the pane's grid;
    // without the pane it answers false.
    if (name == ReportClipart::ImagePoints) {
        if (probe)
            return Document().GetAnalysisObjects().FindFirst(
                       [](const AnaObject* object) { return IsSpotObject(object); }) != nullptr;
        return RenderTable(false, *stream, settings.format);
    }
    if (name == ReportClipart::Profile || name == ReportClipart::Histogram ||
        name == ReportClipart::EnvelopeProfile)
        return RenderObjectDiagram(request, probe, stream, size, settings.format);
    // Names not matched above end here too; RenderTrend answers false for those that are no trend.
    return RenderTrend(request, probe, stream, size, settings.format);
}

bool CCalvetroReportFrameData::RenderInfrared(const ClipartRequest& request, bool probe, QIODevice* stream,
                                              QSize size, int format)
{
    if (probe)
        return true;
    ImageExporter exporter(m_resolution, m_resolution, Document(), true);
    // The scale is drawn unless the option bit is set.
    const bool includeScale = (request.options & ReportClipart::OptionNoScale) == 0;
    return exporter.ExportToStream(*stream, unsigned(format), m_resolution, size, includeScale);
}

bool CCalvetroReportFrameData::RenderObjectDiagram(const ClipartRequest& request, bool probe,
                                                   QIODevice* stream, QSize size, int format)
{
    const CString& name = request.name;
    std::vector<AnaObject*> objects;
    Document().GetAnalysisObjects().Query(objects, [&name](const AnaObject* object) {
        if (name == ReportClipart::Profile)
            return IsLineObject(object);
        if (name == ReportClipart::Histogram)
            return IsAreaObject(object);
        return object->GetKind() == kRectangleAreaKind;
    });
    // subIndex counts the matching objects by their index, not by their place in the document: for
    // indexes 3, 1, 2 the subIndex 0 picks the object with index 1. Equal indexes keep the order
    // Query gave.
    std::stable_sort(objects.begin(), objects.end(),
                     [](const AnaObject* a, const AnaObject* b) { return a->GetIndex() < b->GetIndex(); });
    const bool exists = request.subIndex >= 0 && request.subIndex < int(objects.size());
    if (probe)
        return exists;
    // A missing object is no failure when drawing: the diagram stays unbound and is exported
    // without an object.
    AnaObject* object = exists ? objects[std::size_t(request.subIndex)] : nullptr;
    std::unique_ptr<CPeDiagram> diagram;
    if (name == ReportClipart::Profile)
        diagram = std::make_unique<CPeDiagramProfile>(&m_colorer);
    else if (name == ReportClipart::Histogram)
        diagram = std::make_unique<CPeDiagramHistogram>(&m_colorer);
    else
        diagram = std::make_unique<CPeDiagramEnvelope>(&m_colorer);
    if (object)
        diagram->BindObject(object, {});
    DiagramExporter exporter(object, *diagram, m_resolution, size.width(), size.height());
    return exporter.ExportToStream(format, *stream);
}

bool CCalvetroReportFrameData::RenderVisual(const ClipartRequest& request, bool probe, QIODevice* stream,
                                            QSize size, int format)
{
    // Every preview-picture window, the visual images first.
    const std::vector<PreviewPictureWindow*> windows = FindPreviewPictureWindows(0);
    // The cast folds the lower bound into one test: -1 becomes 4294967295, which is beyond the
    // number of windows.
    const bool exists = unsigned(request.subIndex) < windows.size();
    if (probe)
        return exists;
    if (!exists)
        return WritePlaceholderPixel(*stream);
    ReportSettings settings;
    settings.Load();
    const QRgb background = settings.background ? settings.GetBackgroundRgb() : qRgb(255, 255, 255);
    const CDrawingExporter exporter(*windows[std::size_t(request.subIndex)], size, background);
    return WriteAll(*stream, exporter.SaveBitmap(unsigned(format)));
}

// The requested width and height are not passed in; the picture is made at the report's resolution
// in the size the grid exporter gives it.
bool CCalvetroReportFrameData::RenderTable(bool imageInfo, QIODevice& stream, int format)
{
    PESilent(1, 1);
    const PESilentOff silentOff;
    CMainFrame* frame = PrintPageSources::FindMainFrame(Document());
    const CEntryGrid* grid = FindTableGrid(imageInfo, frame);
    if (!grid)
        return false;
    CEntryGridExporter exporter(m_resolution.dpi, *grid);
    if (imageInfo)
        exporter.SetStyle(false, true, false, false);
    const QImage picture = exporter.CreatePicture();
    if (picture.isNull())
        return false;
    // Wrapped as a drawing so that the finished table picture passes through the same encoder as
    // the preview pictures and follows the format setting.
    const PictureDrawing drawing(picture);
    const CDrawingExporter pictureExporter(drawing, QSize(0, 0), qRgb(255, 255, 255));
    return WriteAll(stream, pictureExporter.SaveBitmap(unsigned(format)));
}

bool CCalvetroReportFrameData::RenderTrend(const ClipartRequest& request, bool probe, QIODevice* stream,
                                           QSize size, int format)
{
    const std::type_info* type = GetTrendWindowType(request.name);
    if (!type)
        return false;
    const std::vector<CPeDiagramWindow*> windows = TrendWindowsOf(*type);
    const bool exists = request.subIndex >= 0 && request.subIndex < int(windows.size());
    if (probe)
        return exists;
    // A window that is missing or holds no diagram falls through to the empty diagram below, so a
    // known trend name still yields a picture.
    if (exists && windows[std::size_t(request.subIndex)]->GetDiagram()) {
        CPeDiagramWindow* window = windows[std::size_t(request.subIndex)];
        DiagramExporter exporter(nullptr, *window->GetDiagram(), m_resolution, size.width(), size.height());
        // The result is kept so that Recover runs after a failed export as well as after a good
        // one.
        const bool written = exporter.ExportToStream(format, *stream);
        if (CDiagramStyler* styler = window->GetStyler())
            styler->Recover();
        return written;
    }
    CPeDiagram empty(&m_colorer);
    DiagramExporter exporter(nullptr, empty, m_resolution, size.width(), size.height());
    return exporter.ExportToStream(format, *stream);
}

void CCalvetroReportFrameData::GetFieldValues(CReportFieldValueCollection& values)
{
    DocumentFieldScheme::Instance().CompileReportFrame(Document(), m_firstFrame, m_frameCount, values);
}

// The image current at the start is compiled first, then the others in ascending order. With
// m_firstFrame 4, m_frameCount 4 and image 6 current, the positions compiled are 2, 0, 1, 3.
void CCalvetroReportFrameData::GetNotationsTable(CNotationsTableData& table)
{
    // Remembered before the loop, because the selections below move the document's current image
    // and the loop must still know which one is done.
    const int current = GetCurrentFrame();
    if (current >= m_firstFrame && current < m_firstFrame + m_frameCount)
        CompileNotationsTable(current - m_firstFrame, table);
    for (int i = 0; i < m_frameCount; ++i) {
        const int frame = m_firstFrame + i;
        if (frame >= GetSequenceLength())
            break;
        if (frame == current)
            continue;
        // Selects on the document directly, so this class's pump does not run between images. A
        // refused selection ends the loop and leaves the table with what was compiled so far.
        if (frame != GetCurrentFrame() && !Document().SelectFrame(frame))
            break;
        CompileNotationsTable(i, table);
    }
}

ClipartRequest ClipartRequest::FromParams(const CReportFrameDataImageParams& params)
{
    const CReportClipartTraits& traits = *params.GetTraits();
    // An option counts only when both words carry its bit: 6 and 3 leave 2. The traits pointer is
    // dereferenced above and must not be null.
    return {traits.GetName(),  traits.GetImageIndex(), params.GetSubIndex(),
            params.GetWidth(), params.GetHeight(),     traits.GetOptionsA() & traits.GetOptionsB()};
}

} // namespace tessaro
