#pragma once
// AnaLabelObj: the label of kind 22 ("label"): a box on the image that shows an optional caption
// and chosen values of the object it belongs to (its labelled object, linked through the owner),
// with an optional arrow from the box to that object. It holds the caption, the ids of the values
// it shows (in order), its appearance, the arrow's end on the labelled object (position) and the
// offset of the box centre from it, all in image coordinates. Its Properties command opens the
// label dialog (LabelObjectDialog); a label hidden there is deleted when the dialog ends with OK.
// User-interface thread only.
#include "analysis/AnaObject.h"
#include "analysis/LabelAppearance.h"

#include <QPointF>

#include <vector>

namespace tessaro {

class LabelObjectDialog;

class AnaLabelObj : public AnaObject
{
public:
    static constexpr int Kind = AnaKindLabel;
    static constexpr int CommandProperties = 1015;

    AnaLabelObj(const AnaObjectClassInfo& info, AnaObjectOwner* owner, int index);
    // A label at an image position with its box centred `boxOffset` away, in the default
    // appearance (shown).
    AnaLabelObj(AnaObjectOwner* owner, const QPointF& position, const QPointF& boxOffset);

    const CString& GetCaption() const { return m_caption; }
    // Sets the caption when it differs.
    void SetCaption(const CString& caption);
    void GetDisplayedValues(std::vector<CString>& ids) const { ids = m_displayed; }
    const std::vector<CString>& GetDisplayedValues() const { return m_displayed; }
    // Sets the ids when they differ (compared in order).
    void SetDisplayedValues(const std::vector<CString>& ids);
    const LabelAppearance& GetAppearance() const { return m_appearance; }
    void SetAppearance(const LabelAppearance& appearance) { m_appearance = appearance; }
    int GetScalePercent() const { return m_appearance.GetScalePercent(); }
    void SetScalePercent(int percent);
    QPointF GetPosition() const { return m_position; }
    QPointF GetBoxOffset() const { return m_boxOffset; }
    // The text lines of the box: the caption (when set), then "caption: value" per shown value.
    std::vector<CString> GetLines() const;
    // The box in view coordinates.
    QRect GetBoxRect() const;

    // The dialog of the Properties command runs through this runner (tests and screenshots play
    // the user; an empty runner runs it modally).
    using DialogRunner = std::function<int(LabelObjectDialog&)>;
    static DialogRunner& PropertiesDialogRunner();

    // ---- AnaObject --------------------------------------------------------------------------------
    bool HitTest(const QPoint& viewPoint, int& distance) const override;
    bool MoveBy(const QRect& startRect, const QPoint& from, const QPoint& to) override;
    CString GetLabelText(bool withFilterMark) const override;
    bool GetContextCommand(int command, CString& textKey, CString& defaultText, int& state) const override;
    void GetDefaultCommand(int& command) const override;
    void RunCommand(int command) override;
    void SaveBody(IOStream& out) const override;
    bool LoadKey(IIStream& in, const CString& key) override;
    void BeforeLoad(IIStream& in) override;
    bool IsOutside(const QRect&) const override { return false; }
    QRect GetBoundingRect() const override;
    void Paint(QPainter& painter, int paintOption, bool withoutLabel) const override;
    void PaintLabel(QPainter&) const override {}

private:
    void UpdateAnchorRect();

    CString m_caption;
    std::vector<CString> m_displayed;
    LabelAppearance m_appearance;
    QPointF m_position;
    QPointF m_boxOffset;
};

// Deletes, through the owner, every label of the owner whose appearance hides it.
void DeleteSwitchedOffLabels(AnaObjectOwner& owner);

} // namespace tessaro
