#pragma once
// CCoordinateSystem: the conversion between image pixels and world units of a document. A system
// is either automatic (world units are pixels) or calibrated: a unit from the unit list and the
// number of those units one pixel spans along x and along y. The rulers calibrate it from known
// lengths, the optics pane from a known field of view; measure lines, profile lengths and area
// sizes read their values through it. Listeners (CCoordinateSystemEventSink) hear every change.
// Calibration refuses zero and non-finite lengths, so a conversion never divides by zero.
// User-interface thread only.
#include "platform/dravune/EventSource.h"
#include "platform/dravune/Geometry.h"
#include "platform/framework/CString.h"

namespace tessaro {

// One unit of the unit list. metres: the unit's length in metres; 0 for the pixel unit.
struct CCoordinateUnit
{
    const char* key = "";
    const char* shortName = "";
    const char* longName = "";
    double metres = 0.0;

    // The unit's name: its short form (symbol) with `shortForm`, else its long form.
    CString GetName(bool shortForm) const;
    bool IsPixel() const { return metres == 0.0; }
    bool operator==(const CCoordinateUnit& other) const;
};

class CCoordinateSystem;

class CCoordinateSystemEventSink
{
public:
    virtual void OnCoordinateSystemChanged(const CCoordinateSystem& system) = 0;

protected:
    ~CCoordinateSystemEventSink() = default;
};

class CCoordinateSystem
{
public:
    enum UnitIndex : int
    {
        unitPixel = 0,
        unitMillimeter = 1,
        unitCentimeter = 2,
        unitMeter = 3,
        unitKilometer = 4,
        unitInch = 5,
        unitFoot = 6,
        unitYard = 7,
    };

    CCoordinateSystem() = default;
    // A copy has the same calibration and no listeners.
    CCoordinateSystem(const CCoordinateSystem& other);
    CCoordinateSystem& operator=(const CCoordinateSystem& other);

    // The unit list.
    static int GetUnitCount();
    // The unit at `index`; -1 (or an index outside the list) gives the current unit.
    const CCoordinateUnit& GetUnit(int index) const;
    // The index of the unit in the list; -1 when it is none of them.
    static int GetUnitIndex(const CCoordinateUnit& unit);
    // The index of the current unit.
    int GetSelectedUnit() const { return m_unit; }
    bool IsAutomatic() const { return m_unit == unitPixel; }

    // Back to pixels (1 unit per pixel on both axes). `unused` is kept for callers that pass a
    // mode; every mode means pixels.
    void SetAutoCoordinateSystem(int unused = 0);
    // One calibration for both axes: `length` world units along `segment` (image pixels).
    // False, and nothing changes, when the segment or the length is zero or not finite, or the
    // unit is not a world unit of the list.
    bool SetCoordinateSystem(const CGeoSegment& segment, double length, int unit);
    // x from the first segment, y from the second; the same refusals.
    bool SetCoordinateSystem(const CGeoSegment& xSegment, double xLength, const CGeoSegment& ySegment,
                             double yLength, int unit);
    // Direct calibration in units per pixel; refused for zero or non-finite factors.
    bool SetCoordinateSystem(double xUnitsPerPixel, double yUnitsPerPixel, int unit);

    double GetXUnitsPerPixel() const { return m_xUnitsPerPixel; }
    double GetYUnitsPerPixel() const { return m_yUnitsPerPixel; }
    // The area of one pixel in square units.
    double OnePixelArea() const { return m_xUnitsPerPixel * m_yUnitsPerPixel; }

    // Image point (pixels) to world point (current units) and back.
    CGeoPoint TPO2World(const CGeoPoint& point) const;
    CGeoPoint World2TPO(const CGeoPoint& point) const;

    bool operator==(const CCoordinateSystem& other) const;

    void AddSink(CCoordinateSystemEventSink& sink) const { m_sinks.AddSink(sink); }
    void RemoveSink(CCoordinateSystemEventSink& sink) const { m_sinks.RemoveSink(sink); }

private:
    // Stores the calibration and notifies the listeners when it changed.
    void Apply(int unit, double xUnitsPerPixel, double yUnitsPerPixel);

    int m_unit = unitPixel;
    double m_xUnitsPerPixel = 1.0;
    double m_yUnitsPerPixel = 1.0;
    EventSourceT<CCoordinateSystemEventSink> m_sinks;
};

} // namespace tessaro
