#include "platform/zentaro/RealtimeFactoryPTZSection.h"

#include "platform/framework/Exceptions.h"
#include "platform/zentaro/SimulatedPTZDevice.h"

namespace tessaro {

RealtimeFactoryPTZSection::RealtimeFactoryPTZSection(CRefcountPtr<SettingsProfile> section)
    : m_section(std::move(section))
{}

CRefcountPtr<PTZDevice> RealtimeFactoryPTZSection::CreateDevice()
{
    if (!m_section->HasValue("Driver"))
        throw CCustomException("No pan-tilt driver is configured: the setting \"Driver\" is missing.");
    const CString driver = m_section->GetString("Driver", CString());
    if (driver.CompareNoCase(SimulatedDriver) != 0)
        throw CCustomException::Formatted(
            "The pan-tilt setting \"Driver\" has the value \"%s\": the only driver is \"simulated\".",
            driver.GetString());
    return CRefcountPtr<PTZDevice>(new SimulatedPTZDevice(SimulatedPTZSettings::Read(*m_section)));
}

} // namespace tessaro
