#pragma once
// AnaProfObj: the profile line, the measurement object of kinds 3 ("profile_line"), 4
// ("profile_polyline"), 5 ("profile_horizontal") and 6 ("profile_vertical"). It samples the
// image pixel by pixel along its line or polyline (the walk of LinePixelWalk.h, cached for the
// image rectangle it was collected for) and yields the profile values, their minimum, maximum,
// average and largest deviation from the average, the line's length, and, once the user has set a
// threshold, the number of peaks and valleys the profile makes across it. It can draw its
// profile as a curve beside the line ("On-Image Profile") and draws its cursor markers as crosses
// on the sampled pixels and a dot at its start.
//
// Pixels without a value stay in the values as the no-value marker and count nowhere; a profile
// without any valued pixel has the no-value marker as minimum, maximum and average.
// A horizontal profile keeps its points' y while edited, a vertical one their x.
// User-interface thread only.
#include "analysis/AnaLineObj.h"
#include "platform/norvaly/COnImageProfileDrawer.h"

#include <functional>

namespace tessaro {

class AnaProfObj : public AnaLineObj
{
public:
    static constexpr int KindLine = 3;
    static constexpr int KindPolyline = 4;
    static constexpr int KindHorizontal = 5;
    static constexpr int KindVertical = 6;
    static constexpr int CommandOnImageProfile = 1016;
    static constexpr int CommandThreshold = 1017;
    // A stored profile has at most this many points.
    static constexpr int MaxStoredProfilePoints = 4096;

    AnaProfObj(const AnaObjectClassInfo& info, AnaObjectOwner* owner, int index);
    // Two points: the rectangle's top-left and bottom-right pixels.
    AnaProfObj(AnaObjectOwner* owner, int index, int kind, const QRect& rect);
    // The points in order (a polyline).
    AnaProfObj(AnaObjectOwner* owner, int index, int kind, std::vector<QPoint> points);
    ~AnaProfObj() override;

    // ---- Profile ------------------------------------------------------------------------------------
    bool GetShowOnImageProfile() const { return m_showOnImageProfile; }
    // Stores the flag and announces it (AppMsg::ObjectChanged, ObjectChangeAspect::ProfileDisplay).
    void SetShowOnImageProfile(bool show);
    // The threshold (valid) or none; recounts peaks and valleys from the stored values and
    // announces it (ObjectChangeAspect::Geometry).
    void SetThreshold(double value, bool valid);
    double GetThreshold() const { return m_threshold; }
    bool HasThreshold() const;
    void GetPeakValleyCounts(int* peaks, int* valleys) const;
    const std::vector<QPoint>& GetPixels() const { return m_pixels; }
    const std::vector<double>& GetValues() const { return m_values; }
    // Minimum, maximum and average to the no-value marker, no threshold, on-image profile off.
    void ResetResults();
    // Makes the next geometry update collect the pixels again.
    void InvalidatePixels() { m_geometryRect = QRect(); }
    // The crossing count of the values against the threshold (see the implementation).
    void CountPeaksAndValleys();
    // The cursor markers as crosses at the pixels they index (positions outside are skipped).
    void DrawMarkers(QPainter& painter) const;
    // The dot at the first point (grip 1's rectangle, optionally shrunk by one pixel).
    void DrawStartPoint(QPainter& painter, bool shrink) const;
    QRect GetStartPointRect() const;
    void DrawOnImageProfile(QPainter& painter) const;

    // The "Threshold" command runs the editor of the class (AnaObjectEditors.h), which asks for the
    // threshold. Whether it is a temperature (in the display unit) rather than a signal value:
    bool IsThresholdTemperature() const;
    // The entry the editor starts from: the threshold as text, empty without one.
    CString GetThresholdEntry() const;
    // Takes the entered text and its number: an empty text clears the threshold.
    void ApplyEnteredThreshold(const CString& text, double entered);

    // ---- AnaObject / AnaBaseLineObj -----------------------------------------------------------------
    bool MoveBy(const QRect& startRect, const QPoint& from, const QPoint& to) override;
    bool MoveHandle(int& handle, const QPoint& handleStart, const QPoint& dragStart,
                    const QPoint& current) override;
    void DrawHandles(QPainter& painter, const QColor& color) const override;
    void UpdateGeometry(const QRect& imageRect) override;
    void Calculate(CThermo& image) override;
    bool Connect(AnaObject* other, bool connect) override;
    void GetMinMaxAvg(double& minimum, double& maximum, double& average) const override;
    void CopyPixels(const PixelValue* source, PixelValue* target, int width, int height) const override;
    void GetPixelList(std::vector<QPoint>& pixels) const override;
    bool TestAttribute(int attribute) const override;
    AnaOrderKey GetOrderKey() const override;
    void GetValueIds(std::vector<CString>& ids) const override;
    bool GetValue(const CString& id, AnaObjectValue& value) const override;
    bool GetContextCommand(int command, CString& textKey, CString& defaultText, int& state) const override;
    void RunCommand(int command) override;
    void SaveBody(IOStream& out) const override;
    bool LoadKey(IIStream& in, const CString& key) override;
    void BeforeLoad(IIStream& in) override;
    int GetMaxStoredPoints() const override { return MaxStoredProfilePoints; }
    QRect GetBoundingRect() const override;
    void Paint(QPainter& painter, int paintOption, bool withoutLabel) const override;
    void SetEndPoints(const QPoint& first, const QPoint& second) override;
    int AppendPoint(const QPoint& viewPoint) override;
    bool IsVerticalConstraint() const override;
    bool IsHorizontalConstraint() const override;

protected:
    // Replaces the pixel list as collected for the image rectangle.
    void SetPixels(std::vector<QPoint> pixels, const QRect& imageRect)
    {
        m_pixels = std::move(pixels);
        m_geometryRect = imageRect;
    }

private:
    void RunThresholdDialog();
    void SetZoomOfDrawer() const;

    bool m_showOnImageProfile = false;
    double m_threshold;
    QRect m_geometryRect;
    std::vector<QPoint> m_pixels;
    std::vector<double> m_values;
    double m_minimum;
    double m_maximum;
    double m_average;
    int m_peaks = 0;
    int m_valleys = 0;
    mutable COnImageProfileDrawer m_drawer;
};

// The polyline's length: the sum of its segments' lengths (image pixels: the document's coordinate
// system is not calibrated by rulers); 0 with fewer than two points.
double GetLineWorldLength(const AnaBaseLineObj& object);
// The larger of average - minimum and maximum - average; the no-value marker when the minimum is.
double GetMaxDeviation(double minimum, double maximum, double average);
// Peaks and valleys of the values across the threshold with a hysteresis band of
// (maximum - minimum) / 100, at least 1e-5 (see the implementation for the rule).
void CountProfilePeaksAndValleys(const std::vector<double>& values, double threshold, double minimum,
                                 double maximum, int& peaks, int& valleys);

} // namespace tessaro
