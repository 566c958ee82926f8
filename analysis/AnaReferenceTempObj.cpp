/*
 * Shows the owner's reference temperature as a small text box pinned to one image pixel. The
 * position is a one-by-one rectangle in image coordinates, while the text is measured afresh in
 * view pixels, so handles, bounds and painting all start from TextRect. OnAppMessage rebuilds the
 * text when this object is added or a new reference is set. Dragging and loading both go through
 * SetPosition, which keeps the pixel inside the image.
 */
#include "analysis/AnaReferenceTempObj.h"

#include "analysis/AnaObjectClassInfo.h"
#include "analysis/AnaObjectEditors.h"
#include "analysis/AnaObjectOwner.h"
#include "app/AppMessage.h"
#include "app/SharedHelpers.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/norvaly/CReferenceTemperature.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/ValueText.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace tessaro {

namespace {

const AnaObjectClassInfoImpl<AnaReferenceTempObj> s_referenceClass("reference", AnaReferenceTempObj::Kind,
                                                                   IsReferenceObject);

// The type tag of a stored point of two 32-bit integers.
constexpr int kPointTag = 5;

} // namespace

AnaReferenceTempObj::AnaReferenceTempObj(const AnaObjectClassInfo& info, AnaObjectOwner* owner, int index)
    : AnaObject(info, owner, index)
{
    m_flags &= ~std::uint32_t(FlagCopyable);
}

AnaReferenceTempObj::AnaReferenceTempObj(AnaObjectOwner* owner)
    : AnaObject(owner, -1, Kind, QRect(0, 0, 1, 1))
{
    m_flags &= ~std::uint32_t(FlagCopyable);
}

void AnaReferenceTempObj::SetPosition(const QPoint& imagePoint)
{
    int x = imagePoint.x();
    int y = imagePoint.y();
    // The inner max keeps the upper bound from falling below 0, as std::clamp requires: a width of
    // 0 gives the range 0..0, and a width of 320 turns x = 400 into 319. Without a thermogram the
    // point is taken as it comes.
    if (const CThermo* thermo = GetThermo()) {
        x = std::clamp(x, 0, std::max(0, thermo->GetWidth() - 1));
        y = std::clamp(y, 0, std::max(0, thermo->GetHeight() - 1));
    }
    SetRect(QRect(x, y, 1, 1));
}

void AnaReferenceTempObj::UpdateText()
{
    // Without an owner or a reference the text shows the value 0.0.
    AnaObjectOwner* owner = GetOwner();
    const CReferenceTemperature* reference = owner ? owner->GetReferenceTemperature() : nullptr;
    const double value = reference ? reference->temperature : 0.0;
    m_text = TranslateText("TA001773", "Ref.Temp") + CString(": ") + T2SU(GetThermo(), value, -1, true);
}

bool AnaReferenceTempObj::MoveBy(const QRect& startRect, const QPoint& from, const QPoint& to)
{
    if (!AnaObject::MoveBy(startRect, from, to))
        return false;
    SetPosition(GetRect().topLeft());
    return true;
}

QFont AnaReferenceTempObj::GetFont() const
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Eight points converted to pixels: at 96 dpi, 8 * 96 / 72 = 10.67 rounds to 11. Qt needs a
    // pixel size above zero, hence the lower bound of 1.
    font.setPixelSize(std::max(1, int(std::lround(8.0 * GetDpi().dpi / 72.0))));
    return font;
}

QRect AnaReferenceTempObj::TextRect() const
{
    const QPoint p = ImageToView(GetPosition());
    const QFontMetrics metrics(GetFont());
    const QRect measured =
        metrics.boundingRect(QRect(p, QSize(0, 0)), Qt::AlignLeft | Qt::AlignTop, m_text.toQString());
    return QRect(p, QSize(measured.width(), measured.height()));
}

QRect AnaReferenceTempObj::GetBoundingRect() const
{
    return TextRect().adjusted(-2, -2, 2, 2);
}

QPoint AnaReferenceTempObj::GetHandlePosition(int n) const
{
    // The box is the text rectangle grown by 2, so the corners below are the text's own corner
    // pixels: a 50 by 12 text at (10, 20) gives a box at (8, 18) of 54 by 16, right = 8 + 54 - 3 =
    // 59 and bottom = 31.
    const QRect box = GetBoundingRect();
    const int left = box.left() + 2;
    const int top = box.top() + 2;
    const int right = box.left() + box.width() - 3;
    const int bottom = box.top() + box.height() - 3;
    switch (n) {
    case 1:
        return QPoint(left, top);
    case 2:
        return QPoint(right, top);
    case 3:
        return QPoint(right, bottom);
    default:
        return QPoint(left, bottom);
    }
}

Qt::CursorShape AnaReferenceTempObj::GetHandleCursor(int) const
{
    return Qt::SizeAllCursor;
}

CString AnaReferenceTempObj::GetLabelText(bool) const
{
    return CString();
}

bool AnaReferenceTempObj::GetContextCommand(int command, CString& textKey, CString& defaultText,
                                            int& state) const
{
    if (command != CommandProperties)
        return false;
    textKey = CString("TA001278");
    defaultText = CString("Reference Temperature");
    state = 0;
    return true;
}

void AnaReferenceTempObj::GetDefaultCommand(int& command) const
{
    command = CommandProperties;
}

void AnaReferenceTempObj::RunCommand(int command)
{
    // The editor edits a copy of the owner's reference temperature and sets it when confirmed;
    // switching the reference off removes this object.
    if (command == CommandProperties && GetOwner())
        RunAnaObjectEditor("AnaReferenceTempObj", *this);
}

void AnaReferenceTempObj::OnAppMessage(const AppMessage& message)
{
    // The type is tested first because the payload is read as that of an added object; additions
    // of other objects are ignored.
    const bool added = message.type == AppMsg::ObjectAdded && message.DataOf<AppMsg::ObjectAdded>() == this;
    if (message.type != AppMsg::ReferenceTemperatureSet && !added)
        return;
    AnaObjectOwner* owner = GetOwner();
    AnaObjectView* view = owner ? owner->GetView() : nullptr;
    // The bounding rectangle follows the text, so the view is told once with the old extent and
    // again with the new one.
    if (view)
        view->UpdateObject(this, false);
    UpdateText();
    if (view)
        view->UpdateObject(this, false);
}

void AnaReferenceTempObj::SaveBody(IOStream& out) const
{
    // After the base class's keys come x and then y, four little-endian bytes each: (3, 1) is
    // stored as 03 00 00 00 01 00 00 00. LoadKey expects this tag and size.
    AnaObject::SaveBody(out);
    char data[8];
    qToLittleEndian<std::int32_t>(GetPosition().x(), data);
    qToLittleEndian<std::int32_t>(GetPosition().y(), data + 4);
    out.WriteKey("position");
    out.WriteTyped(kPointTag, data, sizeof(data));
}

bool AnaReferenceTempObj::LoadKey(IIStream& in, const CString& key)
{
    if (AnaObject::LoadKey(in, key))
        return true;
    if (key != "position")
        return false;
    std::int32_t tag = 0;
    const QByteArray data = in.ReadTyped(tag);
    in.Check(tag == kPointTag && data.size() == 8, "reference position: a point of two integers");
    SetPosition(QPoint(qFromLittleEndian<std::int32_t>(data.constData()),
                       qFromLittleEndian<std::int32_t>(data.constData() + 4)));
    return true;
}

void AnaReferenceTempObj::Paint(QPainter& painter, int, bool withoutLabel) const
{
    // The object has nothing to draw but its text, so painting without labels leaves it out
    // entirely.
    if (withoutLabel || m_text.IsEmpty())
        return;
    const QRect box = TextRect();
    painter.save();
    painter.fillRect(box, QColor(0xFF, 0xFF, 0xFF));
    painter.setFont(GetFont());
    painter.setPen(QColor(0, 0, 0));
    painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop, m_text.toQString());
    painter.restore();
}

} // namespace tessaro
