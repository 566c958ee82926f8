/*
 * Shows the histogram of an area and lays a movable band over it that measures the share of pixels
 * between two temperatures. Once an object is bound, the band cursor is built from limits kept in
 * that object's settings. The cursor reads the histogram through the diagram's main source and
 * stores its limits at every drag step, so a rebuilt cursor resumes where the last one stood. It
 * stays invisible and out of reach until SetInfo gives it an axis.
 */
#include "diagrams/CPeDiagramHistogram.h"

#include "analysis/AnaHistObj.h"
#include "app/SharedHelpers.h"
#include "diagrams/CPeDiagramSourceHist.h"
#include "diagrams/CPeHistogramCursorData.h"
#include "platform/dravune/CDecimalByLocale.h"
#include "platform/dravune/CDiagramAxis.h"
#include "platform/dravune/CDiagramColorer.h"
#include "platform/norvaly/CHistogram.h"
#include "platform/norvaly/ValueText.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tessaro {

// Adds up each bin's density times the part of its width inside the range. With bins 20 to 21 and
// 21 to 22 holding 0.4 and 0.2, the range 20.5 to 22 gives 0.2 + 0.2 = 0.4. A range of no width
// gives 0.
double GetDensityForValueRange(const CHistogram& histogram, double lower, double upper)
{
    const int count = histogram.GetBinCount();
    if (histogram.IsEmpty() || count <= 0)
        return 0.0;
    if (lower > upper)
        std::swap(lower, upper);
    double density = 0.0;
    for (int bin = 0; bin < count; ++bin) {
        const double a = histogram.GetValue(bin);
        // The value at bin + 1 serves as the upper edge, so the last pass reads the index count.
        const double b = histogram.GetValue(bin + 1);
        const double overlap = std::min(b, upper) - std::max(a, lower);
        if (overlap <= 0.0)
            continue;
        const double width = b - a;
        density += histogram.GetDensity(bin) * (width > 0.0 ? std::min(overlap / width, 1.0) : 1.0);
    }
    return std::clamp(density, 0.0, 1.0);
}

void CPeDiagramHistogram::BindObject(AnaObject* object, const std::vector<AnaObject*>& objects)
{
    // A rejected object leaves the present binding and its cursor as they are.
    if (!AcceptsObject(object))
        return;
    CPeDiagram::BindObject(object, objects);
    RebuildCursor(false);
}

void CPeDiagramHistogram::ClearCursors()
{
    // With the flag off, the next bind does not bring the band back; its limits stay stored.
    if (CPeHistogramCursorData* data = CPeHistogramCursorData::Get(m_boundObject, false))
        data->show = false;
    CDiagram::ClearCursors();
}

CString CPeDiagramHistogram::GetTypeName() const
{
    return TranslateText("S0173", "Histogram");
}

bool CPeDiagramHistogram::AcceptsObject(const AnaObject* object) const
{
    return object && GetAnaObjectFamily(object) == AnaFamilyArea && dynamic_cast<const AnaHistObj*>(object);
}

void CPeDiagramHistogram::AddSource(AnaObject* object, bool single, bool main, ColorRef colour,
                                    CPeDiagramSourceList& list)
{
    list.AddSource(new CPeDiagramSourceHist(object, single, main, colour), main);
}

CPeDiagramSourceHist* CPeDiagramHistogram::GetMainHistogramSource() const
{
    return dynamic_cast<CPeDiagramSourceHist*>(m_sources.GetMainPeSource());
}

const CHistogram* CPeDiagramHistogram::GetHistogram() const
{
    const CPeDiagramSourceHist* main = GetMainHistogramSource();
    return main ? main->GetHistogram() : nullptr;
}

void CPeDiagramHistogram::RebuildCursor(bool create)
{
    // The base version is needed here: this class's own ClearCursors would set show to false, and
    // a plain rebind would lose the band.
    CDiagram::ClearCursors();
    CPeHistogramCursorData* data = CPeHistogramCursorData::Get(m_boundObject, false);
    if (!data) {
        if (!create)
            return;
        data = CPeHistogramCursorData::Get(m_boundObject, true);
        if (!data)
            return;
    }
    if (create)
        data->show = true;
    if (!data->show)
        return;
    CRefcountPtr<CPeHistogramCursor> cursor(new CPeHistogramCursor(*this));
    cursor->InitLimits(*data);
    AddCursor(cursor.Get());
}

CPeHistogramCursor::CPeHistogramCursor(CPeDiagramHistogram& diagram) : m_diagram(diagram) {}

// Tries three origins in turn: stored temperatures when TLo is below THi, stored bins when hi is
// not below lo, and last the middle half of the trimmed range. A trimmed range of 20 to 40 gives
// 25 and 35.
void CPeHistogramCursor::InitLimits(const CPeHistogramCursorData& data)
{
    const CHistogram* histogram = m_diagram.GetHistogram();
    const int count = histogram ? histogram->GetBinCount() : 0;
    // Bins read from a collection are outside input: held within the histogram's bins.
    const auto binValue = [&](int bin) {
        // The index count is allowed because it stands for the upper edge of the last bin.
        return histogram ? histogram->GetValue(std::clamp(bin, 0, count)) : 0.0;
    };
    double lower = data.TLo;
    double upper = data.THi;
    if (!(lower < upper)) {
        if (data.hi < data.lo) {
            double a = 0.0, b = 0.0;
            if (histogram && GetTrimmedHistogramRange(*histogram, a, b)) {
                lower = a + (b - a) / 4.0;
                upper = b - (b - a) / 4.0;
            } else {
                lower = binValue(0);
                upper = binValue(32);
            }
        } else {
            lower = binValue(data.lo);
            upper = binValue(data.hi);
        }
    }
    m_lower = std::min(lower, upper);
    m_upper = std::max(lower, upper);
}

void CPeHistogramCursor::SetInfo(const QRect& infoRect, const IAxis* axis)
{
    m_infoRect = infoRect;
    m_axis = axis;
}

// The axis may run from high to low, while std::clamp needs its bounds in rising order. Without an
// axis the value passes unchanged.
double CPeHistogramCursor::Clamp(double value) const
{
    if (!m_axis)
        return value;
    const double a = std::min(m_axis->GetMin(), m_axis->GetMax());
    const double b = std::max(m_axis->GetMin(), m_axis->GetMax());
    return std::clamp(value, a, b);
}

namespace {
// Grab distance around an edge in pixels, growing with the resolution: 96 dpi gives 2, 192 dpi
// gives 4.
int Tolerance(const CPeDiagramHistogram& diagram)
{
    const IDiagramColorer* colorer = diagram.GetColorer();
    return colorer ? colorer->GetDpi() / 48 : 2;
}
} // namespace

bool CPeHistogramCursor::HitTest(const QPoint& point, QCursor* shape)
{
    if (!m_axis || !m_infoRect.contains(point))
        return false;
    int a = int(std::lround(m_axis->ValueToPixel(Clamp(m_lower))));
    int b = int(std::lround(m_axis->ValueToPixel(Clamp(m_upper))));
    if (a > b)
        std::swap(a, b);
    const int tolerance = Tolerance(m_diagram);
    // Edges are tested before the inside, so a band only a few pixels wide can still be resized.
    if (std::abs(point.x() - a) <= tolerance || std::abs(point.x() - b) <= tolerance) {
        if (shape)
            *shape = QCursor(Qt::SizeHorCursor);
        return true;
    }
    if (point.x() > a && point.x() < b) {
        if (shape)
            *shape = QCursor(Qt::SizeAllCursor);
        return true;
    }
    return false;
}

bool CPeHistogramCursor::IsMovable()
{
    return m_diagram.GetBoundObject() != nullptr;
}

// Freezes the limits and the press point that Move measures from. If both edges are within reach
// the lower one is taken; if neither is, the whole band moves.
void CPeHistogramCursor::BeginMove(const QPoint& point)
{
    m_startLower = Clamp(m_lower);
    m_startUpper = Clamp(m_upper);
    m_startPoint = point;
    m_dragEdge = 0;
    if (!m_axis)
        return;
    const int tolerance = Tolerance(m_diagram);
    const double lowerPixel = m_axis->ValueToPixel(m_startLower);
    const double upperPixel = m_axis->ValueToPixel(m_startUpper);
    if (std::abs(point.x() - lowerPixel) <= tolerance)
        m_dragEdge = -1;
    else if (std::abs(point.x() - upperPixel) <= tolerance)
        m_dragEdge = 1;
}

// An edge follows the pointer directly; the band shifts by the distance from the press point, so
// rounding does not build up over many steps. Each limit is clamped by itself: on an axis of 20 to
// 40, a band of 30 to 36 shifted by 6 becomes 36 to 40.
void CPeHistogramCursor::Move(const QPoint& point)
{
    if (!m_axis)
        return;
    const double value = m_axis->PixelToValue(point.x());
    // An edge may be dragged past the other, leaving m_lower above m_upper; painting, storing and
    // the density each restore the order.
    if (m_dragEdge < 0) {
        m_lower = Clamp(value);
    } else if (m_dragEdge > 0) {
        m_upper = Clamp(value);
    } else {
        const double shift = value - m_axis->PixelToValue(m_startPoint.x());
        m_lower = Clamp(m_startLower + shift);
        m_upper = Clamp(m_startUpper + shift);
    }
    StoreLimits();
}

void CPeHistogramCursor::StoreLimits()
{
    CPeHistogramCursorData* data = CPeHistogramCursorData::Get(m_diagram.GetBoundObject(), false);
    if (!data)
        return;
    data->TLo = std::min(m_lower, m_upper);
    data->THi = std::max(m_lower, m_upper);
    if (const CHistogram* histogram = m_diagram.GetHistogram()) {
        // The bins are kept in step because InitLimits falls back on them when the two
        // temperatures are equal.
        data->lo = histogram->GetBinIndex(data->TLo);
        data->hi = histogram->GetBinIndex(data->THi);
    }
    data->show = true;
}

QRect CPeHistogramCursor::GetPaintRect()
{
    if (!m_axis)
        return QRect();
    int a = int(std::lround(m_axis->ValueToPixel(Clamp(m_lower))));
    int b = int(std::lround(m_axis->ValueToPixel(Clamp(m_upper))));
    if (a > b)
        std::swap(a, b);
    // Both corners are inclusive: limits at pixels 100 and 150 cover columns 100 to 151, so
    // PostPaint draws its right line at right() - 1 = 150.
    return QRect(QPoint(a, m_infoRect.top()), QPoint(b + 1, m_infoRect.bottom()));
}

void CPeHistogramCursor::PrePaint(QPainter& painter)
{
    const QRect rect = GetPaintRect().intersected(m_infoRect);
    if (!rect.isEmpty())
        painter.fillRect(rect, QColor::fromRgba(FillColor));
}

void CPeHistogramCursor::PostPaint(QPainter& painter)
{
    const QRect rect = GetPaintRect();
    if (rect.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor::fromRgba(EdgeColor), 1));
    painter.drawLine(QPoint(rect.left(), rect.top()), QPoint(rect.left(), rect.bottom()));
    painter.drawLine(QPoint(rect.right() - 1, rect.top()), QPoint(rect.right() - 1, rect.bottom()));
    painter.restore();
}

double CPeHistogramCursor::GetDensity() const
{
    const CHistogram* histogram = m_diagram.GetHistogram();
    // The limits go in unclamped, so a part of the band beyond the visible axis counts as well.
    return histogram ? GetDensityForValueRange(*histogram, m_lower, m_upper) : 0.0;
}

bool CPeHistogramCursor::GetInfoString(int row, CString& name, CString& value, ColorRef&)
{
    const AnaObject* object = m_diagram.GetBoundObject();
    if (!object)
        return false;
    switch (row) {
    case 0:
        name = TranslateText("S0170", "Tlo");
        value = T2SU(object->GetThermo(), std::min(m_lower, m_upper), -1, true);
        return true;
    case 1:
        name = TranslateText("S0171", "Thi");
        value = T2SU(object->GetThermo(), std::max(m_lower, m_upper), -1, true);
        return true;
    case 2: {
        CDecimalByLocale decimal(true);
        name = TranslateText("S0172", "Dens");
        value = FormatString("%.2f %%", GetDensity() * 100.0);
        return true;
    }
    default:
        return false;
    }
}

} // namespace tessaro
