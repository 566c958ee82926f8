#pragma once
// CMeasureLineObj (kind 15): a line between two points whose label tells its length in the world
// units of the owner's coordinate system. CMeasureAngleObj (kind 16): three points whose label
// tells the angle at the middle point in degrees, drawn with a small arc. Lists name them short
// ("M1"); on the image they show the value ("M1: 12.50 m"). They recompute when a grip is dragged,
// when loaded, and when the coordinate system changes (AppMsg::CoordinateSystemChanged). User-interface
// thread only.
#include "analysis/AnaBaseLineObj.h"
#include "platform/dravune/Geometry.h"

namespace tessaro {

class CCoordinateSystem;

class CMeasureLineObj : public AnaBaseLineObj
{
public:
    static constexpr int Kind = 15;

    CMeasureLineObj(const AnaObjectClassInfo& info, AnaObjectOwner* owner, int index);
    // Index -1; the rectangle's corners are the two points.
    CMeasureLineObj(AnaObjectOwner* owner, const QRect& rect);

    double GetWorldLength() const { return m_worldLength; }
    const CString& GetUnitText() const { return m_unitText; }
    // Recomputes the value from the points in `system` (null: pixels).
    virtual void UpdateWorldLength(const CCoordinateSystem* system);

    // ---- AnaObject ----------------------------------------------------------------------------------
    bool MoveHandle(int& handle, const QPoint& handleStart, const QPoint& dragStart,
                    const QPoint& current) override;
    void Draw(QPainter& painter, int paintOption, bool withoutLabel) const override;
    void DrawHandles(QPainter& painter, const QColor& color) const override;
    QRect GetHandleRect(int n) const override;
    CString GetLabelText(bool withFilterMark) const override;
    void Load(IIStream& in) override;
    QRect GetLabelBoxRect() const override;
    bool IsOutside(const QRect&) const override { return false; }
    void Paint(QPainter& painter, int paintOption, bool withoutLabel) const override;
    void OnAppMessage(const AppMessage& message) override;
    bool ReceivesAppMessages() const override { return true; }
    bool UsesPixelCenters() const override { return false; }

protected:
    CMeasureLineObj(AnaObjectOwner* owner, int kind, const QRect& rect);
    const CCoordinateSystem* OwnerSystem() const;
    // Shows the long label for the scope's duration.
    class LongLabelScope
    {
    public:
        explicit LongLabelScope(const CMeasureLineObj& object)
            : m_object(object), m_saved(object.m_shortLabel)
        {
            object.m_shortLabel = false;
        }
        ~LongLabelScope() { m_object.m_shortLabel = m_saved; }
        LongLabelScope(const LongLabelScope&) = delete;
        LongLabelScope& operator=(const LongLabelScope&) = delete;

    private:
        const CMeasureLineObj& m_object;
        bool m_saved;
    };

    mutable bool m_shortLabel = true;
    double m_worldLength = 0.0;
    CString m_unitText;
};

class CMeasureAngleObj : public CMeasureLineObj
{
public:
    static constexpr int Kind = 16;

    CMeasureAngleObj(const AnaObjectClassInfo& info, AnaObjectOwner* owner, int index);
    CMeasureAngleObj(AnaObjectOwner* owner, const QRect& rect);

    double GetAngle() const { return m_angle; }
    // The angle at W1 between the arms to W0 and W2, in degrees from 0 to 180.
    static double AngleAt(const CGeoPoint& w0, const CGeoPoint& w1, const CGeoPoint& w2);
    // The arc's rectangle in view coordinates.
    QRect GetArcRect() const;

    void UpdateWorldLength(const CCoordinateSystem* system) override;
    bool TestAttribute(int attribute) const override;
    CString GetLabelText(bool withFilterMark) const override;
    QRect GetBoundingRect() const override;
    void Paint(QPainter& painter, int paintOption, bool withoutLabel) const override;
    int AppendPoint(const QPoint& viewPoint) override;

private:
    double m_angle = 0.0;
};

} // namespace tessaro
