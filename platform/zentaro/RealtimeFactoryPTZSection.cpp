/*
 * Turns the driver setting into a pan-tilt device: the value is checked for presence, then type,
 * then a known name, and the first failed check throws before a device is made.
 */
#include "platform/zentaro/RealtimeFactoryPTZSection.h"

#include "platform/framework/Exceptions.h"
#include "platform/zentaro/SimulatedPTZDevice.h"

#include <optional>

namespace tessaro {

RealtimeFactoryPTZSection::RealtimeFactoryPTZSection(CRefcountPtr<SettingsProfile> section)
    : m_section(std::move(section))
{}

CRefcountPtr<PTZDevice> RealtimeFactoryPTZSection::CreateDevice()
{
    const std::optional<SettingsProfileValue> value = m_section->FindValue({}, "Driver");
    if (!value)
        throw CCustomException("No pan-tilt driver is configured: the setting \"Driver\" is missing.");
    if (value->type != StreamValueType::String)
        throw CCustomException("The pan-tilt setting \"Driver\" must be a text naming the driver.");
    const CString driver(value->bytes);
    if (driver.CompareNoCase(SimulatedDriver) != 0)
        throw CCustomException::Formatted(
            "The pan-tilt setting \"Driver\" has the value \"%s\": the only driver is \"simulated\".",
            driver.GetString());
    // The whole section goes to Read, so the driver's own keys stand beside "Driver" and a fault
    // thrown there passes to the caller unchanged.
    return CRefcountPtr<PTZDevice>(new SimulatedPTZDevice(SimulatedPTZSettings::Read(*m_section)));
}

} // namespace tessaro
