#pragma once
// HistoryFramePresentDiagramData: the graph a probe-trend window draws under its curves: a mark
// along the bottom of the field at the time of every frame the current document holds, so the
// user sees for which moments of the trend there are images. Frame changes (inserted, removed,
// new content, reset) repaint it at most once every three seconds, on the first idle tick after
// them. HistoryFramePresentPlotter draws the marks, merging those that touch into one bar.
#include "app/AppMessageSubscriber.h"
#include "platform/dravune/CTickCounter.h"
#include "platform/zentaro/ThermoProbeTrendWindow.h"

namespace tessaro {

class HistoryFramePresentPlotter : public IThermoProbeTrendGraphPlotter
{
public:
    // The mark colour (0x666666).
    static constexpr unsigned MarkRgb = 0x666666;

    // Marks of half width and height w = dpi * 2 / 96 at each x; those that overlap horizontally
    // merge into one run, filled from the clip's bottom minus w to its bottom. Nothing when flag.
    void Draw(bool flag, QPainter& painter, const std::vector<double>& xs, const QRect& clip, int dpi,
              const IAxis& xAxis) override;
    // The runs Draw fills, as [start, end) pixel columns (tests read them).
    static std::vector<std::pair<int, int>> MakeRuns(const std::vector<double>& xs, const QRect& clip,
                                                     int dpi, const IAxis& xAxis);
};

class HistoryFramePresentDiagramData final : public IThermoProbeTrendGraphDiagramData,
                                             public AppMessageSubscriber
{
public:
    // The refresh interval after frame changes.
    static constexpr int RefreshIntervalMs = 3000;

    explicit HistoryFramePresentDiagramData(const TickSource& ticks = TickSource::Steady());

    void SetDiagram(ThermoProbeTrendWindow* window) override { m_window = window; }
    // The frame times of the current document (none without one).
    void GetNodes(std::vector<double>& xs) override;
    IThermoProbeTrendGraphPlotter* GetPlotter() override { return &m_plotter; }
    // Repaints the window when frames changed since the last refresh.
    void Refresh() override;

    void OnAppMessage(const AppMessage& message) override;
    bool IsChanged() const { return m_changed; }

private:
    ThermoProbeTrendWindow* m_window = nullptr;
    HistoryFramePresentPlotter m_plotter;
    bool m_changed = false;
    CTickCounter m_ticks;
};

} // namespace tessaro
