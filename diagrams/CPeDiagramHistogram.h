#pragma once
// CPeDiagramHistogram: the histogram diagram of an area ("Histogram"): the density of the area's
// histogram over temperature (and of up to three connected areas), with an optional band cursor
// (CPeHistogramCursor) between two temperatures that reads the share of the area's pixels inside
// the band. The cursor's limits live in the area's CPeHistogramCursorData. User-interface thread
// only.
#include "diagrams/CPeDiagram.h"
#include "platform/dravune/CDiagramCursor.h"

namespace tessaro {

class CHistogram;
class CPeDiagramSourceHist;
class CPeHistogramCursorData;

class CPeDiagramHistogram : public CPeDiagram
{
public:
    explicit CPeDiagramHistogram(IDiagramColorer* colorer) : CPeDiagram(colorer) {}

    void BindObject(AnaObject* object, const std::vector<AnaObject*>& objects) override;
    // The object's cursor settings get "show" false, then the engine clears the cursors.
    void ClearCursors() override;
    CString GetTypeName() const override;
    bool AcceptsObject(const AnaObject* object) const override;
    bool AcceptsConnectedObjects(const AnaObject* object) const override { return object == nullptr; }
    void AddSource(AnaObject* object, bool single, bool main, ColorRef colour,
                   CPeDiagramSourceList& list) override;

    // Clears the cursors and, when the object's settings (created with `create`) say "show", adds
    // a band cursor with their limits.
    void RebuildCursor(bool create);
    CPeDiagramSourceHist* GetMainHistogramSource() const;
    // The main area's histogram, or null.
    const CHistogram* GetHistogram() const;
};

class CPeHistogramCursor : public IDiagramCursor
{
public:
    static constexpr QRgb FillColor = 0xFFE4E8EF;
    static constexpr QRgb EdgeColor = 0xFFDB70DB;

    explicit CPeHistogramCursor(CPeDiagramHistogram& diagram);

    // Takes the limits from the settings (or, when none are stored, places them over the middle
    // half of the trimmed range) in increasing order.
    void InitLimits(const CPeHistogramCursorData& data);
    double GetLower() const { return m_lower; }
    double GetUpper() const { return m_upper; }

    void SetInfo(const QRect& infoRect, const IAxis* axis) override;
    bool HitTest(const QPoint& point, QCursor* shape) override;
    bool IsMovable() override;
    void BeginMove(const QPoint& point) override;
    void Move(const QPoint& point) override;
    void OnMoveEnd() override {}
    QRect GetPaintRect() override;
    void PrePaint(QPainter& painter) override;
    void PostPaint(QPainter& painter) override;
    bool GetInfoString(int row, CString& name, CString& value, ColorRef& colour) override;

    // A limit held within the horizontal axis range.
    double Clamp(double value) const;
    // Share of the main area's pixels between the limits, 0..1.
    double GetDensity() const;

private:
    // Writes the limits (ordered) and their bins into the object's settings, "show" true.
    void StoreLimits();

    CPeDiagramHistogram& m_diagram;
    QRect m_infoRect;
    const IAxis* m_axis = nullptr;
    double m_lower = 0.0;
    double m_upper = -1.0;
    double m_startLower = 0.0;
    double m_startUpper = 0.0;
    QPoint m_startPoint;
    int m_dragEdge = 0; // -1 lower edge, 1 upper edge, 0 the band
};

// The density of the bins between two values: the pixels of the bins from the lower value's bin
// to the upper value's, with the partial first and last bins counted in proportion.
double GetDensityForValueRange(const CHistogram& histogram, double lower, double upper);

} // namespace tessaro
