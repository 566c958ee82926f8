#pragma once
// AnaLabelObj: the label of kind 22 ("label"): a box on the image that shows an optional caption
// and chosen values of the object it belongs to (its labelled object, or target, linked through
// the owner), with an optional arrow from the box to that object. It holds the caption, the ids of
// the values it shows (in order), its appearance, the arrow's end on the target (position) and the
// offset of the box centre from it, all in image coordinates. The label follows its target: when
// the target moves, changes or is recalculated the label lays its text out again and its arrow end
// slides to the point of the target nearest to the box.
//
// Text is measured with the label font's metrics, without a window, so saving and automation work
// headless. The measured layout is cached per zoom ratio and resolution and rebuilt when the text,
// the values or the look change.
//
// Its Properties command runs the editor of its class (AnaObjectEditors.h), the label dialog; a
// label hidden there is
// deleted when the dialog ends with OK. User-interface thread only.
#include "analysis/AnaObject.h"
#include "analysis/LabelAppearance.h"

#include <QPointF>

#include <functional>
#include <utility>
#include <vector>

namespace tessaro {

// The measured text of a label: the lines (caption, value text) and their sizes in view pixels.
struct LabelLayout
{
    std::vector<std::pair<CString, CString>> lines;
    int titleWidth = 0;
    int titleHeight = 0;
    int widestValue = 0;
    int totalHeight = 0;
    int widestCaption = 0;
    double linePitch = 0.0;
};

class AnaLabelObj : public AnaObject
{
public:
    static constexpr int Kind = AnaKindLabel;
    static constexpr int CommandProperties = 1015;
    // The smallest gap between the arrow's tip and its end on the target, in view pixels.
    static constexpr int MinArrowGap = 4;
    // Loaded captions and value lists are cut to these lengths (characters).
    static constexpr int MaxCaptionLength = 1024;
    static constexpr int MaxDisplayedLength = 4096;

    AnaLabelObj(const AnaObjectClassInfo& info, AnaObjectOwner* owner, int index);
    // A label at an image position with its box centred `boxOffset` away, in the default
    // appearance (shown).
    AnaLabelObj(AnaObjectOwner* owner, const QPointF& position, const QPointF& boxOffset);
    // A new label for `target` (not linked yet): the target's values flagged for labels, the box
    // at the target's default label place and the arrow's end on the target's nearest point.
    AnaLabelObj(AnaObjectOwner* owner, const AnaObject& target);

    const CString& GetCaption() const { return m_caption; }
    // Sets the caption when it differs (the layout is measured again).
    void SetCaption(const CString& caption);
    void GetDisplayedValues(std::vector<CString>& ids) const { ids = m_displayed; }
    const std::vector<CString>& GetDisplayedValues() const { return m_displayed; }
    // Sets the ids when they differ (compared in order).
    void SetDisplayedValues(const std::vector<CString>& ids);
    const LabelAppearance& GetAppearance() const { return m_appearance; }
    void SetAppearance(const LabelAppearance& appearance);
    int GetScalePercent() const { return m_appearance.GetScalePercent(); }
    // Sets the scale when the percent differs; the previous percent.
    int SetScalePercent(int percent);
    QPointF GetPosition() const { return m_position; }
    QPointF GetBoxOffset() const { return m_boxOffset; }
    int GetPosOffset() const { return m_posOffset; }
    void SetPosOffset(int offset) { m_posOffset = offset; }
    bool GetPosPixelCenter() const { return m_posPixelCenter; }
    void SetPosPixelCenter(bool center) { m_posPixelCenter = center; }
    // True while a loaded label waits for its target to give it a position.
    bool IsPositionPending() const { return m_positionPending; }

    // The text lines: the caption (when set), then "caption: value" per line of the layout.
    std::vector<CString> GetLines() const;
    // The layout, measured again when the zoom, the resolution or the text changed.
    const LabelLayout& GetLayout() const;
    void InvalidateLayout() { m_cachedZoom = -1.0; }
    // Width and height of the box in view pixels (at least 14 x 10).
    QSize GetBoxSize() const;
    // The box in view coordinates.
    QRect GetBoxRect() const;
    // The arrow's start and end in view coordinates; equal when no arrow is drawn.
    std::pair<QPoint, QPoint> GetArrowPoints() const;

    // Re-anchors on the target: the box stays, the arrow's end slides to the target's point
    // nearest to the box centre (a pending position first takes the target's anchor).
    void PlaceAtObject(const AnaObject& target);
    // Lays the text out again between two view updates, when the owner knows the target.
    void Refresh();

    // ---- AnaObject --------------------------------------------------------------------------------
    bool HitTest(const QPoint& viewPoint, int& distance) const override;
    bool MoveBy(const QRect& startRect, const QPoint& from, const QPoint& to) override;
    bool MoveHandle(int& handle, const QPoint& handleStart, const QPoint& dragStart,
                    const QPoint& current) override;
    void GetNearestPoint(const QPointF&, AnaNearestPoint&) const override {}
    int GetHandleCount() const override { return 5; }
    bool IsHandleVisible(int n) const override { return n != 5; }
    QPoint GetHandlePosition(int n) const override;
    Qt::CursorShape GetHandleCursor(int n) const override;
    QRect GetHandleRect(int n) const override;
    CString GetLabelText(bool withFilterMark) const override;
    bool GetContextCommand(int command, CString& textKey, CString& defaultText, int& state) const override;
    void GetDefaultCommand(int& command) const override;
    void RunCommand(int command) override;
    void OnAppMessage(const AppMessage& message) override;
    bool ReceivesAppMessages() const override { return true; }
    void Load(IIStream& in) override;
    void SaveBody(IOStream& out) const override;
    bool LoadKey(IIStream& in, const CString& key) override;
    void BeforeLoad(IIStream& in) override;
    bool TestAttribute(int attribute) const override;
    bool IsOutside(const QRect&) const override { return false; }
    QFont GetFont() const override;
    QRect GetBoundingRect() const override;
    void Paint(QPainter& painter, int paintOption, bool withoutLabel) const override;
    void PaintLabel(QPainter&) const override {}

private:
    void UpdateAnchorRect();
    AnaObject* GetTarget() const;
    void UpdateView();
    // Image point (continuous) to view and back, through the owner's transform.
    QPointF AnchorToView(const QPointF& imagePoint) const;
    QPointF ViewToAnchor(const QPointF& viewPoint) const;
    // The target's point nearest to `imagePoint` (the point itself when the target offers none).
    AnaNearestPoint NearestOnTarget(const AnaObject& target, const QPointF& imagePoint) const;
    void BuildLines(const AnaObject& target, LabelLayout& layout) const;
    void MeasureLayout(LabelLayout& layout) const;

    CString m_caption;
    std::vector<CString> m_displayed;
    LabelAppearance m_appearance;
    QPointF m_position;
    QPointF m_boxOffset;
    int m_posOffset = 0;
    bool m_posPixelCenter = false;
    bool m_positionPending = false;
    mutable LabelLayout m_layout;
    mutable double m_cachedZoom = -1.0;
    mutable int m_cachedDpi = 96;
};

// The fill and text colours a label of `target` draws with: the target's actuator colours while
// an actuator is attached and active, otherwise the given ones.
void GetLabelAlarmColors(const AnaObject& target, QRgb& fill, QRgb& text);

// Deletes, through the owner, every label of the owner whose appearance hides it.
void DeleteSwitchedOffLabels(AnaObjectOwner& owner);

} // namespace tessaro
