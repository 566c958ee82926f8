#pragma once
// SimulatedDAQDevice: the DAQ device pool over a simulated DAQ device, configured by the shared
// section "DAQ" with "Driver" "simulated". Its ports, digital and analog, inputs and outputs, are
// listed in the section by count and 1-based index (see the keys in the folder's README):
//
//   DAQ {
//     Driver s "simulated"
//     DigitalInputs i 1
//     DigitalInput1 s "Door"
//     AnalogOutputs i 1
//     AnalogOutput1 s "Valve"
//     AnalogOutput1Min d 4
//     AnalogOutput1Max d 20
//     AnalogOutput1Unit s "mA"
//     AnalogOutput1Reset d 4
//   }
//
// Beside the pool's operations it has a test interface: tests (and demonstrations) inject the
// state of each use, input values, errors of writes and of recovery, and read back every output
// write with its value, label and UTC time, and the watchdog's arming.
//
// The watchdog (when "Watchdog" is true, the default) expires when it was armed and not fed for
// its timeout: the device then sets every digital output to 0 and every analog output to its
// reset value by itself, stamped with the moment of expiry. The device has no thread of its own:
// every operation, read-backs included, first applies an expiry that the clock has reached, so
// what any caller sees is as if the device had reset at that moment.
//
// Threads: every operation locks the device (the user-interface thread and the frame worker
// call it at once). The clock is injectable; the default is the UTC wall clock.
#include "platform/zentaro/DAQDevicePool.h"

#include <QDateTime>

#include <functional>
#include <memory>
#include <optional>

namespace tessaro {

class SimulatedDAQDevice final : public DAQDevicePool
{
public:
    // The driver name of the section.
    static constexpr const char* DriverName = "simulated";
    // The most ports of one kind and direction a section may list.
    static constexpr int MaxPorts = 64;
    // The most output writes kept for reading back.
    static constexpr int KeptWrites = 10000;

    using Clock = std::function<QDateTime()>;

    // One write to an output port, by a caller or by the watchdog's reset.
    struct OutputWrite
    {
        CString port;
        CString label; // the port's label at the write
        double value = 0.0;
        QDateTime utcTime;
        bool byWatchdog = false;
    };
    // One change of the watchdog.
    struct WatchdogEvent
    {
        enum Kind
        {
            Activated,
            Deactivated,
            Expired,
        };
        Kind kind = Activated;
        double timeoutSeconds = 0.0; // the timeout armed (Activated)
        QDateTime utcTime;
    };

    // Reads the section as CreateDAQDevicePool does (the driver must be "simulated"); the clock
    // (null: the wall clock) times the watchdog and its resets.
    static CRefcountPtr<SimulatedDAQDevice> Create(const SettingsProfile& section,
                                                   std::vector<CString>& errors, Clock clock = {});

    // DAQDevicePool
    int GetState(bool inputs, bool outputs) const override;
    bool QueryDeviceCount(int& count) const override;
    void Recover() override;
    void SetStatusFlag(int flag, bool on) override;
    std::vector<CString> GetOutputPortNames(int kind) const override;
    CRefcountPtr<DAQOutput> GetDigitalOutput(const CString& port) override;
    CRefcountPtr<DAQAnalogOutput> GetAnalogOutput(const CString& port) override;
    DAQWatchdog* GetWatchdog() override;
    std::vector<CString> GetInputPortNames(int kind) const override;
    bool ReadDigitalInput(const CString& port) override;
    double ReadAnalogInput(const CString& port) override;
    bool GetAnalogInputRange(const CString& port, double& minimum, double& maximum,
                             CString& unit) const override;

    // Test interface.
    // Whether the section had errors (the pool then refuses every write and reports state 5).
    bool HasConfigurationErrors() const;
    // The state of the devices of one use (0 to 5); GetState answers the worst of the uses asked.
    void SetState(bool inputs, int state);
    // What QueryDeviceCount answers: a count, or nothing (the pool cannot tell).
    void SetDeviceCount(std::optional<int> count);
    // The error Recover throws (empty: recovery brings every use in state 4 back to 0).
    void SetRecoverError(const CString& text);
    // Input values; throw CCustomException for a port the section does not list.
    void SetDigitalInput(const CString& port, bool on);
    void SetAnalogInput(const CString& port, double value);
    // The error every write to the output port throws (empty: writes succeed again).
    void SetWriteError(const CString& port, const CString& text);
    // The latest output writes (at most KeptWrites), in order, and the value an output port holds
    // now.
    std::vector<OutputWrite> GetWrites() const;
    double GetOutputValue(const CString& port) const;
    bool GetStatusFlag(int flag) const;
    // Every arming, disarming and expiry of the watchdog so far, in order.
    std::vector<WatchdogEvent> GetWatchdogEvents() const;

    struct Device; // the locked device state, shared with the ports and the watchdog

private:
    SimulatedDAQDevice(std::shared_ptr<Device> device);
    ~SimulatedDAQDevice() override;

    std::shared_ptr<Device> m_device;
    std::unique_ptr<DAQWatchdog> m_watchdog; // null when the device has none
};

} // namespace tessaro
