/*
 * Supplies a trend window with the times of the document's frames and paints them as marks. Frame
 * messages only set a flag, and a later idle tick turns it into a repaint request, so a burst of
 * insertions costs one repaint. GetNodes reads the times afresh from the document at each call,
 * and the plotter keeps no state: it works out the merged runs anew for every drawing.
 */
#include "diagrams/HistoryFramePresentDiagramData.h"

#include "app/AppMessageTypes.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/CDiagramAxis.h"

#include <QPainter>

#include <cmath>

namespace tessaro {

std::vector<std::pair<int, int>> HistoryFramePresentPlotter::MakeRuns(const std::vector<double>& xs,
                                                                      const QRect& clip, int dpi,
                                                                      const IAxis& xAxis)
{
    std::vector<std::pair<int, int>> runs;
    // Half the mark's width: 2 pixels at 96 dpi, 3 at 144.
    const int w = dpi * 2 / 96;
    bool open = false;
    int start = 0, end = 0; // inclusive while open
    for (double x : xs) {
        const double pixel = std::floor(xAxis.ValueToPixel(x) + 0.5);
        // An infinite or NaN pixel can't be converted to int, so such a time gets no mark.
        if (!std::isfinite(pixel))
            continue;
        const int p = int(pixel);
        const int left = p - w, right = p + w;
        // Only marks wholly outside the clip are dropped; one that crosses its edge keeps its full
        // width.
        if (right < clip.left() || left > clip.right())
            continue;
        // Only the end of the open run is compared, so the positions are expected in ascending
        // order. With w = 2, pixels 10 and 14 share column 12 and become [8, 17), while 10 and 15
        // stay apart as [8, 13) and [13, 18).
        if (open && left <= end) {
            start = std::min(start, left);
            end = std::max(end, right);
            continue;
        }
        if (open)
            runs.emplace_back(start, end + 1);
        open = true;
        start = left;
        end = right;
    }
    if (open)
        runs.emplace_back(start, end + 1);
    return runs;
}

void HistoryFramePresentPlotter::Draw(bool flag, QPainter& painter, const std::vector<double>& xs,
                                      const QRect& clip, int dpi, const IAxis& xAxis)
{
    if (flag)
        return;
    const int w = dpi * 2 / 96;
    const QColor colour(QRgb(0xFF000000u | MarkRgb));
    // QRect's bottom is the last row inside it, so one more gives the exclusive edge. The corners
    // below are inclusive again, which makes the bar exactly w rows high.
    const int bottom = clip.bottom() + 1;
    for (const auto& [start, end] : MakeRuns(xs, clip, dpi, xAxis))
        painter.fillRect(QRect(QPoint(start, bottom - w), QPoint(end - 1, bottom - 1)), colour);
}

HistoryFramePresentDiagramData::HistoryFramePresentDiagramData(const TickSource& ticks)
    : AppMessageSubscriber(AppMessageList::Normal), m_ticks(ticks)
{}

void HistoryFramePresentDiagramData::GetNodes(std::vector<double>& xs)
{
    const ThermoDoc* document = GetThermoDocInstance();
    if (!document)
        return;
    const ImageSequence& sequence = document->GetImageSequence();
    const int count = sequence.GetCount();
    // The times are appended; whatever the caller already has in the vector stays.
    xs.reserve(xs.size() + std::size_t(count));
    for (int i = 0; i < count; ++i)
        xs.push_back(sequence.GetImageTime(i).GetDays());
}

void HistoryFramePresentDiagramData::Refresh()
{
    if (!m_changed)
        return;
    // The flag is cleared and the interval restarted even without a window. A direct call doesn't
    // wait for the interval; only the idle tick does.
    if (m_window)
        m_window->RegisterPaintChange();
    m_changed = false;
    m_ticks.Start();
}

void HistoryFramePresentDiagramData::OnAppMessage(const AppMessage& message)
{
    switch (message.type) {
    case AppMsg::FramesInserted:
    case AppMsg::FramesRemoved:
    case AppMsg::ContentLoading:
    case AppMsg::ContentReset:
        m_changed = true;
        break;
    case AppMsg::IdleTick:
        if (m_ticks.IsElapsed(RefreshIntervalMs))
            Refresh();
        break;
    default:
        break;
    }
}

} // namespace tessaro
