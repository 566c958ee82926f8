#pragma once
// CPeDiagramSourceHist: the density of an area's histogram in percent over temperature, drawn as a
// filled area coloured by temperature (a single area) or as a line (beside connected areas), with
// the area's size, emissivity and statistics in the details table. User-interface thread only.
#include "diagrams/CPeDiagramSource.h"
#include "platform/dravune/DiagramPlotters.h"

#include <memory>

namespace tessaro {

class AnaHistObj;
class CHistogram;

// The trimmed value range of a histogram: the values from the first to past the last bin (from
// either end) holding at least 0.05 / bin count of the pixels. False when the histogram is empty
// or no bin qualifies.
bool GetTrimmedHistogramRange(const CHistogram& histogram, double& minimum, double& maximum);

class CPeDiagramSourceHist : public CPeDiagramSourceImpl
{
public:
    CPeDiagramSourceHist(AnaObject* object, bool trapezium, bool thick, ColorRef colour);

    AnaHistObj* GetArea() const;
    // The area's histogram, or null.
    const CHistogram* GetHistogram() const;

    void GetAxisText(bool valueAxis, int& axisFlags, CString& unit, CString& name) override;
    bool GetAxisRange(double& minimum, double& maximum, bool valueAxis) override;
    bool AxisFlagC(bool) override { return false; }
    CPlotter* GetPlotter() override { return m_plotter.get(); }
    DiagramPointHandle BeginPoints() override;
    void NextValue(DiagramPointHandle* handle, double* x, double* y, double* y2) override;
    void GetSourceInfo(CString* caption, bool* twoValues, bool* valueOnX) override;
    bool GetTableRow(int row, CString& name, CString& value, ColorRef& colour, bool header) override;

private:
    std::unique_ptr<CPlotter> m_plotter;
    int m_bin = 0;
};

} // namespace tessaro
