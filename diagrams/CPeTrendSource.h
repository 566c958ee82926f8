#pragma once
// CPeTrendSource: the base of the data sources of sequence trends. It supplies the x axis (the
// frame number 1..n, or the frame's time on the chosen time scale while the sequence is ordered
// by time), iterates the frames its collector samples, relays the bus messages to the collector
// and answers how they affect the curve, and gives the x-axis lines of the trend cursor. The
// subclasses give the values (y), the value axis range, the details rows and the cursor's value
// lines. The time axis type of a new source is the one last chosen in any trend (the profile's
// "CONFIG" / "DefaultTrendTimeAxisType"). User-interface thread only.
#include "diagrams/CPeDiagramSource.h"
#include "diagrams/CPeTrendTimeAxisMaker.h"
#include "platform/dravune/DiagramPlotters.h"

#include <memory>

namespace tessaro {

class CDiagram;
class ImageSequence;
class TrendDataCollector;

class CPeTrendSource : public CPeDiagramSourceImpl
{
public:
    static constexpr const char* TimeAxisSection = "CONFIG";
    static constexpr const char* TimeAxisKey = "DefaultTrendTimeAxisType";
    static constexpr int DefaultTimeAxisType = 1;

    // The object is the curve's analysis object; the collector is kept, not owned.
    CPeTrendSource(AnaObject* object, TrendDataCollector& collector);
    ~CPeTrendSource() override;

    // Value axis: the unit and name of the document's current thermogram. X axis: "Frame Index",
    // or the time scale's name and unit while ordered by time.
    void GetAxisText(bool valueAxis, int& axisFlags, CString& unit, CString& name) override;
    // X axis: 1 to n, or the times of the first and the last frame; the value axis is left to the
    // subclasses (nothing changed here).
    bool GetAxisRange(double& minimum, double& maximum, bool valueAxis) override;
    bool AxisFlagC(bool valueAxis) override { return !valueAxis; }
    CPlotter* GetPlotter() override { return &m_plotter; }
    DiagramPointHandle BeginPoints() override;
    // The x value of the current frame; advances by the sampling step and ends after the last
    // frame. y and y2 are the subclasses'.
    void NextValue(DiagramPointHandle* handle, double* x, double* y, double* y2) override;
    int HandleAppMessage(const AppMessage& message) override;
    int HandlePalScaleChange(bool firstPart, bool secondPart) override;

    TrendDataCollector& GetCollector() const { return m_collector; }
    // The lines of the trend cursor at a frame: the value line of this source (none in the base).
    virtual bool GetCursorValue(int frame, CString& value, CString& name, ColorRef& colour);
    // The x-axis line: the time (ordered by time) or the frame number.
    virtual bool GetCursorXText(int frame, CString& value, CString& name);

    // 1 absolute, any other value relative; the type becomes the default of new sources.
    void SetTimeAxisType(int type);
    int GetTimeAxisType() const { return m_timeAxisMaker->GetType(); }
    const CPeTrendTimeAxisMaker& GetTimeAxisMaker() const { return *m_timeAxisMaker; }

    const ImageSequence& GetSequence() const;
    bool IsOrderedByTime() const;
    // The x value of a frame: its time on the time scale while ordered by time, else frame + 1.
    double GetFrameX(int frame) const;

    // The diagram's main source when it is a trend source, else null.
    static CPeTrendSource* GetMainTrendSource(const CDiagram& diagram);
    // Whether the application shows live frames (Realtime mode with its display running).
    static bool IsLiveDisplay();

protected:
    CPlotterLine m_plotter;
    TrendDataCollector& m_collector;
    int m_currentFrame = 0; // the iteration position, 0 at rest

private:
    std::unique_ptr<CPeTrendTimeAxisMaker> m_timeAxisMaker;
};

} // namespace tessaro
