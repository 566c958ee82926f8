#pragma once
// DrawBoxObj: the drawing object for annotations: a rectangle (kind 18 "draw_rect"), an ellipse
// (kind 19 "draw_ellipse") or a text box (kind 20 "draw_text"), each with an optional centred text,
// an outline of a chosen width and colour and an optional, possibly translucent, background. It
// measures nothing and has no label. The outline width is in image pixels, so it grows with the
// zoom; the text size follows the zoom and the text scale. Its Properties command runs the editor of
// its class (AnaObjectEditors.h), a dialog that changes it live and records the change for undo.
// User-interface thread only.
#include "analysis/AnaRectObj.h"

#include <QRectF>
#include <QTransform>

#include <functional>

class QPainterPath;

namespace tessaro {

// The six properties of a drawing box, as the dialog snapshots and restores them.
struct BoxPropertiesSnapshot
{
    CString text;
    double textScale = 1.0;
    int lineWidth = 1;
    QRgb textColor = 0xFF000000;
    QRgb lineColor = 0xFFFF0000;
    QRgb fillColor = 0x00FFFFFF;
    // Equal text, scales within 1e-5, equal width and colours.
    bool IsSame(const BoxPropertiesSnapshot& other) const;
};

class DrawBoxObj : public AnaRectObj
{
public:
    static constexpr int KindRect = 18;
    static constexpr int KindEllipse = 19;
    static constexpr int KindText = 20;
    static constexpr int CommandProperties = 1015;
    static constexpr int MinLineWidth = 0;
    static constexpr int MaxLineWidth = 20;
    static constexpr int MinScalePercent = 10;
    static constexpr int MaxScalePercent = 500;
    // Loaded texts are cut to this many characters.
    static constexpr int MaxTextLength = 4096;

    DrawBoxObj(const AnaObjectClassInfo& info, AnaObjectOwner* owner, int index);
    // Index -1, the given kind (18, 19 or 20) over the image rectangle.
    DrawBoxObj(AnaObjectOwner* owner, int kind, const QRect& rect);

    // The kind's defaults: no text (kind 20: "Note"), scale 1, a red outline of 1 pixel, black
    // text, no background (kind 20: half-transparent white).
    void ResetProperties();

    const CString& GetText() const { return m_properties.text; }
    void SetText(const CString& text) { m_properties.text = text; }
    double GetTextScale() const { return m_properties.textScale; }
    // Kept within 10 % to 500 %.
    void SetTextScale(double scale);
    int GetLineWidth() const { return m_properties.lineWidth; }
    // Kept within 0 to 20.
    void SetLineWidth(int width);
    QRgb GetTextColor() const { return m_properties.textColor; }
    void SetTextColor(QRgb color) { m_properties.textColor = color; }
    QRgb GetLineColor() const { return m_properties.lineColor; }
    void SetLineColor(QRgb color) { m_properties.lineColor = color; }
    QRgb GetFillColor() const { return m_properties.fillColor; }
    void SetFillColor(QRgb color) { m_properties.fillColor = color; }
    const BoxPropertiesSnapshot& GetProperties() const { return m_properties; }
    void SetProperties(const BoxPropertiesSnapshot& properties);

    // The shape in image coordinates (through pixel centres), and the room its text gets: inside
    // the outline, and for an ellipse the rectangle inscribed in it.
    QRectF GetShapeRect() const;
    QRectF GetTextRect() const;
    // Image to view coordinates.
    QTransform GetWorldTransform() const;

    // ---- AnaObject --------------------------------------------------------------------------------
    CString GetLabelText(bool withFilterMark) const override;
    bool GetContextCommand(int command, CString& textKey, CString& defaultText, int& state) const override;
    void GetDefaultCommand(int& command) const override;
    void RunCommand(int command) override;
    void SaveBody(IOStream& out) const override;
    bool LoadKey(IIStream& in, const CString& key) override;
    void BeforeLoad(IIStream& in) override;
    QFont GetFont() const override;
    QRect GetLabelBoxRect() const override { return QRect(); }
    QRect GetBoundingRect() const override;
    void Paint(QPainter& painter, int paintOption, bool withoutLabel) const override;
    void PaintLabel(QPainter&) const override {}

private:
    QPainterPath ShapePath() const;

    BoxPropertiesSnapshot m_properties;
};

} // namespace tessaro
