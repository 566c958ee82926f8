/*
 * Arranges the parts of the printed page and paints or records them. Layout does the placing for
 * both passes: Measure runs it without a painter to get the extent, and Draw measures first, then
 * runs it again to paint. RenderToMetafile wraps Draw in a recording. The grids and diagrams come
 * from the registered sources, and NextDiagram picks the diagrams one index at a time.
 */
#include "document/ThermoDocPrintContent.h"

#include "analysis/AnaObject.h"
#include "analysis/AnalysisObjects.h"
#include "analysis/GdiStylerModeScope.h"
#include "analysis/GraphicRepository.h"
#include "app/ReportSettings.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocPrintSources.h"
#include "document/ThermoDrawer.h"

#include <QPainter>

#include <algorithm>
#include <utility>
#include <vector>

namespace tessaro {

namespace {

AnaObject* FindFirstOfFamily(ThermoDoc& document, int family)
{
    return document.GetAnalysisObjects().FindFirst(
        [family](const AnaObject* object) { return GetAnaObjectFamily(object) == family; });
}

} // namespace

QRect ThermoDocPrintContent::Measure()
{
    QRect rect;
    Layout(nullptr, true, rect);
    return rect;
}

void ThermoDocPrintContent::Draw(QPainter& painter)
{
    // Layout fills this rectangle with the background before placing anything, so the full extent
    // must be known beforehand.
    QRect rect = Measure();
    Layout(&painter, false, rect);
}

QPicture ThermoDocPrintContent::RenderToMetafile()
{
    const QRect measured = Measure();
    if (measured.isEmpty())
        return QPicture();
    const GdiStylerModeScope mode(GraphicRepository::ModePrint);
    QPicture picture;
    QPainter painter;
    if (!painter.begin(&picture))
        return QPicture();
    Draw(painter);
    painter.end();
    picture.setBoundingRect(measured);
    return picture;
}

void ThermoDocPrintContent::Layout(QPainter* painter, bool measureOnly, QRect& rect)
{
    // Painting steps below test this one pointer, so measuring and painting share the same
    // arithmetic and cannot drift apart.
    QPainter* target = measureOnly ? nullptr : painter;
    if (target)
        target->save();
    ReportSettings settings;
    settings.Load();
    const bool backgroundOn = settings.background != 0;
    // With the background switched off the page is white, and the grids receive null and use their
    // own colour.
    const QColor background = backgroundOn ? QColor::fromRgb(settings.GetBackgroundRgb()) : QColor(Qt::white);
    if (target)
        target->fillRect(rect, background);
    const int gap = GetGap();

    // The picture with its scale at the top left.
    ThermoDrawerStandard drawer(m_document, m_dpi, ThermoDrawerStandard::LayoutStandardZoom, background);
    QRect picture;
    drawer.Draw(picture, target, true);
    // Up to here the rectangle was input for the fill; now it is rebuilt from the placed parts,
    // starting with the picture.
    rect = picture;

    // The right column: the image information, then the object list.
    const int columnLeft = picture.right() + 1 + gap;
    int columnTop = 0;
    int columnBottom = 0;
    ThermoDocPrintSources* sources = ThermoDocPrintSources::GetInstance();
    const auto placeGrid = [&](const ThermoDocPrintSources::GridPicture& grid) {
        const QRect area(columnLeft, columnTop, grid.picture.width(), grid.picture.height());
        if (target) {
            target->fillRect(area, grid.background);
            target->drawImage(area.topLeft(), grid.picture);
        }
        // The whole grid stays inside the content, also when it is taller than the picture.
        rect |= area;
        // The column moves down only when a grid is placed, so without the information grid the
        // object list starts at the top.
        columnBottom = area.bottom() + 1;
        columnTop = columnBottom + gap;
    };
    ThermoDocPrintSources::GridPicture grid;
    if (sources &&
        sources->ExportImageInformation(m_document, m_dpi, backgroundOn ? &background : nullptr, grid) &&
        !grid.picture.isNull())
        placeGrid(grid);
    // Cleared so that nothing of the first grid can pass for the result of the second export.
    grid = {};
    if (sources && FindFirstOfFamily(m_document, AnaFamilySpot) &&
        sources->ExportObjectList(m_document, m_dpi, backgroundOn ? &background : nullptr, grid) &&
        !grid.picture.isNull())
        placeGrid(grid);

    // The diagrams below the picture, one under the other.
    QRect diagramRect(0, picture.bottom() + 1 + gap, m_dpi.Scale(DiagramWidth96),
                      m_dpi.Scale(DiagramHeight96));
    // A column reaching below the picture would stand beside the diagrams. Giving them the
    // picture's width keeps them left of it, and the height follows the ratio: 316 wide gives 316
    // * 180 / 474 = 120 high.
    if (picture.height() < columnBottom && picture.width() > 0)
        diagramRect.setSize(QSize(picture.width(), picture.width() * DiagramHeight96 / DiagramWidth96));
    std::unique_ptr<ThermoDocPrintDiagram> diagram;
    AnaObject* object = nullptr;
    for (int index = 0; NextDiagram(index, diagram, object); ++index) {
        // A kind that exists but could not be made comes back as null with a true result; it takes
        // no space and the next index is tried.
        if (!diagram)
            continue;
        if (target)
            diagram->Paint(*target, diagramRect, backgroundOn, background);
        diagram.reset();
        rect |= diagramRect;
        diagramRect.translate(0, diagramRect.height() + gap);
    }
    if (target)
        target->restore();
}

bool ThermoDocPrintContent::NextDiagram(int index, std::unique_ptr<ThermoDocPrintDiagram>& diagram,
                                        AnaObject*& object)
{
    diagram.reset();
    object = nullptr;
    ThermoDocPrintSources* sources = ThermoDocPrintSources::GetInstance();
    if (!sources || index < 0)
        return false;
    // The index counts the diagrams the document can offer, not fixed kinds: without a line, the
    // histogram of the first area has index 0.
    std::vector<std::pair<int, AnaObject*>> available;
    if (AnaObject* line = FindFirstOfFamily(m_document, AnaFamilyLine))
        available.emplace_back(ThermoDocPrintSources::DiagramProfile, line);
    if (AnaObject* area = FindFirstOfFamily(m_document, AnaFamilyArea))
        available.emplace_back(ThermoDocPrintSources::DiagramHistogram, area);
    if (size_t(index) >= available.size())
        return false;
    object = available[size_t(index)].second;
    diagram = sources->CreateDiagram(available[size_t(index)].first, *object, m_document, m_dpi);
    return true;
}

} // namespace tessaro
