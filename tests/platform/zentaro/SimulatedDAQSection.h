#pragma once
// Simulated DAQ devices for tests, made from the keys of a "DAQ" section given as keyed-value
// text records ("Driver s \"simulated\"\nDigitalInputs i 1 ...").
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/zentaro/SimulatedDAQDevice.h"

#include <gtest/gtest.h>

namespace tessaro::test {

inline CRefcountPtr<SettingsProfile> DAQSection(const char* keys)
{
    return CRefcountPtr<SettingsProfile>(
        new SettingsProfileFile(QStringLiteral("daq.pproj"), QByteArray("calvetro-stream 1\n") + keys));
}

// Inputs for conditions: a digital input "Door" and an analog input "Level" (0 to 10 V).
inline constexpr const char* InputsDAQSection = R"(
Driver s "simulated"
DigitalInputs i 1
DigitalInput1 s "Door"
AnalogInputs i 1
AnalogInput1 s "Level"
AnalogInput1Min d 0
AnalogInput1Max d 10
AnalogInput1Unit s "V"
)";

// The device of a section that must have no errors (a failure names the first).
inline CRefcountPtr<SimulatedDAQDevice> MakeSimulatedDAQ(const char* keys,
                                                         SimulatedDAQDevice::Clock clock = {})
{
    std::vector<CString> errors;
    CRefcountPtr<SimulatedDAQDevice> pool =
        SimulatedDAQDevice::Create(*DAQSection(keys), errors, std::move(clock));
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front().GetString());
    return pool;
}

} // namespace tessaro::test
