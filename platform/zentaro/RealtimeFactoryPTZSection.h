#pragma once
// RealtimeFactoryPTZSection: the RealtimeFactoryPTZ over the shared section "PTZ". Its key
// "Driver" chooses the head; "simulated" (compared without case) makes a SimulatedPTZDevice from
// the section's other keys (README.md, "Pan-tilt devices"). Real heads have no driver yet.
//
// The process-control mode builds one on the section when it creates its device and calls
// CreateDevice once:
//
//   RealtimeFactoryPTZSection factory(sharedSection);          // the section "PTZ"
//   CRefcountPtr<PTZDevice> head = factory.CreateDevice();     // throws CException
//   CRefcountPtr<ThreadSafePTZDevice> shared(new ThreadSafePTZDeviceImpl(head, logError));
//
// The section is read at CreateDevice, so a changed section counts from the next device on.
#include "platform/dravune/SettingsProfile.h"
#include "platform/zentaro/RealtimeFactoryPTZ.h"

namespace tessaro {

class RealtimeFactoryPTZSection final : public RealtimeFactoryPTZ
{
public:
    static constexpr const char* SimulatedDriver = "simulated";

    // The section (not null).
    explicit RealtimeFactoryPTZSection(CRefcountPtr<SettingsProfile> section);

    // Throws CCustomException naming the key and value of a bad setting: no or an unknown driver,
    // or a bad setting of the driver.
    CRefcountPtr<PTZDevice> CreateDevice() override;

private:
    CRefcountPtr<SettingsProfile> m_section;
};

} // namespace tessaro
