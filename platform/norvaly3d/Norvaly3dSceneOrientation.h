#pragma once
// Norvaly3dSceneOrientation: how the 3D image view's scene is turned and zoomed - the camera's
// horizontal rotation around the scene (degrees, -180 to 180), its elevation above the image
// plane (degrees, -90 to 90) and its zoom (percent, 10 to 500). A collection keeps it with the
// 3D window: Save writes the keys "x_rotation", "y_rotation" and "zoom" into the current block;
// Load reads them back from the current block (entered by the caller) up to its end.
#include <compare>

namespace tessaro {

class IIStream;
class IOStream;

class Norvaly3dSceneOrientation
{
public:
    static constexpr double kMinXRotation = -180.0;
    static constexpr double kMaxXRotation = 180.0;
    static constexpr double kMinYRotation = -90.0;
    static constexpr double kMaxYRotation = 90.0;
    static constexpr double kMinZoom = 10.0;
    static constexpr double kMaxZoom = 500.0;

    // The view from the front, slightly above, at 100 %.
    Norvaly3dSceneOrientation() = default;
    // Values outside their ranges are brought into them; a value that is not a number takes the
    // default.
    Norvaly3dSceneOrientation(double xRotation, double yRotation, double zoom);

    double GetXRotation() const { return m_xRotation; }
    double GetYRotation() const { return m_yRotation; }
    double GetZoom() const { return m_zoom; }

    void Save(IOStream& out) const;
    // Keys not known are skipped; missing keys keep the defaults. Stream errors propagate.
    void Load(IIStream& in);

    friend bool operator==(const Norvaly3dSceneOrientation&, const Norvaly3dSceneOrientation&) = default;

private:
    double m_xRotation = -30.0;
    double m_yRotation = 35.0;
    double m_zoom = 100.0;
};

} // namespace tessaro
