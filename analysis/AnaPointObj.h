#pragma once
// AnaPointObj: the spot, the analysis object of kind 1 that measures the temperature of one image
// pixel and shows it as a small diagonal cross with its letter beside it. One class serves three
// flavours that differ only by the range of the object's index:
//   ordinary spots   index below 0x3FFFFFFF             letters A..Z, A0, A1 ...
//   hot spots        0x3FFFFFFF up to 0x5FFFFFFD        A!, B! ...
//   cold spots       0x5FFFFFFE and above               a!, b! ...
// The automatic extrema search places hot and cold spots; they cannot be moved with the mouse, and
// their context command "Convert To Points" asks the search (bus message AppMsg::ConvertAutoSpots)
// to turn all of them into ordinary spots. Every spot offers "Temperature": the emissivity fit
// that gives the spot its own emissivity so that it shows the temperature the user enters.
//
// The spot's rectangle is always the one pixel (x, y, 1 x 1). Its record stores "position" as a
// typed point (tag 5, 8 bytes) and, for hot and cold spots, "hotspot_type" (written, never read:
// the index alone tells the flavour). User-interface thread only.
#include "analysis/AnaObject.h"

#include <functional>

namespace tessaro {

class CCorrectParameterSet;
struct EmissivitySolveData;

class AnaPointObj : public AnaObject
{
public:
    static constexpr int Kind = 1;
    static constexpr int CommandTemperature = 1015;
    static constexpr int CommandConvertToPoints = 1016;
    // The type tag of a stored point.
    static constexpr int PointTypeTag = 5;

    AnaPointObj(const AnaObjectClassInfo& info, AnaObjectOwner* owner, int index);
    AnaPointObj(AnaObjectOwner* owner, int index, const QPoint& imagePoint);
    ~AnaPointObj() override;

    // The spot's pixel (image coordinates).
    QPoint GetPosition() const { return GetRect().topLeft(); }
    // Makes (x, y) the spot's pixel; no check against the image.
    void SetPosition(int x, int y);
    // The temperature of the last calculation (the no-value marker before and outside the image).
    double GetSpotValue() const { return m_value; }
    bool IsHotSpot() const { return GetIndex() >= AnaHotSpotIndexBase && GetIndex() < AnaColdSpotIndexBase; }
    bool IsColdSpot() const { return GetIndex() >= AnaColdSpotIndexBase; }
    bool IsAutoSpot() const { return GetIndex() >= AnaHotSpotIndexBase; }

    // The "Temperature" command runs the editor of the class (AnaObjectEditors.h), which asks for
    // the spot's temperature. The entry it starts from: the spot's value as text, empty without one.
    CString GetTemperatureEntry() const;
    // Fits the emissivity that makes the spot show the entered temperature (in the display unit)
    // and applies it; an unreachable temperature is refused with "Invalid input.".
    void ApplyEnteredTemperature(double displayValue);

    // ---- AnaObject ------------------------------------------------------------------------------
    int HitTestHandle(const QPoint& viewPoint, bool enabled) const override;
    bool MoveBy(const QRect& startRect, const QPoint& from, const QPoint& to) override;
    void Calculate(CThermo& image) override;
    bool Connect(AnaObject* other, bool connect) override;
    void GetNearestPoint(const QPointF& imagePoint, AnaNearestPoint& out) const override;
    void PlaceLabel(QRect& labelRect) const override;
    int GetHandleCount() const override { return 4; }
    QPoint GetHandlePosition(int n) const override;
    void GetMinMaxAvg(double& minimum, double& maximum, double& average) const override;
    void CopyPixels(const PixelValue* source, PixelValue* target, int width, int height) const override;
    bool TestAttribute(int attribute) const override;
    CString GetLabelText(bool withFilterMark) const override;
    bool IsLabelText(const char* text) const override;
    QPoint GetAnchorPoint() const override;
    AnaOrderKey GetOrderKey() const override;
    void GetValueIds(std::vector<CString>& ids) const override;
    bool GetValue(const CString& id, AnaObjectValue& value) const override;
    bool GetContextCommand(int command, CString& textKey, CString& defaultText, int& state) const override;
    void RunCommand(int command) override;
    void SaveBody(IOStream& out) const override;
    bool LoadKey(IIStream& in, const CString& key) override;
    QRect GetLabelBoxRect() const override;
    QRect GetBoundingRect() const override;
    void Paint(QPainter& painter, int paintOption, bool withoutLabel) const override;

private:
    void RunTemperatureDialog();

    double m_value;
};

// The spot letter of an index: "A".."Z", then "A0".."A9", "B0" ... (lower case for cold spots),
// with "!" after hot and cold spots.
CString GetSpotLetter(int index);
// The cross of the spot in view pixels: (vx - d, vy - d) to (vx + d, vy + d) inclusive around the
// view point of the pixel's centre, d = dpi / 24.
QRect GetSpotMarkerRect(const AnaPointObj& spot);
// Crosses the rectangle moved i pixels to the right for every i from `first` up to `end` (excluded).
void DrawSpotCross(QPainter& painter, const QRect& rect, int first, int end);
// Whether the thermogram allows the emissivity at a pixel to be solved: it exists, its values are
// corrected for emissivity (flag 0x20) and it carries neither 0x8 nor 0x100 in its second flags.
bool CanSolveEmissivity(const CThermo* thermo);
// The emissivity with which the spot's pixel shows the temperature `target` (internal unit) under
// the parameter set; false (emissivity set to the clamped value) when none in 0.01 .. the image's
// maximum does.
bool FitSpotEmissivity(const AnaPointObj& spot, double target, double& emissivity,
                       const CCorrectParameterSet& parameters);
// The closed form at pixel (x, y): (S_pixel - S_reflected) / (S_target - S_reflected) with the
// two signals of the reflected and the target temperature at emissivity 1. Images flagged 0x8 in
// their second flags are solved by search instead. Results outside 0.01 .. maximum, and a
// quotient that is not a number, count a failure in the data.
double SolveEmissivityAtPixel(EmissivitySolveData& data, double reflectedSignal, double targetSignal, int x,
                              int y);
// Reads a stored point (typed value of tag 5 and 8 bytes: x, y as 32-bit little-endian integers);
// a value of another tag or length fails the stream.
void ReadStreamPoint(IIStream& in, QPoint& point);

} // namespace tessaro
