/*
 * Draws and stores a rectangle, ellipse or text box with centred text; one class serves the three
 * kinds and branches on GetKind. GetShapeRect derives the outline from the pixel rectangle, and
 * GetTextRect derives the text's room from that. Paint and GetBoundingRect take these image
 * coordinates to the view through GetWorldTransform. The look is held in one
 * BoxPropertiesSnapshot, which ResetProperties fills with the kind's defaults before LoadKey
 * overwrites single values.
 */
#include "analysis/DrawBoxObj.h"

#include "analysis/AnaObjectClassInfo.h"
#include "analysis/AnaObjectEditors.h"
#include "analysis/AnaObjectOwner.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/dravune/ImageTransform.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace tessaro {

namespace {

// The three entries share one C++ class, so an object's kind number alone tells its shape and
// defaults.
const AnaObjectClassInfoImpl<DrawBoxObj> s_rectClass("draw_rect", DrawBoxObj::KindRect, IsDrawingObject);
const AnaObjectClassInfoImpl<DrawBoxObj> s_ellipseClass("draw_ellipse", DrawBoxObj::KindEllipse,
                                                        IsDrawingObject);
const AnaObjectClassInfoImpl<DrawBoxObj> s_textClass("draw_text", DrawBoxObj::KindText, IsDrawingObject);

// Text rectangles this small or smaller hold no text.
constexpr double kMinTextExtent = 1.1920929e-7;

} // namespace

bool BoxPropertiesSnapshot::IsSame(const BoxPropertiesSnapshot& other) const
{
    return text == other.text && std::abs(textScale - other.textScale) <= 1e-5 &&
           lineWidth == other.lineWidth && textColor == other.textColor && lineColor == other.lineColor &&
           fillColor == other.fillColor;
}

DrawBoxObj::DrawBoxObj(const AnaObjectClassInfo& info, AnaObjectOwner* owner, int index)
    : AnaRectObj(info, owner, index)
{
    // Must follow the base constructor, because the defaults depend on the kind.
    ResetProperties();
}

DrawBoxObj::DrawBoxObj(AnaObjectOwner* owner, int kind, const QRect& rect) : AnaRectObj(owner, -1, kind, rect)
{
    SetImageRect(rect);
    ResetProperties();
}

void DrawBoxObj::ResetProperties()
{
    const bool textBox = GetKind() == KindText;
    m_properties = BoxPropertiesSnapshot();
    m_properties.text = textBox ? CString("Note") : CString();
    // The top byte is the alpha: 0x80 is about half opaque, and 0x00 makes Paint skip the
    // background.
    m_properties.fillColor = textBox ? 0x80FFFFFF : 0x00FFFFFF;
}

void DrawBoxObj::SetTextScale(double scale)
{
    // NaN would pass through std::clamp unchanged, so a scale that is not finite is dropped and
    // the old one stays.
    if (!std::isfinite(scale))
        return;
    m_properties.textScale = std::clamp(scale, MinScalePercent / 100.0, MaxScalePercent / 100.0);
}

void DrawBoxObj::SetLineWidth(int width)
{
    m_properties.lineWidth = std::clamp(width, MinLineWidth, MaxLineWidth);
}

void DrawBoxObj::SetProperties(const BoxPropertiesSnapshot& properties)
{
    // Replaces all values at once without clamping, so the caller must supply a scale and line
    // width already in range.
    m_properties = properties;
}

QRectF DrawBoxObj::GetShapeRect() const
{
    // QRect counts its last pixel, so the distance between the outer pixel centres is one less
    // than the width. Columns 10 to 19 give 10.5 to 19.5, and for an ellipse 10.5 to 18.5. A
    // single pixel gives size 0, not a negative one.
    const QRect rect = GetRect().normalized();
    double width = rect.width() - 1.0;
    double height = rect.height() - 1.0;
    if (GetKind() == KindEllipse) {
        width -= 1.0;
        height -= 1.0;
    }
    return QRectF(rect.left() + 0.5, rect.top() + 0.5, std::max(0.0, width), std::max(0.0, height));
}

QRectF DrawBoxObj::GetTextRect() const
{
    const QRectF shape = GetShapeRect();
    // The outline is centred on the shape's edge, so a full line width on each side also leaves
    // half a width of clearance.
    const double w = m_properties.lineWidth;
    QRectF text(shape.x() + w, shape.y() + w, std::max(0.0, shape.width() - 2.0 * w),
                std::max(0.0, shape.height() - 2.0 * w));
    if (GetKind() == KindEllipse) {
        // Dividing both sides by the square root of 2 gives the centred rectangle whose corners
        // touch the ellipse. A shape 100 wide with line width 1 leaves 98, and so about 69.3 for
        // the text.
        const double width = text.width() / 1.4142135;
        const double height = text.height() / 1.4142135;
        text = QRectF(text.x() + text.width() / 2.0 - width / 2.0,
                      text.y() + text.height() / 2.0 - height / 2.0, width, height);
    }
    return text;
}

QTransform DrawBoxObj::GetWorldTransform() const
{
    // Adds no half pixel, since GetShapeRect already includes it.
    AnaObjectOwner* owner = GetOwner();
    return owner ? owner->GetImageTransform().ToQTransform() : QTransform();
}

QPainterPath DrawBoxObj::ShapePath() const
{
    QPainterPath path;
    if (GetKind() == KindEllipse)
        path.addEllipse(GetShapeRect());
    else
        path.addRect(GetShapeRect());
    return path;
}

QFont DrawBoxObj::GetFont() const
{
    QFont font = AnaObject::GetFont();
    // The zoom is part of the size because Paint draws the text in view coordinates. A base size
    // of 12 at zoom 2 and scale 1.5 gives 36. The result is kept within 1 to 2000 pixels, and a
    // product that is not finite gives 1.
    const double size = font.pixelSize() * GetZoomRatio() * m_properties.textScale;
    font.setPixelSize(std::max(1, int(std::lround(std::isfinite(size) ? std::min(size, 2000.0) : 1.0))));
    return font;
}

void DrawBoxObj::Paint(QPainter& painter, int, bool) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QTransform world = GetWorldTransform();
    const QTransform original = painter.transform();
    painter.setTransform(world, true);
    const QPainterPath shape = ShapePath();
    if (qAlpha(m_properties.fillColor) != 0)
        painter.fillPath(shape, QColor::fromRgba(m_properties.fillColor));
    // Qt draws a pen of width 0 as a one-pixel line, so no outline means skipping this step.
    if (m_properties.lineWidth != 0) {
        painter.setPen(QPen(QColor::fromRgba(m_properties.lineColor), m_properties.lineWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    }
    // Back to the painter's own transform before the text: GetFont has already applied the zoom,
    // which would otherwise count twice.
    painter.setTransform(original);
    const QRectF text = GetTextRect();
    if (!m_properties.text.IsEmpty() && text.width() > kMinTextExtent && text.height() > kMinTextExtent) {
        // The mapping may swap the corners if the view is mirrored, so the rectangle is
        // normalized.
        const QRectF view = QRectF(world.map(text.topLeft()), world.map(text.bottomRight())).normalized();
        painter.setFont(GetFont());
        painter.setPen(QColor::fromRgba(m_properties.textColor));
        painter.drawText(view, Qt::AlignCenter | Qt::TextWordWrap, m_properties.text.toQString());
    }
    painter.restore();
}

QRect DrawBoxObj::GetBoundingRect() const
{
    QRect bounds = AnaRectObj::GetBoundingRect();
    QPainterPathStroker stroker;
    // Without an outline the bounds still allow for one of 1 pixel.
    stroker.setWidth(std::max(1, m_properties.lineWidth));
    const QPainterPath drawn = stroker.createStroke(ShapePath()).united(ShapePath());
    return bounds.united(
        GetWorldTransform().mapRect(drawn.boundingRect()).toAlignedRect().adjusted(-1, -1, 1, 1));
}

CString DrawBoxObj::GetLabelText(bool) const
{
    return CString();
}

bool DrawBoxObj::GetContextCommand(int command, CString& textKey, CString& defaultText, int& state) const
{
    return GetPropertiesCommand(command, textKey, defaultText, state);
}

void DrawBoxObj::GetDefaultCommand(int& command) const
{
    command = CommandProperties;
}

void DrawBoxObj::RunCommand(int command)
{
    // Other commands are ignored here and not passed to the base class.
    if (command == CommandProperties)
        RunAnaObjectEditor("DrawBoxObj", *this);
}

void DrawBoxObj::SaveBody(IOStream& out) const
{
    AnaRectObj::SaveBody(out);
    out.WriteStr("text", m_properties.text);
    out.WriteDbl("text_scale", m_properties.textScale, -1);
    out.WriteInt("line_width", m_properties.lineWidth);
    out.WriteInt("text_color", std::int32_t(m_properties.textColor));
    out.WriteInt("line_color", std::int32_t(m_properties.lineColor));
    out.WriteInt("fill_color", std::int32_t(m_properties.fillColor));
}

void DrawBoxObj::BeforeLoad(IIStream& in)
{
    AnaRectObj::BeforeLoad(in);
    // Keys absent from the record then keep the kind's defaults instead of values from before the
    // load.
    ResetProperties();
}

bool DrawBoxObj::LoadKey(IIStream& in, const CString& key)
{
    // Values out of range from a file are brought into range rather than drawn as they are.
    if (key == "text") {
        // Cut as a QString, so the limit counts UTF-16 units, not bytes.
        const QString text = in.ReadStr().toQString();
        m_properties.text = CString(text.left(MaxTextLength));
    } else if (key == "text_scale") {
        SetTextScale(in.ReadDbl());
    } else if (key == "line_width") {
        SetLineWidth(in.ReadInt());
    } else if (key == "text_color") {
        m_properties.textColor = QRgb(std::uint32_t(in.ReadInt()));
    } else if (key == "line_color") {
        m_properties.lineColor = QRgb(std::uint32_t(in.ReadInt()));
    } else if (key == "fill_color") {
        m_properties.fillColor = QRgb(std::uint32_t(in.ReadInt()));
    } else {
        return AnaRectObj::LoadKey(in, key);
    }
    return true;
}

} // namespace tessaro
