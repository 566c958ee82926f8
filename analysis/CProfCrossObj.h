#pragma once
// CProfCrossObj: the cross profile (kind 2, "profile_cross"): a horizontal and a vertical profile
// line across the whole image that cross at one pixel, the cross point. Moving the crossing moves
// both lines, dragging one line moves only that line. The two lines are complete profile objects
// (kinds 5 and 6) owned by the cross: they sample the image, keep their own cursor markers and
// compute their own statistics; the cross reports their combined minimum, maximum and average and
// is their identity (index, filters, label) in the collection. The diagrams reach the lines as the
// cross's parts 0 (horizontal) and 1 (vertical).
//
// The record stores only the base keys and "position" (the cross point, 8 bytes); the lines'
// markers and thresholds are not kept. The cross point always lies in the image.
// User-interface thread only.
#include "analysis/AnaProfObj.h"

namespace tessaro {

class CProfCrossObj : public AnaProfObj
{
public:
    static constexpr int Kind = 2;

    CProfCrossObj(const AnaObjectClassInfo& info, AnaObjectOwner* owner, int index);
    // A new cross at the image point (index -1 until the collection numbers it).
    CProfCrossObj(AnaObjectOwner* owner, const QPoint& imagePoint);
    ~CProfCrossObj() override;

    // Clamps the point into the owner's thermogram and puts the lines through it: (0, y)-(W, y)
    // and (x, 0)-(x, H).
    void SetCrossPoint(int x, int y);
    QPoint GetCrossPoint() const { return QPoint(m_x, m_y); }
    AnaProfObj& GetHorizontal() { return m_horizontal; }
    AnaProfObj& GetVertical() { return m_vertical; }
    const AnaProfObj& GetHorizontal() const { return m_horizontal; }
    const AnaProfObj& GetVertical() const { return m_vertical; }

    // ---- AnaObject ----------------------------------------------------------------------------------
    void SetIndex(int index) override;
    int GetPartCount() const override { return 2; }
    AnaObject* GetPart(int n) override;
    bool HitTest(const QPoint& viewPoint, int& distance) const override;
    bool MoveBy(const QRect& startRect, const QPoint& from, const QPoint& to) override;
    bool MoveHandle(int& handle, const QPoint& handleStart, const QPoint& dragStart,
                    const QPoint& current) override;
    void Invalidate() override;
    void UpdateGeometry(const QRect& imageRect) override;
    void UpdateMask(CThermo& image) override;
    void Calculate(CThermo& image) override;
    bool Connect(AnaObject* other, bool connect) override;
    void GetNearestPoint(const QPointF& imagePoint, AnaNearestPoint& out) const override;
    void PlaceLabel(QRect& labelRect) const override;
    int GetHandleCount() const override { return 5; }
    QPoint GetHandlePosition(int n) const override;
    Qt::CursorShape GetHandleCursor(int n) const override;
    void GetMinMaxAvg(double& minimum, double& maximum, double& average) const override;
    void CopyPixels(const PixelValue* source, PixelValue* target, int width, int height) const override;
    bool TestAttribute(int attribute) const override;
    QRect GetRect() const override;
    QPoint GetAnchorPoint() const override;
    void GetValueIds(std::vector<CString>& ids) const override;
    bool GetValue(const CString& id, AnaObjectValue& value) const override;
    bool GetContextCommand(int command, CString& textKey, CString& defaultText, int& state) const override;
    void RunCommand(int command) override;
    void SaveBody(IOStream& out) const override;
    bool LoadKey(IIStream& in, const CString& key) override;
    void BeforeLoad(IIStream& in) override;
    void AfterLoad(IIStream& in) override;
    QRect GetLabelBoxRect() const override;
    bool IsOutside(const QRect& imageRect) const override;
    void Paint(QPainter& painter, int paintOption, bool withoutLabel) const override;
    void CollectLinePixels(const QRect& clip, std::vector<QPoint>& out) const override;

private:
    QSize GetImageSize() const;

    int m_x = 0;
    int m_y = 0;
    AnaProfObj m_horizontal;
    AnaProfObj m_vertical;
};

} // namespace tessaro
