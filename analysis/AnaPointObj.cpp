/*
 * Turns one pixel of a thermogram into a measured value, and works backwards from a wanted
 * temperature to the emissivity that produces it. Calculate stores the reading in m_value;
 * GetMinMaxAvg, GetValue and GetTemperatureEntry only hand that number on, so they are as fresh as
 * the last Calculate. For the reverse direction RunCommand opens the editor,
 * ApplyEnteredTemperature takes its answer, FitSpotEmissivity prepares the image and
 * SolveEmissivityAtPixel does the arithmetic. On screen, GetSpotMarkerRect is the common base of
 * the cross, the label box and the bounding rectangle. The object's index decides the flavour, and
 * with it the letter, the order key and whether the spot may be moved.
 */
#include "analysis/AnaPointObj.h"

#include "analysis/AnaCommandState.h"
#include "analysis/AnaObjectClassInfo.h"
#include "analysis/AnaObjectEditors.h"
#include "analysis/AnaObjectKind.h"
#include "analysis/AnaObjectOwner.h"
#include "analysis/GraphicRepository.h"
#include "app/AppMessageTypes.h"
#include "app/SharedHelpers.h"
#include "filters/CorrectParameterScope.h"
#include "filters/EmissivitySolver.h"
#include "platform/dravune/CDecimalByLocale.h"
#include "platform/dravune/Geometry.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/dravune/ImageTransform.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/norvaly/CCorrectParameterSet.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/NoValue.h"
#include "platform/norvaly/TempUnitConv.h"
#include "platform/norvaly/ThermoLayout.h"
#include "platform/norvaly/ValueText.h"

#include <QPainter>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace tessaro {

namespace {

AnaObjectClassInfoImpl<AnaPointObj> s_pointClass("point", AnaPointObj::Kind, IsSpotObject);

// The number within the flavour and the letter base of an index.
void SplitIndex(int index, long long& n, char& base)
{
    // The ranges are tested from the highest base downwards: an index in the cold range also
    // passes the hot test, so swapping the two would give cold spots upper case letters and a
    // wrong number.
    if (index >= AnaColdSpotIndexBase) {
        n = (long long)(index)-AnaColdSpotIndexBase;
        base = 'a';
    } else if (index >= AnaHotSpotIndexBase) {
        n = (long long)(index)-AnaHotSpotIndexBase;
        base = 'A';
    } else {
        n = index;
        base = 'A';
    }
}

CString WithoutStars(const CString& text)
{
    CString result = text;
    result.Remove('*');
    return result;
}

} // namespace

// ---- Free functions -----------------------------------------------------------------------------

CString GetSpotLetter(int index)
{
    long long n = 0;
    char base = 'A';
    SplitIndex(index, n, base);
    CString letter;
    // Numbers 0 to 25 give a bare letter. From 26 on, every ten numbers share a first character:
    // 26 is "A0", 35 is "A9", 36 is "B0".
    if (n < 26) {
        letter.Format("%c", char(base + n));
    } else {
        // Past 'Z' the first character goes on through the character set as the design has it;
        // the index range of a flavour keeps it inside 8 bits only for the first few thousand spots,
        // so it is formatted as a number of the first character's code beyond that.
        const long long first = (long long)(base) + (n - 26) / 10;
        const int digit = int((n - 26) % 10);
        // With base 'A', n = 645 still has a printable first character (65 + 61 = 126). n = 646
        // gives first = 127 and digit 0, and so the text "#1270".
        if (first <= 0x7E)
            letter.Format("%c%d", char(first), digit);
        else
            letter.Format("#%lld%d", first, digit);
    }
    // One test serves both automatic flavours because the cold range lies above the hot one.
    if (index >= AnaHotSpotIndexBase)
        letter += "!";
    return letter;
}

QRect GetSpotMarkerRect(const AnaPointObj& spot)
{
    AnaObjectOwner* owner = spot.GetOwner();
    const QPoint pixel = spot.GetPosition();
    const QPoint v = owner ? owner->ImageToViewPixel(pixel) : pixel;
    // Integer division: 96 dpi gives d = 4, a marker 9 pixels wide and high, since both corner
    // points belong to the rectangle. Without an owner the image pixel itself is taken as the view
    // point, with the default DpiSource.
    const int d = (owner ? owner->GetDpiSource() : DpiSource()).dpi / 24;
    return QRect(QPoint(v.x() - d, v.y() - d), QPoint(v.x() + d, v.y() + d));
}

void DrawSpotCross(QPainter& painter, const QRect& rect, int first, int end)
{
    // A thick cross is built from thin ones set side by side, one for each shift. An empty range
    // (first >= end) draws nothing.
    for (int i = first; i < end; ++i) {
        const QRect r = rect.translated(i, 0);
        painter.drawLine(r.topLeft(), r.bottomRight());
        painter.drawLine(r.bottomLeft(), r.topRight());
    }
}

bool CanSolveEmissivity(const CThermo* thermo)
{
    return thermo && (thermo->GetFlags() & 0x20) != 0 && (thermo->GetFlags2() & (0x8 | 0x100)) == 0;
}

double SolveEmissivityAtPixel(EmissivitySolveData& data, double reflectedSignal, double targetSignal, int x,
                              int y)
{
    // The failure counter is the only sign that the returned number is not a solution, because
    // each failing path still returns a usable emissivity. Callers must compare data.failures, not
    // the result.
    CThermo& image = *data.image;
    // The search takes its target from `data`; the two signals passed in are not used on this
    // path.
    if (image.GetFlags2() & 0x8)
        return SolveEmissivityForTemperature(data, x, y);
    const double pixelSignal = image.I(x, y);
    double emissivity = NoValue;
    // This solves pixel = e * target + (1 - e) * reflected for e. With a pixel signal of 300, a
    // reflected signal of 100 and a target signal of 350, e = 200 / 250 = 0.8.
    if (!IsNoValue(pixelSignal) && !IsNoValue(reflectedSignal) && !IsNoValue(targetSignal))
        emissivity = (pixelSignal - reflectedSignal) / (targetSignal - reflectedSignal);
    // A target at the reflected temperature gives 0 / 0 or x / 0: no emissivity fits.
    if (IsNoValue(emissivity) || !std::isfinite(emissivity)) {
        ++data.failures;
        return image.GetEmissivity();
    }
    // The two limits answer differently: too high a result is cut to the maximum, while one below
    // 0.01, negative ones included, falls back to the emissivity the image has now.
    if (emissivity > data.emissivityMax) {
        ++data.failures;
        return data.emissivityMax;
    }
    if (emissivity < 0.01) {
        ++data.failures;
        return image.GetEmissivity();
    }
    return emissivity;
}

bool FitSpotEmissivity(const AnaPointObj& spot, double target, double& emissivity,
                       const CCorrectParameterSet& parameters)
{
    // Gives up with `emissivity` untouched when there is no thermogram or the pixel lies in no
    // image. Once the solver has run, `emissivity` is written even if the result is false.
    CThermo* thermo = spot.GetThermo();
    if (!thermo)
        return false;
    // The image the spot's pixel lies in: the thermogram itself, or the part of a composed one
    // (with the pixel in the part's own coordinates).
    QPoint p = spot.GetPosition();
    CThermo* image = thermo;
    if (!thermo->GetParts().empty()) {
        // Cleared first, so that a pixel lying in the gap between parts ends as a failure instead
        // of being looked up in the composed image. The first part containing the pixel wins.
        image = nullptr;
        for (const ThermoLayout& part : thermo->GetParts()) {
            if (part.GetThermoImageRect().contains(p)) {
                image = part.GetImage();
                // A part whose rectangle starts at (320, 0) turns the pixel (350, 40) into (30,
                // 40).
                p -= part.GetThermoImageRect().topLeft();
                break;
            }
        }
    }
    if (!image || !image->GetImageRect().contains(p))
        return false;

    // Declared before anything is read from the image, so that the maximum, the ambient
    // temperature and the pixel signal below are taken under `parameters`.
    const CorrectParameterScope scope(*image, parameters, CorrectParameterScope::Arrays::Keep);
    EmissivitySolveData data;
    data.image = image;
    data.target = target;
    data.emissivityMax = image->EmissivityMax();
    double reflectedSignal = NoValue;
    double targetSignal = NoValue;
    {
        // The two signals at emissivity 1.
        CCorrectParameterSet black = image->GetCorrectParameterSet();
        // Only the emissivity differs from the set now on the image. The inner scope ends at the
        // closing brace, before the pixel is solved; the pixel's own signal must not be read with
        // emissivity 1 in force.
        black.SetEmissivity(1.0);
        const CorrectParameterScope blackBody(*image, black, CorrectParameterScope::Arrays::Keep);
        reflectedSignal = image->T2I(image->GetAmbient());
        targetSignal = image->T2I(target);
    }
    emissivity = SolveEmissivityAtPixel(data, reflectedSignal, targetSignal, p.x(), p.y());
    return data.failures == 0;
}

void ReadStreamPoint(IIStream& in, QPoint& point)
{
    std::int32_t tag = 0;
    const QByteArray data = in.ReadTyped(tag);
    // Both the type and the length are checked ahead of the decoding, which reads exactly bytes 0
    // to 7.
    in.Check(tag == AnaPointObj::PointTypeTag && data.size() == 8,
             "position: a point of two 32-bit integers");
    point = QPoint(qFromLittleEndian<std::int32_t>(data.constData()),
                   qFromLittleEndian<std::int32_t>(data.constData() + 4));
}

// ---- Construction -------------------------------------------------------------------------------

AnaPointObj::AnaPointObj(const AnaObjectClassInfo& info, AnaObjectOwner* owner, int index)
    : AnaObject(info, owner, index), m_value(NoValue)
{
    // Added to the flags the base constructor has set up, hence in the body and with |=. This
    // constructor gets no position; SetPosition supplies it, for instance from LoadKey.
    m_flags |= FlagDragRecompute;
}

AnaPointObj::AnaPointObj(AnaObjectOwner* owner, int index, const QPoint& imagePoint)
    : AnaObject(owner, index, Kind, QRect(imagePoint, QSize(1, 1))), m_value(NoValue)
{
    m_flags |= FlagDragRecompute;
}

AnaPointObj::~AnaPointObj() = default;

void AnaPointObj::SetPosition(int x, int y)
{
    // The fixed size of 1 x 1 keeps the top left corner and the measured pixel the same thing,
    // which GetPosition relies on.
    SetRect(QRect(x, y, 1, 1));
}

// ---- Geometry and moves ---------------------------------------------------------------------------

int AnaPointObj::HitTestHandle(const QPoint&, bool) const
{
    // Handles are numbered from 1, so 0 names none of them: the four handles have positions to be
    // drawn at, but a spot cannot be resized by dragging them.
    return 0;
}

bool AnaPointObj::MoveBy(const QRect& startRect, const QPoint& from, const QPoint& to)
{
    // Checked here as well as in TestAttribute, so a caller that skips the AttrMovable question
    // still cannot shift an automatic spot.
    if (IsAutoSpot())
        return false;
    if (!AnaObject::MoveBy(startRect, from, to))
        return false;
    // Whatever size the base move leaves behind, the rectangle is set back to one pixel at its new
    // top left corner.
    const QPoint corner = GetRect().topLeft();
    SetPosition(corner.x(), corner.y());
    return true;
}

void AnaPointObj::GetNearestPoint(const QPointF& imagePoint, AnaNearestPoint& out) const
{
    const QRect extent = GetViewExtent();
    const QPointF view = GetOwner() ? GetOwner()->GetImageTransform().Image2ViewF(imagePoint) : imagePoint;
    // The test is made in view pixels, as the extent is, but the answer is in image coordinates. A
    // point within the extent is its own nearest point and is not tied to a pixel centre.
    if (extent.contains(view.toPoint())) {
        out.point = imagePoint;
        out.pixelCenters = false;
        return;
    }
    // Towards the spot: the arrow of a label ends at the spot's pixel centre.
    out.point = QPointF(GetPosition());
    out.pixelCenters = true;
}

void AnaPointObj::PlaceLabel(QRect& labelRect) const
{
    const QRect marker = GetSpotMarkerRect(*this);
    const QRect extent = GetViewExtent();
    labelRect = CenterRectH(labelRect, marker.center().x());
    // The vertical centre is chosen so that the label starts about 5 pixels under the extent: with
    // a bottom of 99 and a label height of 20 it is 99 + 1 + 5 + 10 = 115.
    labelRect = CenterRectV(labelRect, extent.bottom() + 1 + 5 + labelRect.height() / 2);
}

QPoint AnaPointObj::GetHandlePosition(int n) const
{
    // The stored extent's right and bottom are one past its last pixel.
    const QRect r = GetViewExtent();
    const int left = r.left();
    const int top = r.top();
    const int right = r.right() + 1;
    const int bottom = r.bottom() + 1;
    // Clockwise from the top left, each 2 pixels inside the extent: columns 10 to 29 put the
    // handles at x = 12 and x = 27. Any number other than 1 to 3 gets the bottom left corner.
    switch (n) {
    case 1:
        return QPoint(left + 2, top + 2);
    case 2:
        return QPoint(right - 3, top + 2);
    case 3:
        return QPoint(right - 3, bottom - 3);
    default:
        return QPoint(left + 2, bottom - 3);
    }
}

QPoint AnaPointObj::GetAnchorPoint() const
{
    return ImageToViewPixel(GetPosition());
}

QRect AnaPointObj::GetLabelBoxRect() const
{
    const QRect marker = GetSpotMarkerRect(*this);
    const QSize size = GetLabelTextSize(CString());
    const int d = GetDpi().dpi / 24;
    QRect box = CenterRectV(QRect(QPoint(0, 0), size), marker.center().y());
    const int imageWidth = GetImageViewRect().width();
    // The marker's right edge as the cross spans it: vx + d.
    const int markerRight = marker.right();
    // The label goes to the right if it fits there with more than 5 pixels to spare. In an image
    // 640 wide with the marker ending at 600, a 30 pixel label fits (40 > 35) and a 36 pixel one
    // does not (40 > 41 fails).
    if (imageWidth - markerRight > size.width() + 5)
        box.moveLeft(markerRight + d);
    else
        box.moveLeft(2 * marker.left() - markerRight - d);
    return box;
}

QRect AnaPointObj::GetBoundingRect() const
{
    // The margin of 4 leaves room for the strokes that Paint shifts sideways out of the marker
    // rectangle.
    return GetSpotMarkerRect(*this).united(GetLabelBoxRect()).adjusted(-4, -4, 4, 4);
}

// ---- Measurement --------------------------------------------------------------------------------------

void AnaPointObj::Calculate(CThermo& image)
{
    const QPoint p = GetPosition();
    // The position may lie outside the image, as SetPosition accepts any pair, so it is tested
    // before the pixel is read. An outside spot loses its former value instead of keeping a stale
    // one.
    m_value = image.GetImageRect().contains(p) ? image.D(p.x(), p.y()) : NoValue;
}

void AnaPointObj::GetMinMaxAvg(double& minimum, double& maximum, double& average) const
{
    // With a single pixel the three coincide; without a reading all three carry the no-value
    // marker.
    minimum = maximum = average = m_value;
}

void AnaPointObj::CopyPixels(const PixelValue* source, PixelValue* target, int width, int height) const
{
    const QPoint p = GetPosition();
    if (!source || !target || p.x() < 0 || p.y() < 0 || p.x() >= width || p.y() >= height)
        return;
    // Rows follow one another without gaps, so (3, 2) in a width of 640 is element 2 * 640 + 3 =
    // 1283. The factors are widened before the multiplication to keep large images out of int
    // overflow.
    const std::size_t at = std::size_t(p.y()) * std::size_t(width) + std::size_t(p.x());
    target[at] = source[at];
}

bool AnaPointObj::Connect(AnaObject* other, bool connect)
{
    // A null `other` skips the family test and goes straight to SetConnected.
    if (other && tessaro::GetAnaObjectFamily(other) != AnaFamilySpot)
        return false;
    return SetConnected(other, connect);
}

bool AnaPointObj::TestAttribute(int attribute) const
{
    // Has to agree with MoveBy, which refuses the same spots.
    if (attribute == AttrMovable && IsAutoSpot())
        return false;
    return AnaObject::TestAttribute(attribute);
}

AnaOrderKey AnaPointObj::GetOrderKey() const
{
    // The key holds the flavour's base and not the index itself, so spots of one flavour share a
    // key and are not ordered among themselves by it.
    if (IsColdSpot())
        return {AnaFamilySpot, AnaColdSpotIndexBase};
    if (IsHotSpot())
        return {AnaFamilySpot, AnaHotSpotIndexBase};
    return {AnaFamilySpot, 0};
}

// ---- Labels ---------------------------------------------------------------------------------------------

CString AnaPointObj::GetLabelText(bool withFilterMark) const
{
    // The filter mark is a leading apostrophe: the first spot reads 'A when it has filters.
    const CString letter = GetSpotLetter(GetIndex());
    if (withFilterMark && HasFilters())
        return CString("'") + letter;
    return letter;
}

bool AnaPointObj::IsLabelText(const char* text) const
{
    // Stars are dropped on both sides and the filter mark is left out of the comparison, so "*B"
    // matches the second ordinary spot, but a text with the apostrophe does not.
    return text && WithoutStars(CString(text)) == WithoutStars(GetLabelText(false));
}

// ---- Values
// ------------------------------------------------------------------------------------------------

void AnaPointObj::GetValueIds(std::vector<CString>& ids) const
{
    ids.emplace_back("value");
    AnaObject::GetValueIds(ids);
}

bool AnaPointObj::GetValue(const CString& id, AnaObjectValue& value) const
{
    if (id != "value")
        return AnaObject::GetValue(id, value);
    value.id = id;
    value.caption = TranslateText("S0051", "Value");
    value.shortCaption = TranslateText("S0193", "Val");
    value.value = m_value;
    value.unit = ValueUnit(GetThermo());
    value.flags = 0x3F;
    return true;
}

// ---- Commands
// ------------------------------------------------------------------------------------------------

bool AnaPointObj::GetContextCommand(int command, CString& textKey, CString& defaultText, int& state) const
{
    if (command == CommandTemperature) {
        textKey = "ID008";
        defaultText = "Temperature";
        // An unsolvable image greys the command out instead of hiding it; the conversion below is,
        // by contrast, not offered at all to ordinary spots.
        state = CanSolveEmissivity(GetThermo()) ? 0 : AnaCommandDisabled;
        return true;
    }
    if (command == CommandConvertToPoints && IsAutoSpot()) {
        textKey = "S0049";
        defaultText = "Convert To Points";
        state = 0;
        return true;
    }
    return false;
}

void AnaPointObj::RunCommand(int command)
{
    if (command == CommandTemperature) {
        // Asked again at the time of running, since GetContextCommand only reports the state and
        // does not stop the command from arriving.
        if (CanSolveEmissivity(GetThermo()))
            RunTemperatureDialog();
        return;
    }
    // Only a message to the owner: the spot does not change its own index here.
    if (command == CommandConvertToPoints && IsAutoSpot() && GetOwner())
        GetOwner()->PostObjectMessage(AppMsg::ConvertAutoSpots, 0, this);
}

void AnaPointObj::RunTemperatureDialog()
{
    if (GetOwner() && GetThermo())
        RunAnaObjectEditor("AnaPointObj", *this);
}

CString AnaPointObj::GetTemperatureEntry() const
{
    const CThermo* thermo = GetThermo();
    if (!thermo || IsNoValue(m_value))
        return CString();
    // Has to exist while T2S builds the text, so it is declared before the call and lives until
    // the return.
    const CDecimalByLocale decimals(false);
    return T2S(thermo, m_value, -1);
}

void AnaPointObj::ApplyEnteredTemperature(double displayValue)
{
    AnaObjectOwner* owner = GetOwner();
    CThermo* thermo = GetThermo();
    if (!owner || !thermo)
        return;
    CCorrectParameterSet parameters;
    const CCorrectParameterSet* effective = GetCorrectParameterSet();
    // Works on a local set, taken from the spot's own parameters if it has them and from the
    // thermogram otherwise. A failed fit therefore changes neither.
    parameters.Recreate(*thermo, effective ? *effective : thermo->GetCorrectParameterSet(), 0);
    // The fit works in the internal unit. With a Fahrenheit display, an entry of 212 becomes 100
    // °C.
    const double target = TempUnitConv::Instance().FromDisplay(displayValue);
    double emissivity = 1.0;
    if (!FitSpotEmissivity(*this, target, emissivity, parameters)) {
        PEMessageBox(TranslateText("S0064", "Invalid input."), PE_MB_OK | PE_MB_ICONWARNING);
        return;
    }
    // Reached only after a successful fit. The emissivity goes into the set before the owner
    // applies it, and the document counts as modified only then.
    parameters.SetEmissivity(emissivity);
    owner->ApplyCorrectParameters(this, parameters);
    owner->SetModified();
}

// ---- Record
// ----------------------------------------------------------------------------------------------------

void AnaPointObj::SaveBody(IOStream& out) const
{
    AnaObject::SaveBody(out);
    const QPoint p = GetPosition();
    char data[8];
    // Two 32-bit integers, low byte first: (3, 258) is stored as 03 00 00 00 02 01 00 00.
    // ReadStreamPoint is the counterpart, and both must change together.
    qToLittleEndian<std::int32_t>(p.x(), data);
    qToLittleEndian<std::int32_t>(p.y(), data + 4);
    out.WriteKey("position");
    out.WriteTyped(PointTypeTag, data, sizeof(data));
    if (IsAutoSpot())
        out.WriteStr("hotspot_type", IsHotSpot() ? CString("hot") : CString("cold"));
}

bool AnaPointObj::LoadKey(IIStream& in, const CString& key)
{
    // The base class sees each key first. True means the key's value has been consumed; false
    // hands the key back unread to the caller.
    if (AnaObject::LoadKey(in, key))
        return true;
    if (key == "position") {
        QPoint p;
        ReadStreamPoint(in, p);
        // Tested before SetPosition, which would take any coordinates.
        in.Check(IsStoredPointInBounds(p), "position: a spot far outside any image");
        SetPosition(p.x(), p.y());
        return true;
    }
    return false;
}

// ---- Drawing
// --------------------------------------------------------------------------------------------------

void AnaPointObj::Paint(QPainter& painter, int, bool withoutLabel) const
{
    const int pw = GraphicRepository::GetContourPenWidth(GetDpi(), GetZoomRatio());
    // A contour width of 3 gives w2 = 1, first = -1 and end = 2, so the cross is drawn at shifts
    // -1, 0 and 1. A width of 1 gives shift 0 alone, and w2 is still 1.
    const int w2 = std::max(1, pw / 2);
    const int first = -(pw / 2);
    const int end = (pw + 1) / 2;
    const QRect marker = GetSpotMarkerRect(*this);
    const QPen previous = painter.pen();
    QPen outline(GetOutlineColor(), 1);
    QPen cross(GetObjectColor(TestAttribute(AttrObjectColor)), 1);
    // Cosmetic pens stay one device pixel wide under any painter scale; the thickness comes from
    // the repeated strokes alone.
    outline.setCosmetic(true);
    cross.setCosmetic(true);
    if (withoutLabel) {
        painter.setPen(cross);
        DrawSpotCross(painter, marker, first, end);
    } else {
        painter.setPen(outline);
        // The outline flanks the cross: at width 3 the left stroke lands at -1 - 1 = -2 and the
        // right one at 1 + 1 = 2, just beyond the shifts -1 to 1 of the cross. The cross follows
        // last, so it stays on top where the diagonals overlap.
        DrawSpotCross(painter, marker.translated(-w2, 0), first, first + w2);
        DrawSpotCross(painter, marker.translated(w2, 0), end - w2, end);
        painter.setPen(cross);
        DrawSpotCross(painter, marker, first, end);
    }
    painter.setPen(previous);
}

} // namespace tessaro
