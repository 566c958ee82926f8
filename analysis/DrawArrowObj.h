#pragma once
// DrawArrowObj: the drawing object of kind 17 ("draw_arrow"): a straight or curved line through
// two or more image points with an arrow head at its start, its end, both or neither, in a colour
// and width of the user's choice. It measures nothing and has no label. Width and heads are in
// image pixels, so they scale with the zoom; points address pixel centres. Its properties dialog
// (CDialogArrowObj) changes it live and records the change for undo. User-interface thread only.
#include "analysis/AnaBaseLineObj.h"

#include <QPainterPath>
#include <QTransform>

namespace tessaro {

class DrawArrowObj : public AnaBaseLineObj
{
public:
    static constexpr int Kind = 17;
    enum LineStyle : int
    {
        LineStraight = 0,
        LineCurve = 1,
    };
    enum ArrowStyle : int
    {
        ArrowNone = 0,
        ArrowStart = 1,
        ArrowEnd = 2,
        ArrowBoth = 3,
    };
    static constexpr int MinWidth = 1;
    static constexpr int MaxWidth = 20;

    DrawArrowObj(const AnaObjectClassInfo& info, AnaObjectOwner* owner, int index);
    // Index -1, the two corner pixels of the rectangle.
    DrawArrowObj(AnaObjectOwner* owner, const QRect& rect);

    int GetLineStyle() const { return m_lineStyle; }
    int GetArrowStyle() const { return m_arrowStyle; }
    int GetWidth() const { return m_width; }
    // ARGB.
    QRgb GetColor() const { return m_color; }
    void SetLineStyle(int style);
    void SetArrowStyle(int style);
    void SetWidth(int width);
    void SetColor(QRgb color) { m_color = color; }

    // Whether a head is drawn at the start (true) or at the end.
    bool ShowsHead(bool atStart) const;
    // Image coordinates (of pixel centres) to view coordinates.
    QTransform GetWorldTransform() const;
    // The line through the points in image coordinates (shortened under the heads) and the heads.
    QPainterPath GetLinePath() const;
    QPainterPath GetHeadsPath() const;

    // ---- AnaObject --------------------------------------------------------------------------------
    bool HitTest(const QPoint& viewPoint, int& distance) const override;
    CString GetLabelText(bool withFilterMark) const override;
    bool GetContextCommand(int command, CString& textKey, CString& defaultText, int& state) const override;
    void GetDefaultCommand(int& command) const override;
    void RunCommand(int command) override;
    void SaveBody(IOStream& out) const override;
    bool LoadKey(IIStream& in, const CString& key) override;
    QRect GetLabelBoxRect() const override { return QRect(); }
    bool IsOutside(const QRect&) const override { return false; }
    QRect GetBoundingRect() const override;
    void Paint(QPainter& painter, int paintOption, bool withoutLabel) const override;

private:
    // The head polygon at `tip`, pointing along `direction` (a unit vector towards the tip).
    QPolygonF HeadPolygon(const QPointF& tip, const QPointF& direction) const;

    int m_lineStyle = LineCurve;
    int m_width = 2;
    QRgb m_color = 0xFFFF0000;
    int m_arrowStyle = ArrowEnd;
};

} // namespace tessaro
