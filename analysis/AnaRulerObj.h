#pragma once
// AnaRulerObj: the ruler (kinds 12 free, 13 horizontal, 14 vertical): a line that stands for a
// known length in the real world. The document's rulers calibrate its coordinate system
// (CalibrateCoordinateSystem): one ruler scales both axes, two give x and y separately. The ruler
// draws its length as a scale with ticks and numbers, an arrow head at its end, its axis letter
// and the unit's name. Its properties dialog (CDialogRulerObj) edits length and unit.
// User-interface thread only.
#include "analysis/AnaBaseLineObj.h"
#include "platform/dravune/Geometry.h"

namespace tessaro {

class CCoordinateSystem;

class AnaRulerObj : public AnaBaseLineObj
{
public:
    static constexpr int KindFree = 12;
    static constexpr int KindHorizontal = 13;
    static constexpr int KindVertical = 14;
    enum Axis : int
    {
        AxisNone = 0,
        AxisX = 1,
        AxisY = 2,
        AxisXY = 3,
    };

    AnaRulerObj(const AnaObjectClassInfo& info, AnaObjectOwner* owner, int index);
    // Index -1; the rectangle's corners are the two points.
    AnaRulerObj(AnaObjectOwner* owner, int index, int kind, const QRect& rect);

    int GetAxis() const { return m_axis; }
    void SetAxis(int axis) { m_axis = axis; }
    double GetLength() const { return m_length; }
    void SetLength(double length) { m_length = length; }
    // Index into the coordinate system's unit list.
    int GetUnit() const { return m_unit; }
    void SetUnit(int unit) { m_unit = unit; }
    // From the first to the last point, in image coordinates.
    CGeoSegment GetSegment() const;
    // Whether length and segment can calibrate (neither is zero).
    bool CanCalibrate() const;

    // The value of tick `i` of `intervals` on a ruler of `length`, rounded to the length's precision.
    static double TickValue(int i, int intervals, double length);
    // Intervals of the scale on a ruler `viewLength` view pixels long.
    static int IntervalCount(double viewLength);

    // ---- AnaObject / AnaBaseLineObj ---------------------------------------------------------------
    CString GetLabelText(bool withFilterMark) const override;
    bool GetContextCommand(int command, CString& textKey, CString& defaultText, int& state) const override;
    void GetDefaultCommand(int& command) const override;
    void RunCommand(int command) override;
    void SaveBody(IOStream& out) const override;
    bool LoadKey(IIStream& in, const CString& key) override;
    bool IsOutside(const QRect&) const override { return false; }
    QRect GetBoundingRect() const override;
    void Paint(QPainter& painter, int paintOption, bool withoutLabel) const override;
    void PaintLabel(QPainter&) const override {}
    int GetHitTolerance() const override { return 15; }
    bool IsVerticalConstraint() const override;
    bool IsHorizontalConstraint() const override;
    bool UsesPixelCenters() const override { return false; }

private:
    // The transform that puts the ruler along +x from its first view point.
    QTransform RulerTransform(double& viewLength) const;
    int DefaultUnit() const;

    int m_axis = AxisNone;
    double m_length = 100.0;
    int m_unit = 0;
};

// Sets the coordinate system from the first two rulers of `objects` (leaving out `removed`):
// none gives pixels; one calibrates both axes; with two, the one nearer the horizontal gives x.
// The rulers' axes are assigned and both take the unit of `unitFrom` (when it is one of them).
// Rulers that cannot calibrate (zero length) leave the system in pixels. Returns whether the
// system is calibrated afterwards.
bool CalibrateCoordinateSystem(const std::vector<AnaObject*>& objects, const AnaObject* removed,
                               const AnaRulerObj* unitFrom, CCoordinateSystem& system);

} // namespace tessaro
