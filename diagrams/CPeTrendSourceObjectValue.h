#pragma once
// CPeTrendSourceObjectValue: the curve of one value of one object of a point, mixed or area trend
// (a spot's value, or a line's or area's minimum, maximum or average) over the frames, read from
// the trend's TrendDataCollectorMultiObject. The curve stops at the first frame the collector has
// no value for yet (the Plotting pass has not reached it, or was cancelled before it); a frame
// that cannot be read is a gap. Its details rows give the trend's object groups and the
// statistics over every value the trend shows. User-interface thread only.
#include "diagrams/CPeTrendSource.h"

#include <map>
#include <vector>

namespace tessaro {

class TrendDataCollectorMultiObject;

class CPeTrendSourceObjectValue : public CPeTrendSource
{
public:
    // The object positions of the collector's set, each with the value indices the trend shows.
    using ValueMap = std::map<int, std::vector<int>>;

    // The collector is kept, not owned (the trend model owns it).
    CPeTrendSourceObjectValue(TrendDataCollectorMultiObject& collector, int position, int valueIndex,
                              ValueMap selection);

    int GetObjectPosition() const { return m_position; }
    int GetValueIndex() const { return m_valueIndex; }
    const ValueMap& GetSelection() const { return m_selection; }

    // The change code of the base, passed through the collector (which restarts its pass on new
    // values); the smoothing follows the application mode.
    int HandleAppMessage(const AppMessage& message) override;
    // Value axis bound to the data (type 1): the value's range over the frames widened by 5 % on
    // both sides (0 to 0 before the statistics are ready); else the palette range.
    bool GetAxisRange(double& minimum, double& maximum, bool valueAxis) override;
    void NextValue(DiagramPointHandle* handle, double* x, double* y, double* y2) override;
    bool GetCursorValue(int frame, CString& value, CString& name, ColorRef& colour) override;
    bool GetTableRow(int row, CString& name, CString& value, ColorRef& colour, bool header) override;

private:
    TrendDataCollectorMultiObject& m_multiCollector;
    int m_position;
    int m_valueIndex;
    ValueMap m_selection;
};

} // namespace tessaro
