/*
 * Works in two steps that share members: Analyze leaves the reference picture, the bounding box
 * and the fill value, and Compose reads them, so Analyze has to run first. Compose then writes the
 * pictures into m_values in list order and lets MakeValuesThermo turn that array into a
 * thermogram.
 */
#include "modes/ImageComposer.h"

#include "modes/ModeImageFiles.h"
#include "platform/framework/Exceptions.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace tessaro {

bool ImageComposer::Analyze()
{
    m_reference = nullptr;
    m_box = QRect();
    // Infinity means that no minimum was found yet; if it is still there after the loop, 0.0
    // becomes the fill value.
    m_minimum = std::numeric_limits<double>::infinity();
    double widest = -std::numeric_limits<double>::infinity();
    for (const ComposedPicturePtr& picture : m_pictures) {
        const CThermo& thermo = *picture->GetThermo();
        double low = 0.0;
        double high = 0.0;
        if (thermo.CalculateMinMax(low, high, false))
            m_minimum = std::min(m_minimum, low);
        double rangeLow = 0.0;
        double rangeHigh = 0.0;
        const double width = thermo.GetRange(CThermo::RangeCalibration, rangeLow, rangeHigh, true)
                                 ? rangeHigh - rangeLow
                                 : 0.0;
        // A picture without a calibration range counts as 0 wide. With widths 0, 100 and 100 the
        // second picture becomes the reference.
        if (!m_reference || width > widest) {
            m_reference = picture;
            widest = width;
        }
        m_box = m_box.isNull() ? picture->GetRect() : m_box.united(picture->GetRect());
    }
    if (m_minimum == std::numeric_limits<double>::infinity())
        m_minimum = 0.0;
    return m_reference != nullptr;
}

CThermoPtr ImageComposer::Compose()
{
    if (!m_reference || m_box.width() <= 0 || m_box.height() <= 0)
        return nullptr;
    const int width = m_box.width();
    const int height = m_box.height();
    // Refused before anything is allocated.
    if (width > CThermo::MaxSide || height > CThermo::MaxSide || qint64(width) * height > CThermo::MaxPixels)
        throw CCustomException(CThermo::SizeOverLimitsText(width, height));
    m_values.assign(std::size_t(qint64(width) * height), m_minimum);
    for (const ComposedPicturePtr& picture : m_pictures) {
        CThermo& thermo = *picture->GetThermo();
        if (!thermo.HasResultArray())
            thermo.AllocTemps(false, true);
        const PixelValue* values = std::as_const(thermo).GetResultArray();
        if (!values)
            continue;
        // The box may start at negative coordinates, so offsets are made relative to its corner.
        // Pictures of 100 x 80 at (0, 0) and (60, -20) give a 160 x 100 box from (0, -20), and the
        // first one starts at canvas row 20.
        const QPoint origin = picture->GetOffset() - m_box.topLeft();
        for (int y = 0; y < thermo.GetHeight(); ++y) {
            double* row = m_values.data() + std::size_t(origin.y() + y) * width + origin.x();
            PixelsToDoubles(values + std::size_t(y) * thermo.GetWidth(), std::size_t(thermo.GetWidth()), row);
        }
    }
    return MakeValuesThermo(*m_reference->GetThermo(), width, height, m_values);
}

} // namespace tessaro
