/*
 * Supplies the input defaults of a pool without inputs, checks port names and makes the pool from
 * its section. The defaults belong together: no names are listed, no range is known and each read
 * throws, so a device with inputs overrides them as a set.
 */
#include "platform/zentaro/DAQDevicePool.h"

#include "platform/framework/Exceptions.h"
#include "platform/zentaro/SimulatedDAQDevice.h"

#include <algorithm>

namespace tessaro {

namespace {

// Marked noreturn so that the reading functions can end in this call without returning a value.
[[noreturn]] void ThrowNoInput(const CString& port)
{
    throw CCustomException(FormatString("The DAQ devices have no input named \"%s\".", port.GetString()));
}

} // namespace

bool IsValidDAQPortName(const CString& name)
{
    const std::string& text = name.str();
    // Without the cast, bytes from 0x80 up would be negative where char is signed and be refused
    // as control characters.
    return !text.empty() && name.GetLength() <= DAQDevicePool::MaxPortNameLength &&
           std::none_of(text.begin(), text.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

std::vector<CString> DAQDevicePool::GetInputPortNames(int) const
{
    return {};
}

bool DAQDevicePool::ReadDigitalInput(const CString& port)
{
    ThrowNoInput(port);
}

double DAQDevicePool::ReadAnalogInput(const CString& port)
{
    ThrowNoInput(port);
}

bool DAQDevicePool::GetAnalogInputRange(const CString&, double&, double&, CString&) const
{
    return false;
}

CRefcountPtr<DAQDevicePool> CreateDAQDevicePool(const SettingsProfile& section, std::vector<CString>& errors)
{
    // The simulated device is the one driver; it also reports a missing or unknown "Driver".
    return SimulatedDAQDevice::Create(section, errors);
}

} // namespace tessaro
