#pragma once
// IAxis and CDiagramAxis: one axis of a diagram, the mapping between its values and pixels, its
// ticks and title. The diagram lays its axes out (CDiagram::UpdateLazyDataNow); cursors and
// windows use the mapping to convert mouse positions.
#include "platform/framework/CString.h"

#include <vector>

namespace tessaro {

class IAxis
{
public:
    virtual ~IAxis() = default;
    // Pixel coordinate of a value: x for a horizontal axis, y (growing downwards) for a vertical one.
    virtual double ValueToPixel(double value) const = 0;
    virtual double PixelToValue(double pixel) const = 0;
    virtual double GetMin() const = 0;
    virtual double GetMax() const = 0;
    virtual bool IsVertical() const = 0;
    virtual bool IsTimeAxis() const = 0;
    // The data position nearest to value (the x values of the main curve on a position axis);
    // value itself when the axis knows no data positions.
    virtual double SnapToData(double value) const = 0;
};

struct DiagramTick
{
    double value = 0.0;
    CString label;
};

class CDiagramAxis : public IAxis
{
public:
    explicit CDiagramAxis(bool vertical) : m_vertical(vertical) {}

    double ValueToPixel(double value) const override;
    double PixelToValue(double pixel) const override;
    double GetMin() const override { return m_min; }
    double GetMax() const override { return m_max; }
    bool IsVertical() const override { return m_vertical; }
    bool IsTimeAxis() const override { return (m_flags & 0x1) != 0; }
    double SnapToData(double value) const override;

    // The pixels of the range ends: left and right for a horizontal axis, bottom and top for a
    // vertical one.
    void SetPixelSpan(double pixelOfMin, double pixelOfMax);
    double GetPixelOfMin() const { return m_pixelOfMin; }
    double GetPixelOfMax() const { return m_pixelOfMax; }
    // An empty or reversed range is kept as given; the mapping then puts every value at the
    // pixel of the minimum.
    void SetRange(double minimum, double maximum);
    // Title parts and flags (DiagramAxisFlags) of the main source.
    void SetTitle(const CString& name, const CString& unit, int flags);
    CString GetTitle() const;
    int GetFlags() const { return m_flags; }
    // Sorted data positions for SnapToData (copied).
    void SetSnapValues(std::vector<double> values);
    // Recomputes the ticks for the range, with at most maxTicks of them.
    void MakeTicks(int maxTicks);
    const std::vector<DiagramTick>& GetTicks() const { return m_ticks; }
    double GetTickStep() const { return m_tickStep; }

private:
    bool m_vertical;
    double m_min = 0.0;
    double m_max = 1.0;
    double m_pixelOfMin = 0.0;
    double m_pixelOfMax = 1.0;
    int m_flags = 0;
    CString m_name;
    CString m_unit;
    std::vector<double> m_snapValues;
    std::vector<DiagramTick> m_ticks;
    double m_tickStep = 0.0;
};

} // namespace tessaro
