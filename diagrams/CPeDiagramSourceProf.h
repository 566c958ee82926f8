#pragma once
// The curve of a line's profile (CPeDiagramSourceProf): the values along a profile line over the
// position along it, in the coordinate system's unit (pixels count from 1), with the line's
// statistics in the details table; and the horizontal line of the profile's threshold
// (DiagramSourceProfThreshold) over the whole position range. User-interface thread only.
#include "diagrams/CPeDiagramSource.h"
#include "platform/dravune/DiagramPlotters.h"

#include <vector>

namespace tessaro {

class AnaProfObj;

// The position of index i along a line or rectangle scan of n values: i + 1 in the pixel unit,
// else i x length / (n - 1) (0 for a single value).
double GetDiagramPosition(int index, int count, double worldLength, bool pixelUnit);

class CPeDiagramSourceProf : public CPeDiagramSourceImpl
{
public:
    // Colour -1 colours the curve by temperature.
    static constexpr long ColorByTemperature = -1;

    CPeDiagramSourceProf(AnaObject* object, bool thick, long colour);

    // Plain colour, or -1 for the colouring by temperature.
    void SetCurveColor(long colour);
    const std::vector<double>& GetValues() const;
    int GetValueCount() const { return int(GetValues().size()); }
    // Position of index i in the current unit, and the position range.
    double GetPosition(int index) const;
    double GetWorldLength() const;
    AnaProfObj* GetProfile() const;

    void GetAxisText(bool valueAxis, int& axisFlags, CString& unit, CString& name) override;
    bool GetAxisRange(double& minimum, double& maximum, bool valueAxis) override;
    bool AxisFlagC(bool valueAxis) override { return !valueAxis; }
    CPlotter* GetPlotter() override { return &m_plotter; }
    DiagramPointHandle BeginPoints() override;
    void NextValue(DiagramPointHandle* handle, double* x, double* y, double* y2) override;
    bool GetTableRow(int row, CString& name, CString& value, ColorRef& colour, bool header) override;

private:
    CPlotterLine m_plotter;
    int m_index = 0;
};

class DiagramSourceProfThreshold : public CPeDiagramSourceImpl
{
public:
    static constexpr ColorRef Color = 0x333333;

    explicit DiagramSourceProfThreshold(CPeDiagramSourceProf& profile);

    void GetAxisText(bool valueAxis, int& axisFlags, CString& unit, CString& name) override;
    bool GetAxisRange(double& minimum, double& maximum, bool valueAxis) override;
    bool AxisFlagC(bool valueAxis) override { return m_profile.AxisFlagC(valueAxis); }
    CPlotter* GetPlotter() override { return &m_plotter; }
    DiagramPointHandle BeginPoints() override;
    void NextValue(DiagramPointHandle* handle, double* x, double* y, double* y2) override;
    bool GetTableRow(int, CString&, CString&, ColorRef&, bool) override { return false; }
    int HandleAppMessage(const AppMessage& message) override;

private:
    CPeDiagramSourceProf& m_profile; // lives in the same list
    CPlotterLine m_plotter;
};

// The statistics rows of a source's object: 0 "Max", 1 "Min", 2 "Avg" as temperature texts with
// their colours; false past row 2.
bool GetDiagramStatisticsRow(const AnaObject* object, int row, CString& name, CString& value,
                             ColorRef& colour);
// The unit text of the owner's coordinate system ("pixel" without one) and whether it is the pixel unit.
CString GetDiagramLengthUnit(const AnaObject* object, bool* pixelUnit);

} // namespace tessaro
