#pragma once
// The contracts of the chart engine: what a curve's data source answers, the list that holds the
// sources of one diagram, the value-to-colour mapping of gradient plotters, and the small value
// types (colours, points, change codes, axis flags, grid styles) shared by the engine's classes.
//
// The engine pulls: a diagram asks its sources for ranges, texts and points when it lays itself
// out, and keeps only a copy of the points for drawing and hit testing until the next change
// (CDiagram::OnDataSourceChange). User-interface thread only.
#include "platform/framework/CString.h"

#include <QColor>

#include <cstdint>
#include <utility>
#include <vector>

namespace tessaro {

class CPlotter;

// A colour as 0x00BBGGRR (red in the low byte), the form colours are stored and passed in.
using ColorRef = std::uint32_t;

inline QColor ColorRefToQColor(ColorRef colour)
{
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}
inline ColorRef QColorToColorRef(const QColor& colour)
{
    return ColorRef(colour.red()) | (ColorRef(colour.green()) << 8) | (ColorRef(colour.blue()) << 16);
}

// Iteration handle of a source's points: non-zero while points remain.
using DiagramPointHandle = std::intptr_t;

// One point of a curve: position x, value y and, for two-valued sources (bands), the second value.
struct ChartPoint
{
    double x = 0.0;
    double y = 0.0;
    double y2 = 0.0;
    friend bool operator==(const ChartPoint&, const ChartPoint&) = default;
};

// How a change affects a diagram (CDiagram::OnDataSourceChange, CDiagramStyler::OnDataSourceChange).
enum DiagramChangeCode : int
{
    DiagramChangeNone = 0,
    DiagramChangeValues = 1,     // points changed: re-read them and the axis ranges
    DiagramChangeAppearance = 2, // colours, widths or axis ranges changed
    DiagramChangeRemoval = 3,    // a source is about to leave the list: drop what refers to it
};

// Axis flags answered by IDiagramDataSource::GetAxisText.
enum DiagramAxisFlags : int
{
    // The axis values are points in time (days since 1899-12-30, CDateTime): ticks fall on whole
    // seconds, minutes, hours or days and are labelled as times (with the date when the span
    // crosses midnight).
    DiagramAxisTime = 0x1,
    // The axis is a position axis: its labels are plain numbers without exponent, and the axis
    // title is the unit alone when the source gives no name.
    DiagramAxisPosition = 0x40000,
};

// Grid styles 0..4 (CDiagram::SetGridStyle).
enum DiagramGridStyle : int
{
    DiagramGridNone = 0,       // no grid lines, tick marks only
    DiagramGridHorizontal = 1, // dotted lines at the value ticks
    DiagramGridDotted = 2,     // dotted lines at the ticks of both axes
    DiagramGridSolid = 3,      // solid light lines at the ticks of both axes
    DiagramGridVertical = 4,   // dotted lines at the position ticks
};
constexpr int DiagramGridStyleCount = 5;

// An object the engine may delete through its interface.
class IDestroyable
{
public:
    virtual ~IDestroyable() = default;
};

// Colours values by a scale (a palette over a temperature range); gradient plotters call it.
class IValueToColor
{
public:
    virtual ~IValueToColor() = default;
    // Takes the current range; called once before a curve is drawn.
    virtual void PrepareRange() = 0;
    virtual ColorRef GetColor(double value) = 0;
};

// One curve's data, pulled by the diagram.
class IDiagramDataSource
{
public:
    virtual ~IDiagramDataSource() = default;
    // Title of the value axis (valueAxis true) or the position axis: flags (DiagramAxisFlags),
    // unit and name. Outputs the source does not know stay as they are.
    virtual void GetAxisText(bool valueAxis, int& axisFlags, CString& unit, CString& name) = 0;
    // The engine draws an axis only when the main source answers true.
    virtual bool AxisFlagA(bool valueAxis) { return true; }
    // The engine draws grid lines along an axis only when the main source answers true.
    virtual bool AxisFlagB(bool valueAxis) { return true; }
    // A non-empty text names the curve in the diagram's legend.
    virtual CString GetExtraText() { return CString(); }
    // The range the source wants on an axis; false when it has none.
    virtual bool GetAxisRange(double& minimum, double& maximum, bool valueAxis) = 0;
    // True: the axis runs exactly over the range; false: the range widens to whole tick steps.
    virtual bool AxisFlagC(bool valueAxis) { return true; }
    // The plotter that draws the curve (owned by the source); null draws nothing.
    virtual CPlotter* GetPlotter() = 0;
    // Starts an iteration: non-zero when there are points.
    virtual DiagramPointHandle BeginPoints() = 0;
    virtual void NextPoint(DiagramPointHandle* handle, double* x, double* y, double* y2)
    {
        NextValue(handle, x, y, y2);
    }
    // Gives the current point and advances; after the last point it sets *handle to zero.
    virtual void NextValue(DiagramPointHandle* handle, double* x, double* y, double* y2) = 0;
    // Extra pixels left of and right of the curve that its drawing needs (markers, wide pens).
    virtual std::pair<int, int> GetExtraPair() { return {0, 0}; }
    // One row of the details table: header rows describe the source, value rows carry a colour.
    // False past the last row.
    virtual bool GetTableRow(int row, CString& name, CString& value, ColorRef& colour, bool header) = 0;
    // True: the curve is left out of the automatic axis ranges (a reference line, a marker).
    virtual bool ExtraFlag() { return false; }
};

// The ordered sources of one diagram, one of them the main source (axis titles and ranges come
// from it first). The list does not own its sources.
class IDiagramDataSourceList
{
public:
    virtual ~IDiagramDataSourceList() = default;
    virtual std::vector<IDiagramDataSource*> GetSourcesList() const = 0;
    virtual IDiagramDataSource* GetMainSource() const = 0;
    virtual void AddDataSource(IDiagramDataSource* source, bool main) = 0;
    virtual void RemoveDataSource(IDiagramDataSource* source) = 0;
    virtual void RemoveAll() = 0;
    // Whether the source's curve is drawn.
    virtual bool IsSourceVisible(const IDiagramDataSource* source) const = 0;
    // Offset added to the source's values when drawn (stacked curves).
    virtual double GetValueOffset(const IDiagramDataSource* source) const = 0;
    // Maps a value of a source to the value axis (a scale applied on drawing).
    virtual double MapValue(double value) const = 0;
};

// Lists whose sources may use a second value axis at the right.
class IDiagramDataSourceListLR
{
public:
    virtual ~IDiagramDataSourceListLR() = default;
    // 0: the source uses the left value axis; 1: the right one.
    virtual int GetValueAxisSide(const IDiagramDataSource* source) const = 0;
};

} // namespace tessaro
