#include "platform/dravune/CDiagram.h"

#include "platform/dravune/CDiagramColorer.h"
#include "platform/dravune/ChartTicks.h"
#include "platform/dravune/DiagramPlotters.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessaro {

namespace {

// A source that never ends its iteration is read up to this many points.
constexpr std::size_t MaxPointsPerSource = 50'000'000;

struct Range
{
    double minimum = std::numeric_limits<double>::infinity();
    double maximum = -std::numeric_limits<double>::infinity();
    bool IsSet() const { return minimum <= maximum; }
    void Add(double value)
    {
        if (!std::isfinite(value))
            return;
        minimum = std::min(minimum, value);
        maximum = std::max(maximum, value);
    }
};

// A usable range from the given ends: ordered, finite, not empty.
void MakeUsable(double& minimum, double& maximum)
{
    if (!std::isfinite(minimum) || !std::isfinite(maximum)) {
        minimum = 0.0;
        maximum = 1.0;
        return;
    }
    if (minimum > maximum)
        std::swap(minimum, maximum);
    if (minimum == maximum) {
        const double half = minimum == 0.0 ? 0.5 : std::fabs(minimum) * 0.05;
        minimum -= half;
        maximum += half;
    }
}

} // namespace

CDiagram::CDiagram(IDiagramColorer* colorer) : m_colorer(colorer) {}

CDiagram::~CDiagram() = default;

void CDiagram::SetDataSourceList(IDiagramDataSourceList* list)
{
    m_list = list;
    m_curves.clear();
    m_stale = true;
}

void CDiagram::SetAxes(const DiagramAxisSettings& x, const DiagramAxisSettings& y)
{
    m_xSettings = x;
    m_ySettings = y;
    m_zoomX = m_zoomY = false;
    m_stale = true;
}

void CDiagram::SetField(const QRect& rect)
{
    if (rect != m_rect) {
        m_rect = rect;
        m_stale = true;
    }
}

void CDiagram::AddCursor(IDiagramCursor* cursor)
{
    if (!cursor)
        return;
    for (const auto& held : m_cursors) {
        if (held.Get() == cursor)
            return;
    }
    m_cursors.emplace_back(cursor);
    if (!m_stale)
        cursor->SetInfo(m_plotRect, &m_xAxis);
    else
        cursor->SetInfo(QRect(), nullptr);
}

void CDiagram::RemoveCursor(IDiagramCursor* cursor)
{
    std::erase_if(m_cursors,
                  [cursor](const CRefcountPtr<IDiagramCursor>& held) { return held.Get() == cursor; });
}

void CDiagram::ClearCursors()
{
    m_cursors.clear();
}

void CDiagram::SetGridStyle(int style)
{
    if (style >= 0 && style < DiagramGridStyleCount)
        m_gridStyle = style;
}

void CDiagram::OnDataSourceChange(int code)
{
    if (code == DiagramChangeNone)
        return;
    m_stale = true;
    if (code == DiagramChangeRemoval)
        m_curves.clear(); // the removed source may be deleted before the next update
}

std::vector<IDiagramCursor*> CDiagram::GetCursors() const
{
    std::vector<IDiagramCursor*> cursors;
    for (const auto& held : m_cursors)
        cursors.push_back(held.Get());
    return cursors;
}

IDiagramCursor* CDiagram::GetCursor(int index) const
{
    return index >= 0 && index < int(m_cursors.size()) ? m_cursors[std::size_t(index)].Get() : nullptr;
}

void CDiagram::UpdateLazyDataNow()
{
    ReadCurves();
    LayoutAxes();
    GiveCursorsInfo();
    m_stale = false;
}

void CDiagram::ReadCurves()
{
    m_curves.clear();
    if (!m_list)
        return;
    const auto* sides = dynamic_cast<const IDiagramDataSourceListLR*>(m_list);
    for (IDiagramDataSource* source : m_list->GetSourcesList()) {
        if (!source || !m_list->IsSourceVisible(source))
            continue;
        Curve curve;
        curve.source = source;
        curve.side = sides ? sides->GetValueAxisSide(source) : 0;
        const double offset = m_list->GetValueOffset(source);
        DiagramPointHandle handle = source->BeginPoints();
        while (handle != 0 && curve.points.size() < MaxPointsPerSource) {
            ChartPoint point;
            source->NextPoint(&handle, &point.x, &point.y, &point.y2);
            point.y = m_list->MapValue(point.y) + offset;
            point.y2 = m_list->MapValue(point.y2) + offset;
            curve.points.push_back(point);
        }
        m_curves.push_back(std::move(curve));
    }
}

void CDiagram::LayoutAxes()
{
    IDiagramDataSource* main = m_list ? m_list->GetMainSource() : nullptr;
    if (!main && !m_curves.empty())
        main = m_curves.front().source;

    auto rangeOf = [&](bool valueAxis) {
        Range wanted;
        Range data;
        for (const Curve& curve : m_curves) {
            if (curve.source->ExtraFlag())
                continue;
            double minimum = 0.0, maximum = 0.0;
            if (curve.source->GetAxisRange(minimum, maximum, valueAxis)) {
                wanted.Add(minimum);
                wanted.Add(maximum);
            }
            for (const ChartPoint& point : curve.points) {
                if (valueAxis) {
                    data.Add(point.y);
                    data.Add(point.y2);
                } else {
                    data.Add(point.x);
                }
            }
        }
        return wanted.IsSet() ? wanted : data;
    };

    // Titles and flags from the main source.
    int xFlags = 0, yFlags = 0;
    CString xUnit, xName, yUnit, yName;
    if (main) {
        main->GetAxisText(false, xFlags, xUnit, xName);
        main->GetAxisText(true, yFlags, yUnit, yName);
    }
    m_xAxis.SetTitle(xName, xUnit, xFlags);
    m_yAxis.SetTitle(yName, yUnit, yFlags);

    auto decide = [&](bool valueAxis, const DiagramAxisSettings& settings, bool zoomed, double zoomMin,
                      double zoomMax, double& minimum, double& maximum) {
        if (zoomed) {
            minimum = zoomMin;
            maximum = zoomMax;
        } else if (!settings.automatic) {
            minimum = settings.minimum;
            maximum = settings.maximum;
        } else {
            const Range range = rangeOf(valueAxis);
            minimum = range.IsSet() ? range.minimum : 0.0;
            maximum = range.IsSet() ? range.maximum : 1.0;
            MakeUsable(minimum, maximum);
            const bool exact = main ? main->AxisFlagC(valueAxis) : false;
            const bool time = ((valueAxis ? yFlags : xFlags) & DiagramAxisTime) != 0;
            if (!exact && !time)
                WidenToNiceTicks(minimum, maximum, 6);
            return;
        }
        MakeUsable(minimum, maximum);
    };
    double xMin = 0, xMax = 1, yMin = 0, yMax = 1;
    decide(false, m_xSettings, m_zoomX, m_zoomXMin, m_zoomXMax, xMin, xMax);
    decide(true, m_ySettings, m_zoomY, m_zoomYMin, m_zoomYMax, yMin, yMax);
    m_xAxis.SetRange(xMin, xMax);
    m_yAxis.SetRange(yMin, yMax);

    // Margins from the fonts and the tick labels.
    const QFontMetrics metrics(m_colorer ? m_colorer->GetFont() : QFont());
    const int gap = m_colorer ? m_colorer->Scale(4) : 4;
    const int tick = m_colorer ? m_colorer->Scale(3) : 3;
    const int lineHeight = metrics.height();
    const bool showX = !main || main->AxisFlagA(false);
    const bool showY = !main || main->AxisFlagA(true);
    int extraLeft = 0, extraRight = 0;
    for (const Curve& curve : m_curves) {
        const auto [left, right] = curve.source->GetExtraPair();
        extraLeft = std::max(extraLeft, left);
        extraRight = std::max(extraRight, right);
    }

    const int top = m_rect.top() + lineHeight + gap; // room for cursor labels
    int bottom = m_rect.bottom() - gap;
    if (showX) {
        bottom -= lineHeight + tick + gap;
        if (!m_xAxis.GetTitle().IsEmpty())
            bottom -= lineHeight;
    }
    const int plotHeight = std::max(1, bottom - top);
    m_yAxis.SetPixelSpan(bottom, top);
    m_yAxis.MakeTicks(std::max(2, plotHeight / std::max(1, lineHeight * 2)));
    int labelWidth = 0;
    for (const DiagramTick& each : m_yAxis.GetTicks())
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(each.label.toQString()));
    int left = m_rect.left() + gap;
    if (showY) {
        left += labelWidth + tick + gap;
        if (!m_yAxis.GetTitle().IsEmpty())
            left += lineHeight + gap;
    }
    left += extraLeft;
    const int right = m_rect.right() -
                      std::max(gap * 3, metrics.horizontalAdvance(QStringLiteral("00000")) / 2) - extraRight;
    m_plotRect = QRect(QPoint(left, top), QPoint(std::max(left + 1, right), std::max(top + 1, bottom)));
    m_xAxis.SetPixelSpan(m_plotRect.left(), m_plotRect.right());
    m_yAxis.SetPixelSpan(m_plotRect.bottom(), m_plotRect.top());

    // Horizontal ticks: as many as their labels leave room for.
    int xLabel = metrics.horizontalAdvance(QStringLiteral("00000"));
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int count = std::max(2, m_plotRect.width() / std::max(1, xLabel + 2 * gap));
        m_xAxis.MakeTicks(count);
        int widest = 0;
        for (const DiagramTick& each : m_xAxis.GetTicks())
            widest = std::max(widest, metrics.horizontalAdvance(each.label.toQString()));
        if (widest <= xLabel)
            break;
        xLabel = widest;
    }

    // Snap positions: the x values of the main curve.
    std::vector<double> snaps;
    for (const Curve& curve : m_curves) {
        if (curve.source == main) {
            snaps.reserve(curve.points.size());
            for (const ChartPoint& point : curve.points)
                snaps.push_back(point.x);
        }
    }
    m_xAxis.SetSnapValues(std::move(snaps));
}

void CDiagram::GiveCursorsInfo()
{
    for (const auto& cursor : m_cursors)
        cursor->SetInfo(m_plotRect, &m_xAxis);
}

QRect CDiagram::GetPlotRect()
{
    if (m_stale)
        UpdateLazyDataNow();
    return m_plotRect;
}

bool CDiagram::IsInField(const QPoint& point)
{
    return GetPlotRect().contains(point);
}

const IAxis& CDiagram::GetXAxis()
{
    if (m_stale)
        UpdateLazyDataNow();
    return m_xAxis;
}

const IAxis& CDiagram::GetYAxis()
{
    if (m_stale)
        UpdateLazyDataNow();
    return m_yAxis;
}

double CDiagram::GetXValueAt(int pixelX)
{
    return GetXAxis().PixelToValue(pixelX);
}

const std::vector<ChartPoint>* CDiagram::GetPoints(const IDiagramDataSource* source)
{
    if (m_stale)
        UpdateLazyDataNow();
    for (const Curve& curve : m_curves) {
        if (curve.source == source)
            return &curve.points;
    }
    return nullptr;
}

IDiagramCursor* CDiagram::GetCursorAtPoint(const QPoint& point, QCursor* shape)
{
    if (m_stale)
        UpdateLazyDataNow();
    for (auto it = m_cursors.rbegin(); it != m_cursors.rend(); ++it) {
        if ((*it)->HitTest(point, shape))
            return it->Get();
    }
    return nullptr;
}

std::vector<std::pair<QRect, IDiagramDataSource*>> CDiagram::LegendEntries()
{
    std::vector<std::pair<QRect, IDiagramDataSource*>> entries;
    const QFontMetrics metrics(m_colorer ? m_colorer->GetFont() : QFont());
    const int gap = m_colorer ? m_colorer->Scale(4) : 4;
    const int sample = m_colorer ? m_colorer->Scale(18) : 18;
    int y = m_plotRect.top() + gap;
    for (const Curve& curve : m_curves) {
        const CString text = curve.source->GetExtraText();
        if (text.IsEmpty())
            continue;
        const int width = sample + gap + metrics.horizontalAdvance(text.toQString()) + 2 * gap;
        const QRect entry(m_plotRect.right() - gap - width, y, width, metrics.height());
        if (entry.bottom() > m_plotRect.bottom())
            break;
        entries.emplace_back(entry, curve.source);
        y += metrics.height();
    }
    return entries;
}

DiagramHit CDiagram::HitTest(const QPoint& point)
{
    DiagramHit hit;
    if (m_stale)
        UpdateLazyDataNow();
    if (!m_rect.contains(point))
        return hit;
    if (IDiagramCursor* cursor = GetCursorAtPoint(point, nullptr)) {
        hit.kind = DiagramHit::Cursor;
        hit.cursor = cursor;
        return hit;
    }
    for (const auto& [rect, source] : LegendEntries()) {
        if (rect.contains(point)) {
            hit.kind = DiagramHit::Legend;
            hit.source = source;
            return hit;
        }
    }
    if (m_plotRect.contains(point)) {
        hit.kind = DiagramHit::Field;
        const double tolerance = m_colorer ? m_colorer->ScaleF(4.0) : 4.0;
        double best = tolerance;
        const DiagramPlotContext context{m_xAxis, m_yAxis, QRectF(m_plotRect), *m_colorer};
        // The curve drawn last lies on top.
        for (auto it = m_curves.rbegin(); it != m_curves.rend(); ++it) {
            CPlotter* plotter = it->source->GetPlotter();
            if (!plotter)
                continue;
            const double distance = plotter->DistanceTo(QPointF(point), context, it->points);
            if (distance <= best && (hit.kind != DiagramHit::Curve || distance < best)) {
                best = distance;
                hit.kind = DiagramHit::Curve;
                hit.source = it->source;
                if (distance == 0.0)
                    break;
            }
        }
        return hit;
    }
    if (point.x() < m_plotRect.left() && point.y() >= m_plotRect.top() && point.y() <= m_plotRect.bottom())
        hit.kind = DiagramHit::YAxis;
    else if (point.y() > m_plotRect.bottom() && point.x() >= m_plotRect.left() - 1)
        hit.kind = DiagramHit::XAxis;
    return hit;
}

void CDiagram::ZoomX(double minimum, double maximum)
{
    if (!std::isfinite(minimum) || !std::isfinite(maximum) || minimum == maximum)
        return;
    m_zoomX = true;
    m_zoomXMin = std::min(minimum, maximum);
    m_zoomXMax = std::max(minimum, maximum);
    m_stale = true;
}

void CDiagram::ZoomToRect(const QRect& pixels)
{
    if (m_stale)
        UpdateLazyDataNow();
    const QRect area = pixels.normalized();
    if (area.width() < 2 || area.height() < 2)
        return;
    const double x0 = m_xAxis.PixelToValue(area.left()), x1 = m_xAxis.PixelToValue(area.right());
    const double y0 = m_yAxis.PixelToValue(area.bottom()), y1 = m_yAxis.PixelToValue(area.top());
    ZoomX(x0, x1);
    if (std::isfinite(y0) && std::isfinite(y1) && y0 != y1) {
        m_zoomY = true;
        m_zoomYMin = std::min(y0, y1);
        m_zoomYMax = std::max(y0, y1);
    }
    m_stale = true;
}

void CDiagram::ResetZoom()
{
    if (m_zoomX || m_zoomY) {
        m_zoomX = m_zoomY = false;
        m_stale = true;
    }
}

void CDiagram::PaintGrid(QPainter& painter)
{
    if (m_gridStyle == DiagramGridNone)
        return;
    IDiagramDataSource* main = m_list ? m_list->GetMainSource() : nullptr;
    const bool vertical = m_gridStyle != DiagramGridHorizontal && (!main || main->AxisFlagB(false));
    const bool horizontal = m_gridStyle != DiagramGridVertical && (!main || main->AxisFlagB(true));
    QPen pen(m_colorer->GetColor(DiagramColorRole::Grid), 1);
    pen.setStyle(m_gridStyle == DiagramGridSolid ? Qt::SolidLine : Qt::DotLine);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(pen);
    if (vertical) {
        for (const DiagramTick& each : m_xAxis.GetTicks()) {
            const int x = int(std::lround(m_xAxis.ValueToPixel(each.value)));
            painter.drawLine(x, m_plotRect.top(), x, m_plotRect.bottom());
        }
    }
    if (horizontal) {
        for (const DiagramTick& each : m_yAxis.GetTicks()) {
            const int y = int(std::lround(m_yAxis.ValueToPixel(each.value)));
            painter.drawLine(m_plotRect.left(), y, m_plotRect.right(), y);
        }
    }
    painter.restore();
}

void CDiagram::PaintAxes(QPainter& painter)
{
    IDiagramDataSource* main = m_list ? m_list->GetMainSource() : nullptr;
    const bool showX = !main || main->AxisFlagA(false);
    const bool showY = !main || main->AxisFlagA(true);
    const QFontMetrics metrics(m_colorer->GetFont());
    const int gap = m_colorer->Scale(4);
    const int tick = m_colorer->Scale(3);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setFont(m_colorer->GetFont());
    painter.setPen(QPen(m_colorer->GetColor(DiagramColorRole::Axis), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(m_plotRect.adjusted(0, 0, -1, -1));
    painter.setPen(m_colorer->GetColor(DiagramColorRole::Text));
    if (showX) {
        int lastRight = std::numeric_limits<int>::min();
        for (const DiagramTick& each : m_xAxis.GetTicks()) {
            const int x = int(std::lround(m_xAxis.ValueToPixel(each.value)));
            painter.drawLine(x, m_plotRect.bottom(), x, m_plotRect.bottom() + tick);
            const QString text = each.label.toQString();
            const int width = metrics.horizontalAdvance(text);
            const QRect box(x - width / 2, m_plotRect.bottom() + tick + gap / 2, width, metrics.height());
            if (box.left() > lastRight + gap) {
                painter.drawText(box, Qt::AlignCenter, text);
                lastRight = box.right();
            }
        }
        const CString title = m_xAxis.GetTitle();
        if (!title.IsEmpty()) {
            const QRect box(m_plotRect.left(), m_plotRect.bottom() + tick + gap / 2 + metrics.height(),
                            m_plotRect.width(), metrics.height());
            painter.drawText(box, Qt::AlignCenter, title.toQString());
        }
    }
    if (showY) {
        for (const DiagramTick& each : m_yAxis.GetTicks()) {
            const int y = int(std::lround(m_yAxis.ValueToPixel(each.value)));
            painter.drawLine(m_plotRect.left() - tick, y, m_plotRect.left(), y);
            const QRect box(m_rect.left(), y - metrics.height() / 2,
                            m_plotRect.left() - tick - gap / 2 - m_rect.left(), metrics.height());
            painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, each.label.toQString());
        }
        const CString title = m_yAxis.GetTitle();
        if (!title.IsEmpty()) {
            painter.save();
            painter.translate(m_rect.left() + gap / 2, m_plotRect.center().y());
            painter.rotate(-90);
            const QRect box(-m_plotRect.height() / 2, 0, m_plotRect.height(), metrics.height());
            painter.drawText(box, Qt::AlignCenter, title.toQString());
            painter.restore();
        }
    }
    painter.restore();
}

void CDiagram::PaintLegend(QPainter& painter)
{
    const auto entries = LegendEntries();
    if (entries.empty())
        return;
    const int gap = m_colorer->Scale(4);
    const int sample = m_colorer->Scale(18);
    painter.save();
    painter.setFont(m_colorer->GetFont());
    QRect frame;
    for (const auto& entry : entries)
        frame |= entry.first;
    QColor back = m_colorer->GetColor(DiagramColorRole::Field);
    back.setAlpha(220);
    painter.fillRect(frame, back);
    for (const auto& [rect, source] : entries) {
        const QRectF sampleRect(rect.left() + gap, rect.top() + rect.height() / 4.0, sample,
                                rect.height() / 2.0);
        if (CPlotter* plotter = source->GetPlotter())
            plotter->PlotLegendSample(painter, sampleRect, *m_colorer);
        painter.setPen(m_colorer->GetColor(DiagramColorRole::Text));
        painter.drawText(rect.adjusted(gap + sample + gap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         source->GetExtraText().toQString());
    }
    painter.restore();
}

void CDiagram::Paint(QPainter& painter, const QRect& clip)
{
    if (!m_colorer || m_rect.isEmpty())
        return;
    // A list changed behind the diagram's back must not leave stale source pointers in use.
    if (!m_stale && m_list) {
        const auto sources = m_list->GetSourcesList();
        std::size_t visible = 0;
        bool same = true;
        for (IDiagramDataSource* source : sources) {
            if (!source || !m_list->IsSourceVisible(source))
                continue;
            if (visible >= m_curves.size() || m_curves[visible].source != source)
                same = false;
            ++visible;
        }
        if (!same || visible != m_curves.size())
            m_stale = true;
    }
    if (m_stale)
        UpdateLazyDataNow();
    painter.save();
    painter.setClipRect(clip.isNull() ? m_rect : (clip & m_rect), Qt::IntersectClip);
    painter.fillRect(m_rect, m_colorer->GetColor(DiagramColorRole::Background));
    painter.fillRect(m_plotRect, m_colorer->GetColor(DiagramColorRole::Field));
    PaintGrid(painter);
    for (const auto& cursor : m_cursors) {
        painter.save();
        painter.setClipRect(m_plotRect, Qt::IntersectClip);
        cursor->PrePaint(painter);
        painter.restore();
    }
    const DiagramPlotContext context{m_xAxis, m_yAxis, QRectF(m_plotRect), *m_colorer};
    for (const Curve& curve : m_curves) {
        if (CPlotter* plotter = curve.source->GetPlotter())
            plotter->Plot(painter, context, curve.points);
    }
    PaintAxes(painter);
    PaintLegend(painter);
    for (const auto& cursor : m_cursors)
        cursor->PostPaint(painter);
    painter.restore();
}

} // namespace tessaro
