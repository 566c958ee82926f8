/*
 * Maps between pixels, stored positions and frames of a sequence, and tells the document which
 * frame to show. GetPosition and I2Position both go through SnapFrame, so they yield frames on the
 * collector's sampling grid when there is a main trend source. Move only restarts a timer; the
 * document is called when it fires, so a continuous drag does not select a frame for every mouse
 * move. Without a main trend source the pixel conversions give 0 and no frame is selected.
 */
#include "diagrams/CPeTrendCursor.h"

#include "app/CApplicationMode.h"
#include "diagrams/CPeTrendSource.h"
#include "diagrams/TrendDataCollector.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/CDiagram.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace tessaro {

CPeTrendCursor::CPeTrendCursor(CDiagram& diagram)
    : CDiagramCursor(*diagram.GetColorer()), m_diagram(diagram), m_timer(std::make_unique<QTimer>())
{
    SetSnapToData(false);
    m_timer->setSingleShot(true);
    m_timer->setInterval(SelectDelayMs);
    // The timer is also the context object of the connection, so the connection ends with the
    // timer and the captured cursor pointer is not used afterwards.
    QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [this] { OnSelectTimer(); });
}

// Defined here because the header only declares QTimer, and the unique_ptr needs the complete type
// to delete it.
CPeTrendCursor::~CPeTrendCursor() = default;

CPeTrendSource* CPeTrendCursor::GetMainSource() const
{
    return CPeTrendSource::GetMainTrendSource(m_diagram);
}

int CPeTrendCursor::SnapFrame(int frame) const
{
    const CPeTrendSource* source = GetMainSource();
    if (!source)
        return frame;
    int step = 1;
    int start = 0;
    source->GetCollector().GetSampling(step, start);
    // Keeps the division below from dividing by zero.
    step = std::max(1, step);
    const int last = source->GetSequence().GetCount() - 1;
    int snapped = frame;
    if (CPeDiagramSourceImpl::GetCurrentApplicationMode() == CApplicationMode::Realtime)
        snapped = last;
    else if (start < last)
        snapped = std::clamp(frame, start, last);
    else
        snapped = frame >= last ? std::min(start, frame) : last;
    // Rounds down to the sampling grid. With start 2, step 5 and last 20, frame 14 gives 2 + (12 /
    // 5) * 5 = 12; in real-time mode frame 20 is taken instead and gives 17.
    return start + ((snapped - start) / step) * step;
}

double CPeTrendCursor::GetPosition() const
{
    const double position = CDiagramCursor::GetPosition();
    // Converting a double outside the range of int is undefined, so the value is limited first;
    // NaN and infinity become frame 0.
    const int frame = std::isfinite(position) ? int(std::clamp(position, -2e9, 2e9)) : 0;
    return double(SnapFrame(frame));
}

bool CPeTrendCursor::IsMovable()
{
    // In real-time mode SnapFrame ignores the frame it is asked for, so a move could not change
    // the position.
    return CPeDiagramSourceImpl::GetCurrentApplicationMode() != CApplicationMode::Realtime;
}

void CPeTrendCursor::Move(const QPoint& point)
{
    CDiagramCursor::Move(point);
    // Starting a running timer begins its interval again, which is what delays the selection until
    // the moves pause.
    m_timer->start();
}

bool CPeTrendCursor::IsTimerActive() const
{
    return m_timer->isActive();
}

void CPeTrendCursor::OnSelectTimer()
{
    m_timer->stop();
    if (CPeTrendSource* source = GetMainSource())
        source->GetCollector().GetDocument().SelectFrame(int(GetPosition()));
}

int CPeTrendCursor::Position2I(double position, const IAxis& axis)
{
    const CPeTrendSource* source = GetMainSource();
    if (!source)
        return 0;
    const int frame = std::isfinite(position) ? int(std::clamp(position, -2e9, 2e9)) : 0;
    return CDiagramCursor::Position2I(source->GetFrameX(frame), axis);
}

double CPeTrendCursor::I2Position(int pixel, const IAxis& axis)
{
    const CPeTrendSource* source = GetMainSource();
    if (!source)
        return 0.0;
    const double x = axis.PixelToValue(pixel);
    const ImageSequence& sequence = source->GetSequence();
    int frame = 0;
    if (source->IsOrderedByTime()) {
        frame = source->GetTimeAxisMaker().GetFrame(x, sequence);
    } else {
        const int truncated = std::isfinite(x) ? int(std::clamp(x, -2e9, 2e9)) : 0;
        // The frame axis counts from 1 and frames from 0: x = 7.6 is truncated to 7 and gives
        // frame 6. The inner max keeps the upper bound at 0 for an empty sequence.
        frame = std::clamp(truncated - 1, 0, std::max(0, sequence.GetCount() - 1));
    }
    return double(SnapFrame(frame));
}

bool CPeTrendCursor::GetInfoString(int row, CString& name, CString& value, ColorRef& colour)
{
    const IDiagramDataSourceList* list = m_diagram.GetDataSourceList();
    if (!list || row < 0)
        return false;
    const int frame = int(GetPosition());
    int answered = 0;
    for (IDiagramDataSource* entry : list->GetSourcesList()) {
        auto* source = dynamic_cast<CPeTrendSource*>(entry);
        CString lineValue;
        CString lineName;
        ColorRef lineColour = 0;
        if (!source || !source->GetCursorValue(frame, lineValue, lineName, lineColour))
            continue;
        // Only sources with a value at this frame are counted, so the rows have no gaps: if the
        // second of three curves has none, row 1 shows the third.
        if (answered++ == row) {
            name = lineName;
            value = lineValue;
            colour = lineColour;
            return true;
        }
    }
    CPeTrendSource* main = GetMainSource();
    if (!main)
        return false;
    CString axisValue;
    CString axisName;
    main->GetCursorXText(frame, axisValue, axisName);
    // A short axis line holds name and value; a long one is split over two lines.
    const bool oneLine = axisName.GetLength() + axisValue.GetLength() <= 12;
    // By now answered is the number of curve rows. With three of them the axis text is row 3, and
    // a long one puts its value in row 4.
    if (row == answered) {
        name = axisName;
        value = oneLine ? axisValue : CString();
        return true;
    }
    if (!oneLine && row == answered + 1) {
        name = CString();
        value = axisValue;
        return true;
    }
    return false;
}

CPeTrendCursor* AddTrendCursor(CDiagram& diagram)
{
    diagram.ClearCursors();
    CRefcountPtr<CPeTrendCursor> cursor(new CPeTrendCursor(diagram));
    diagram.AddCursor(cursor.Get());
    // The local reference ends on return, so the pointer is valid only while the diagram holds the
    // cursor.
    return cursor.Get();
}

} // namespace tessaro
