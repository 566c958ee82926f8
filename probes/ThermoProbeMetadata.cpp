/*
 * Reads numbers straight from one image out of a composite: numeric metadata entries, timing,
 * frame counter and a flag. One of the two Bind methods must first select the sub-image, and both
 * drop the previous selection before they look for a new one, so a failed bind leaves nothing
 * bound. GetValue reads the selected image at each call and keeps no results. Without an image the
 * probe serves as a prototype that can only list its codes.
 */
#include "probes/ThermoProbeMetadata.h"

#include "app/MdiChildFrame.h"
#include "app/SharedHelpers.h"
#include "platform/norvaly/CompositeThermo.h"
#include "platform/zentaro/ThermoProbeTypes.h"

#include <charconv>

namespace tessaro {

namespace {

constexpr std::uint32_t ImageFlagBit14 = 1u << 14;

// The numeric value of the n-th metadata entry (in key order); false without one.
bool MetadataValue(const CThermo& image, int entry, double& value)
{
    // QMap iterates in ascending key order, so an entry number is a position among the sorted
    // keys: adding a key that sorts earlier shifts the later entries.
    const QMap<QString, QString>& metadata = image.GetMetadata();
    if (entry < 0 || entry >= metadata.size())
        return false;
    bool ok = false;
    const double read = std::next(metadata.begin(), entry).value().toDouble(&ok);
    // Text that is not a number counts as no answer, and the caller's value is left alone.
    if (!ok)
        return false;
    value = read;
    return true;
}

} // namespace

ThermoProbeMetadata::ThermoProbeMetadata(CThermo* image)
    : m_expertFeatures(MdiChildFrame::GetExpertFeatures() != 0), m_image(image)
{}

int ThermoProbeMetadata::GetType() const
{
    return ThermoProbeTypeMetadata;
}

CString ThermoProbeMetadata::GetName() const
{
    return JoinProbeName(m_name, GetDisplayTypeName());
}

int ThermoProbeMetadata::GetDefaultMeasurement() const
{
    return ThermoProbeMeasurementMetadata1;
}

bool ThermoProbeMetadata::IsMeasurementSupported(int code) const
{
    // With an image, a code is supported only if it yields a value now, so nothing is supported
    // until a sub-image is bound.
    if (m_image) {
        double value = 0.0;
        return GetValue(code, value);
    }
    switch (code) {
    case ThermoProbeMeasurementMetadata1:
    case ThermoProbeMeasurementMetadata2:
    case ThermoProbeMeasurementMetadata3:
    case ThermoProbeMeasurementTimeDelta:
    case ThermoProbeMeasurementFrameIncrement:
        return true;
    case ThermoProbeMeasurementImageFlag14:
        return m_expertFeatures;
    default:
        return false;
    }
}

bool ThermoProbeMetadata::GetValue(int code, double& value) const
{
    if (!m_subImage)
        return false;
    const CThermo& image = *m_subImage;
    switch (code) {
    case ThermoProbeMeasurementMetadata1:
        return MetadataValue(image, 0, value);
    case ThermoProbeMeasurementMetadata2:
        return MetadataValue(image, 1, value);
    case ThermoProbeMeasurementMetadata3:
        return MetadataValue(image, 2, value);
    case ThermoProbeMeasurementTimeDelta:
        value = image.GetTimeDelta();
        return true;
    case ThermoProbeMeasurementFrameIncrement:
        // A frame index of 0 is treated as having no counter to report.
        if (image.GetAcquisitionFrameIndex() == 0)
            return false;
        value = image.GetAcquisitionCounter();
        return true;
    case ThermoProbeMeasurementImageFlag14:
        if (!m_expertFeatures)
            return false;
        value = (image.GetFlags() & ImageFlagBit14) ? 1.0 : 0.0;
        return true;
    default:
        return false;
    }
}

CString ThermoProbeMetadata::GetInternalTypeName() const
{
    return InternalName(ThermoProbeTypeMetadata);
}

CString ThermoProbeMetadata::GetDisplayTypeName() const
{
    return TranslateText("TA001638A", "Metadata");
}

int ThermoProbeMetadata::GetSubImageCount() const
{
    // This counts positions, including those where GetImage gives null, so BindByIndex may run out
    // of images before this number.
    return m_image ? CompositeThermo(*m_image).GetImageCount() : 0;
}

void ThermoProbeMetadata::BindByName(const CString& objectPart)
{
    m_subImage = nullptr;
    m_name.Empty();
    if (!m_image)
        return;
    const CompositeThermo parts(*m_image);
    if (parts.GetImageCount() == 0)
        return;
    // The name stays empty here, so the probe keeps the unnumbered form it was asked for.
    if (objectPart.IsEmpty()) {
        m_subImage = parts.GetImage(0);
        return;
    }
    // The leading decimal digits; anything after them is ignored.
    const std::string& text = objectPart.str();
    // For "2 abc" the number is 2, which binds position 1, and the name keeps the full text. A
    // leading space or plus sign fails, since from_chars skips neither; "-3" parses but falls
    // below 1, and a number too large for int is reported as an error.
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end == text.data() || number < 1 || number > parts.GetImageCount())
        return;
    if (CThermo* part = parts.GetImage(number - 1)) {
        m_subImage = part;
        m_name = objectPart;
    }
}

void ThermoProbeMetadata::BindByIndex(int index)
{
    m_subImage = nullptr;
    m_name.Empty();
    if (!m_image || index < 0)
        return;
    const CompositeThermo parts(*m_image);
    int present = 0;
    // Only present images advance the count, but the name carries the position. With positions 0
    // and 2 present and 1 null, index 1 binds position 2 and is named "3", a name BindByName
    // resolves to the same position.
    for (int i = 0; i < parts.GetImageCount(); ++i)
        if (CThermo* part = parts.GetImage(i))
            if (present++ == index) {
                m_subImage = part;
                m_name = FormatString("%d", i + 1);
                return;
            }
}

} // namespace tessaro
