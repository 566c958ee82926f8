#pragma once
// CPeDiagramSourceEnvelope: the band between the lowest and the highest value of every row
// (vertical scan) or every column (horizontal scan) of a rectangle area, over the position along
// the scan. The envelope is computed once and kept until the values change. User-interface thread
// only.
#include "diagrams/CPeDiagramSource.h"
#include "platform/dravune/DiagramPlotters.h"

#include <QRect>

#include <utility>
#include <vector>

namespace tessaro {

class AnaRectObj;
class CThermo;

using DiagramEnvelope = std::vector<std::pair<double, double>>;

// The (minimum, maximum) of every row (vertical) or column of the rectangle (inclusive corners, in
// any order) clipped to the image; values without a value are left out, and a row without any
// gives the no-value marker twice.
DiagramEnvelope ComputeDiagramEnvelope(const CThermo& thermo, const QRect& rect, bool vertical);

class CPeDiagramSourceEnvelope : public CPeDiagramSourceImpl
{
public:
    explicit CPeDiagramSourceEnvelope(AnaObject* object);

    AnaRectObj* GetRectangle() const;
    bool IsVerticalScan() const;
    // The envelope (computed when needed).
    const DiagramEnvelope& GetEnvelope();
    // The number of scanned rows or columns of the rectangle with the image clipping left out (the
    // span S of the position mapping).
    int GetSpan() const;
    double GetPosition(int index);
    // The span in world units: the span times the units per pixel across the scan.
    double GetWorldLength() const;

    void GetAxisText(bool valueAxis, int& axisFlags, CString& unit, CString& name) override;
    bool GetAxisRange(double& minimum, double& maximum, bool valueAxis) override;
    bool AxisFlagC(bool valueAxis) override { return !valueAxis; }
    CPlotter* GetPlotter() override { return &m_plotter; }
    DiagramPointHandle BeginPoints() override;
    void NextValue(DiagramPointHandle* handle, double* x, double* y, double* y2) override;
    void GetSourceInfo(CString* caption, bool* twoValues, bool* valueOnX) override;
    bool GetTableRow(int row, CString& name, CString& value, ColorRef& colour, bool header) override;
    int HandleAppMessage(const AppMessage& message) override;

private:
    void Compute();

    CPlotterRange m_plotter;
    bool m_computed = false;
    int m_index = 0;
    DiagramEnvelope m_envelope;
};

} // namespace tessaro
