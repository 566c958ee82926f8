#include "analysis/AnaLabelObj.h"

#include "analysis/AnaObjectClassInfo.h"
#include "analysis/AnaObjectOwner.h"
#include "analysis/LabelObjectDialog.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>
#include <QtEndian>

#include <cmath>

namespace tessaro {

namespace {

const AnaObjectClassInfoImpl<AnaLabelObj> s_labelClass("label", AnaLabelObj::Kind, IsLabelObject);

// The type tag of a stored point of two doubles.
constexpr int kGeoPointTag = 5;
// Stored coordinates stay far inside the range the view conversions handle.
constexpr double kMaxCoordinate = 1.0e6;
// The box's margin around its text, in view pixels at 100 %.
constexpr int kBoxMargin = 3;

void WriteGeoPoint(IOStream& out, const char* key, const QPointF& point)
{
    char data[16];
    qToLittleEndian<double>(point.x(), data);
    qToLittleEndian<double>(point.y(), data + 8);
    out.WriteKey(key);
    out.WriteTyped(kGeoPointTag, data, sizeof(data));
}

QPointF ReadGeoPoint(IIStream& in)
{
    std::int32_t tag = 0;
    const QByteArray data = in.ReadTyped(tag);
    in.Check(tag == kGeoPointTag && data.size() == 16, "label point: a point of two doubles");
    const QPointF point(qFromLittleEndian<double>(data.constData()),
                        qFromLittleEndian<double>(data.constData() + 8));
    in.Check(std::isfinite(point.x()) && std::isfinite(point.y()) && std::abs(point.x()) <= kMaxCoordinate &&
                 std::abs(point.y()) <= kMaxCoordinate,
             "label point: far outside any image");
    return point;
}

} // namespace

AnaLabelObj::AnaLabelObj(const AnaObjectClassInfo& info, AnaObjectOwner* owner, int index)
    : AnaObject(info, owner, index), m_appearance(GetLabelDefaults())
{
    m_appearance.showLabel = true;
}

AnaLabelObj::AnaLabelObj(AnaObjectOwner* owner, const QPointF& position, const QPointF& boxOffset)
    : AnaObject(owner, -1, Kind, QRect()), m_appearance(GetLabelDefaults()), m_position(position),
      m_boxOffset(boxOffset)
{
    m_appearance.showLabel = true;
    UpdateAnchorRect();
}

AnaLabelObj::DialogRunner& AnaLabelObj::PropertiesDialogRunner()
{
    static DialogRunner runner;
    return runner;
}

void AnaLabelObj::UpdateAnchorRect()
{
    SetRect(QRect(QPoint(int(std::floor(m_position.x())), int(std::floor(m_position.y()))), QSize(1, 1)));
}

void AnaLabelObj::SetCaption(const CString& caption)
{
    if (caption != m_caption)
        m_caption = caption;
}

void AnaLabelObj::SetDisplayedValues(const std::vector<CString>& ids)
{
    if (ids != m_displayed)
        m_displayed = ids;
}

void AnaLabelObj::SetScalePercent(int percent)
{
    if (percent != GetScalePercent())
        m_appearance.SetScalePercent(percent);
}

std::vector<CString> AnaLabelObj::GetLines() const
{
    std::vector<CString> lines;
    if (!m_caption.IsEmpty())
        lines.push_back(m_caption);
    AnaObjectOwner* owner = GetOwner();
    AnaObject* target = owner ? owner->GetLabeledObject(this) : nullptr;
    if (!target)
        return lines;
    const CReferenceTemperature* reference = owner->GetReferenceTemperature();
    for (const CString& id : m_displayed) {
        AnaObjectValue value;
        if (target->GetValue(id, value) && (value.flags & AnaObjectValue::FlagPresent))
            lines.push_back(value.shortCaption + CString(": ") +
                            FormatAnaObjectValue(GetThermo(), value, reference, true));
    }
    return lines;
}

QRect AnaLabelObj::GetBoxRect() const
{
    QFont font = GetFont();
    font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * m_appearance.scale))));
    const QFontMetrics metrics(font);
    int width = 0;
    const std::vector<CString> lines = GetLines();
    for (const CString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line.toQString()));
    const int margin = kBoxMargin;
    const QSize size(std::max(14, width + 2 * margin),
                     std::max(10, int(lines.size()) * metrics.height() + 2 * margin));
    const QPointF centre = m_position + m_boxOffset;
    const QPoint view = ImageToView(QPoint(int(std::lround(centre.x())), int(std::lround(centre.y()))));
    return QRect(view - QPoint(size.width() / 2, size.height() / 2), size);
}

bool AnaLabelObj::HitTest(const QPoint& viewPoint, int& distance) const
{
    const QRect box = GetBoxRect();
    if (!box.contains(viewPoint))
        return false;
    distance = std::min({viewPoint.x() - box.left(), box.right() - viewPoint.x(), viewPoint.y() - box.top(),
                         box.bottom() - viewPoint.y()});
    return true;
}

bool AnaLabelObj::MoveBy(const QRect& startRect, const QPoint& from, const QPoint& to)
{
    const QRect before = GetRect();
    if (!AnaObject::MoveBy(startRect, from, to))
        return false;
    m_position += QPointF(GetRect().topLeft() - before.topLeft());
    return true;
}

CString AnaLabelObj::GetLabelText(bool) const
{
    return CString();
}

bool AnaLabelObj::GetContextCommand(int command, CString& textKey, CString& defaultText, int& state) const
{
    if (command != CommandProperties)
        return false;
    textKey = CString("S0060");
    defaultText = CString("Properties");
    state = 0;
    return true;
}

void AnaLabelObj::GetDefaultCommand(int& command) const
{
    command = CommandProperties;
}

void AnaLabelObj::RunCommand(int command)
{
    if (command != CommandProperties)
        return;
    AnaObjectOwner* owner = GetOwner();
    AnaObjectView* view = owner ? owner->GetView() : nullptr;
    int result = 0;
    {
        LabelObjectDialog dialog(*this, view ? view->GetWindow() : nullptr);
        const DialogRunner& runner = PropertiesDialogRunner();
        result = runner ? runner(dialog) : dialog.exec();
    }
    // The label may be deleted now: nothing of it is used after this.
    if (result == QDialog::Accepted && owner)
        DeleteSwitchedOffLabels(*owner);
}

void AnaLabelObj::SaveBody(IOStream& out) const
{
    AnaObject::SaveBody(out);
    WriteGeoPoint(out, "position", m_position);
    WriteGeoPoint(out, "box_offset", m_boxOffset);
    if (GetScalePercent() != 100)
        out.WriteInt("scale", GetScalePercent());
    out.WriteInt("color_arrow", std::int32_t(m_appearance.arrowColor));
    out.WriteInt("color_fill", std::int32_t(m_appearance.fillColor));
    out.WriteInt("color_text", std::int32_t(m_appearance.textColor));
    if (!m_appearance.showArrow)
        out.WriteBool("show_arrow", false);
    if (!m_caption.IsEmpty())
        out.WriteStr("text_caption", m_caption);
    CString joined;
    for (std::size_t i = 0; i < m_displayed.size(); ++i)
        joined = i == 0 ? m_displayed[i] : joined + CString(",") + m_displayed[i];
    out.WriteStr("displayed_props", joined);
}

void AnaLabelObj::BeforeLoad(IIStream& in)
{
    AnaObject::BeforeLoad(in);
    m_appearance.scale = 1.0;
    m_appearance.showLabel = true;
    m_appearance.showArrow = true;
    m_caption.Empty();
}

bool AnaLabelObj::LoadKey(IIStream& in, const CString& key)
{
    if (AnaObject::LoadKey(in, key))
        return true;
    if (key == "position") {
        m_position = ReadGeoPoint(in);
        UpdateAnchorRect();
    } else if (key == "box_offset") {
        m_boxOffset = ReadGeoPoint(in);
    } else if (key == "scale") {
        SetScalePercent(std::clamp(int(in.ReadInt()), 20, 500));
    } else if (key == "color_arrow") {
        m_appearance.arrowColor = QRgb(std::uint32_t(in.ReadInt()));
    } else if (key == "color_fill") {
        m_appearance.fillColor = QRgb(std::uint32_t(in.ReadInt()));
    } else if (key == "color_text") {
        m_appearance.textColor = QRgb(std::uint32_t(in.ReadInt()));
    } else if (key == "show_arrow") {
        m_appearance.showArrow = in.ReadBool();
    } else if (key == "text_caption") {
        m_caption = in.ReadStr();
    } else if (key == "displayed_props") {
        // Reading stops at the first empty id.
        m_displayed.clear();
        for (const QString& id : in.ReadStr().toQString().split(QLatin1Char(','))) {
            if (id.isEmpty())
                break;
            m_displayed.emplace_back(id);
        }
    } else {
        return false;
    }
    return true;
}

QRect AnaLabelObj::GetBoundingRect() const
{
    QRect bounds = GetBoxRect().adjusted(-2, -2, 2, 2);
    if (m_appearance.showArrow) {
        const QPoint tip =
            ImageToView(QPoint(int(std::lround(m_position.x())), int(std::lround(m_position.y()))));
        bounds = bounds.united(QRect(tip, QSize(1, 1)).adjusted(-3, -3, 3, 3));
    }
    return bounds;
}

void AnaLabelObj::Paint(QPainter& painter, int, bool) const
{
    if (!m_appearance.showLabel)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRect box = GetBoxRect();
    if (m_appearance.showArrow) {
        const QPoint tip =
            ImageToView(QPoint(int(std::lround(m_position.x())), int(std::lround(m_position.y()))));
        painter.setPen(QPen(QColor::fromRgba(m_appearance.arrowColor), 1));
        painter.drawLine(box.center(), tip);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(m_appearance.fillColor));
    painter.drawRect(box);
    QFont font = GetFont();
    font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * m_appearance.scale))));
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(m_appearance.textColor));
    const QFontMetrics metrics(font);
    int y = box.top() + kBoxMargin;
    for (const CString& line : GetLines()) {
        painter.drawText(QRect(box.left() + kBoxMargin, y, box.width() - 2 * kBoxMargin, metrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, line.toQString());
        y += metrics.height();
    }
    painter.restore();
}

void DeleteSwitchedOffLabels(AnaObjectOwner& owner)
{
    std::vector<AnaObject*> hidden;
    for (AnaObject* object : owner.GetObjects())
        if (auto* label = dynamic_cast<AnaLabelObj*>(object); label && !label->GetAppearance().showLabel)
            hidden.push_back(label);
    if (!hidden.empty())
        owner.DeleteObjects(hidden);
}

} // namespace tessaro
