/*
 * Keeps the camera's rotation and zoom within their ranges and stores them as keyed numbers. Load
 * passes what it read through the same constructor as any caller, so stored values are bounded
 * too.
 */
#include "platform/norvaly3d/Norvaly3dSceneOrientation.h"

#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"

#include <algorithm>
#include <cmath>

namespace tessaro {

namespace {

double Bounded(double value, double low, double high, double fallback)
{
    // Infinity takes the fallback as well, not the nearest limit: a zoom of 600 becomes 500, an
    // infinite one 100.
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

} // namespace

Norvaly3dSceneOrientation::Norvaly3dSceneOrientation(double xRotation, double yRotation, double zoom)
{
    const Norvaly3dSceneOrientation defaults;
    m_xRotation = Bounded(xRotation, kMinXRotation, kMaxXRotation, defaults.m_xRotation);
    m_yRotation = Bounded(yRotation, kMinYRotation, kMaxYRotation, defaults.m_yRotation);
    m_zoom = Bounded(zoom, kMinZoom, kMaxZoom, defaults.m_zoom);
}

void Norvaly3dSceneOrientation::Save(IOStream& out) const
{
    out.WriteDbl("x_rotation", m_xRotation);
    out.WriteDbl("y_rotation", m_yRotation);
    out.WriteDbl("zoom", m_zoom);
}

void Norvaly3dSceneOrientation::Load(IIStream& in)
{
    const Norvaly3dSceneOrientation defaults;
    // Values gather in locals and are assigned together at the end, so an error thrown while
    // reading leaves the object as it was. Keys may come in any order.
    double xRotation = defaults.m_xRotation;
    double yRotation = defaults.m_yRotation;
    double zoom = defaults.m_zoom;
    CString key;
    while (in.ReadKey(key)) {
        if (key == "x_rotation")
            xRotation = in.ReadDbl();
        else if (key == "y_rotation")
            yRotation = in.ReadDbl();
        else if (key == "zoom")
            zoom = in.ReadDbl();
        else
            in.SkipValue();
    }
    *this = Norvaly3dSceneOrientation(xRotation, yRotation, zoom);
}

} // namespace tessaro
