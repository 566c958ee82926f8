/*
 * Simulates a DAQ device from a settings section. Create reads the driver, the ports and the
 * watchdog switch into one Device, which the pool, its output handles and its watchdog share and
 * lock through a single mutex. A written value passes the checks in Write, lands in the port and
 * in the list of writes, and is read back from there. No timer runs: operations that depend on the
 * watchdog call ApplyExpiry first, under the lock, so a passed deadline takes effect before their
 * own work. A settings error does not stop Create; it marks the device faulty, and reads, writes
 * and recovery then throw.
 */
#include "platform/zentaro/SimulatedDAQDevice.h"

#include "platform/dravune/SettingsProfile.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/DAQWatchdog.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <mutex>

namespace tessaro {

// Held by shared_ptr from the pool, each output handle and the watchdog, so an output handle keeps
// working after the pool itself is gone.
struct SimulatedDAQDevice::Device
{
    // Inputs and outputs of both kinds lie in one list, told apart by input and kind. The fields
    // from reset on serve differently by direction, as their comments say.
    struct Port
    {
        CString name;
        bool input = false;
        int kind = PortDigital;
        // While this is false, minimum and maximum mean nothing and a write to an analog port
        // needs only a finite value.
        bool hasRange = false;
        double minimum = 0.0;
        double maximum = 0.0;
        CString unit;
        double reset = 0.0; // outputs: the value of a reset (digital outputs: 0)
        double value = 0.0; // the input's value, or the value last written to the output
        CString label;
        // Empty lets writes through; otherwise it is the text of the exception that Write throws.
        CString writeError;
    };

    // Guards every member below; the ports and the watchdog lock it too.
    mutable std::mutex mutex;
    // Called with the mutex held, which is not recursive: an injected clock that calls back into
    // the device would deadlock. Create puts the wall clock here when it is given none, so it can
    // be called without a check.
    Clock clock;
    // Filled in Create before the device is shared and not resized afterwards. The output handles
    // rely on this, since they keep an index into it.
    std::vector<Port> ports;
    // Set once at the end of Create; neither Recover nor SetState clears it.
    bool faulty = false;
    int inputState = StateReady;
    int outputState = StateReady;
    // An empty optional makes QueryDeviceCount return false, which differs from a count of 0.
    std::optional<int> deviceCount = 1;
    CString recoverError;
    std::map<int, bool> flags;
    std::deque<OutputWrite> writes; // the latest KeptWrites
    bool hasWatchdog = false;
    int watchdogState = DAQWatchdog::StateInactive;
    double watchdogTimeout = 0.0;
    // The moment of arming, of the last feed or of the last status flag call, whichever came
    // latest; the deadline counts from here.
    QDateTime lastFed;
    std::vector<WatchdogEvent> watchdogEvents;

    // The members below are called with the mutex held.

    // The watchdog resets the outputs when the clock has passed its deadline: the reset is
    // stamped with the deadline, the moment the device would have reset by itself.
    void ApplyExpiry()
    {
        // Leaving the active state below makes an expiry happen once: later calls return here
        // until the watchdog is armed again.
        if (watchdogState != DAQWatchdog::StateActive)
            return;
        // Rounded to whole milliseconds: fed at 12:00:00.000 with a timeout of 2.5 s, the deadline
        // is 12:00:02.500. A call at 12:00:10 still stamps the resets with 12:00:02.500.
        const QDateTime deadline = lastFed.addMSecs(std::llround(watchdogTimeout * 1000.0));
        // A clock standing exactly on the deadline counts as expired.
        if (clock() < deadline)
            return;
        for (Port& port : ports) {
            if (port.input)
                continue;
            // The reset goes straight to the port and skips the checks of Write, so it also takes
            // effect on an output with a write error or while the outputs are not ready.
            port.value = port.reset;
            Record({port.name, port.label, port.value, deadline, true});
        }
        watchdogState = DAQWatchdog::StateExpired;
        watchdogEvents.push_back({WatchdogEvent::Expired, watchdogTimeout, deadline});
    }

    // The device runs for as long as an installation does: only the latest writes are kept.
    void Record(OutputWrite write)
    {
        writes.push_back(std::move(write));
        // One write is added at a time, so dropping one from the front is enough: the 10001st
        // write pushes out the oldest.
        if (writes.size() > std::size_t(KeptWrites))
            writes.pop_front();
    }

    // Names compare without regard to case. The mutex must stay held while the returned pointer is
    // in use, as other threads change the port's value and label.
    Port* Find(const CString& name, bool input, int kind)
    {
        for (Port& port : ports)
            if (port.input == input && port.kind == kind && port.name.CompareNoCase(name) == 0)
                return &port;
        return nullptr;
    }

    // As Find, but an unknown name throws, so callers can use the result unchecked. The callers'
    // scoped locks release the mutex when the exception passes.
    Port& Get(const CString& name, bool input, int kind)
    {
        if (Port* port = Find(name, input, kind))
            return *port;
        throw CCustomException(FormatString("The DAQ devices have no %s %s named \"%s\".",
                                            kind == PortAnalog ? "analog" : "digital",
                                            input ? "input" : "output", name.GetString()));
    }

    // The names come in the order in which the section lists them, without the ports that
    // ReadPorts left out.
    std::vector<CString> Names(bool input, int kind) const
    {
        std::vector<CString> names;
        for (const Port& port : ports)
            if (port.input == input && port.kind == kind)
                names.push_back(port.name);
        return names;
    }

    // Any state but ready blocks the reads. The settings error is tested first, so its message
    // wins over the state's.
    void CheckInputsReady() const
    {
        if (faulty)
            throw CCustomException("The DAQ inputs cannot be read: the DAQ settings have errors.");
        if (inputState != StateReady)
            throw CCustomException(FormatString("The DAQ inputs are not ready (state %d).", inputState));
    }
};

namespace {

using Device = SimulatedDAQDevice::Device;

// An output port: a handle on the device's port, valid as long as any share of it lives.
class SimulatedDAQOutput final : public DAQAnalogOutput
{
public:
    // Takes an index instead of a pointer; the caller has already looked the port up and checked
    // its kind and direction.
    SimulatedDAQOutput(std::shared_ptr<Device> device, std::size_t index)
        : m_device(std::move(device)), m_index(index)
    {}

    // Applies to later writes and watchdog resets; those already recorded carry a copy of the
    // label they were made with.
    void SetLabel(const CString& label) override
    {
        const std::scoped_lock lock(m_device->mutex);
        m_device->ports[m_index].label = label;
    }

    // Checks in a fixed order and changes the port only after all of them pass, so a refused write
    // leaves the value and the list of writes as they were.
    void Write(double value, const QDateTime& utcTime) override
    {
        const std::scoped_lock lock(m_device->mutex);
        // Comes first so that a passed deadline is recorded ahead of this write; otherwise the
        // reset would later overwrite the new value.
        m_device->ApplyExpiry();
        Device::Port& port = m_device->ports[m_index];
        if (m_device->faulty)
            throw CCustomException(
                FormatString("The DAQ output \"%s\" cannot be written: the DAQ settings have errors.",
                             port.name.GetString()));
        if (m_device->outputState != DAQDevicePool::StateReady)
            throw CCustomException(
                FormatString("The DAQ outputs are not ready (state %d).", m_device->outputState));
        if (!port.writeError.IsEmpty())
            throw CCustomException(port.writeError);
        // Exact comparison: 0.5 is refused, and so is NaN, which differs from both numbers.
        if (port.kind == DAQDevicePool::PortDigital && value != 0.0 && value != 1.0)
            throw CCustomException(FormatString("The digital DAQ output \"%s\" takes 0 or 1, not %g.",
                                                port.name.GetString(), value));
        // The finite test is needed on its own because both range comparisons are false for NaN.
        // With a range of 4 to 20, the values 4 and 20 themselves pass.
        if (!std::isfinite(value) || (port.hasRange && (value < port.minimum || value > port.maximum)))
            throw CCustomException(
                FormatString("The value %g is outside the range %g to %g of the DAQ output \"%s\".", value,
                             port.minimum, port.maximum, port.name.GetString()));
        port.value = value;
        // The time is the caller's, not the device clock's, so the times in the list need not rise
        // from entry to entry.
        m_device->Record({port.name, port.label, value, utcTime.toUTC(), false});
    }

    // Without a range it returns false and leaves the three arguments untouched.
    bool GetRange(double& minimum, double& maximum, CString& unit) const override
    {
        const std::scoped_lock lock(m_device->mutex);
        const Device::Port& port = m_device->ports[m_index];
        if (!port.hasRange)
            return false;
        minimum = port.minimum;
        maximum = port.maximum;
        unit = port.unit;
        return true;
    }

    double GetResetValue() const override
    {
        const std::scoped_lock lock(m_device->mutex);
        return m_device->ports[m_index].reset;
    }

private:
    std::shared_ptr<Device> m_device;
    std::size_t m_index;
};

// Keeps no state of its own: everything is in the shared Device, because the pool's calls also
// feed, expire and switch off the watchdog.
class SimulatedDAQWatchdog final : public DAQWatchdog
{
public:
    explicit SimulatedDAQWatchdog(std::shared_ptr<Device> device) : m_device(std::move(device)) {}

    int GetState() const override
    {
        const std::scoped_lock lock(m_device->mutex);
        m_device->ApplyExpiry();
        return m_device->watchdogState;
    }

    // Arming an active watchdog again is allowed: it restarts the time with the new timeout and
    // adds another Activated event, with no Deactivated between them.
    void Activate(double timeoutSeconds) override
    {
        // Above 0 and at most a day: the deadline stays a whole number of milliseconds.
        if (!(timeoutSeconds > 0.0 && timeoutSeconds <= 86400.0))
            throw CCustomException(
                FormatString("The DAQ watchdog's timeout must be above 0 and at most 86400 seconds, not %g.",
                             timeoutSeconds));
        const std::scoped_lock lock(m_device->mutex);
        // Settles an earlier arming first: if its deadline has passed, the outputs are reset and
        // Expired is logged before the new arming replaces the timeout.
        m_device->ApplyExpiry();
        const QDateTime now = m_device->clock();
        m_device->watchdogState = StateActive;
        m_device->watchdogTimeout = timeoutSeconds;
        m_device->lastFed = now;
        m_device->watchdogEvents.push_back(
            {SimulatedDAQDevice::WatchdogEvent::Activated, timeoutSeconds, now});
    }

    void Deactivate() override
    {
        const std::scoped_lock lock(m_device->mutex);
        m_device->ApplyExpiry();
        // A watchdog that has expired goes back to inactive without a Deactivated event, as its
        // Expired event already closed that arming.
        if (m_device->watchdogState == StateActive)
            m_device->watchdogEvents.push_back({SimulatedDAQDevice::WatchdogEvent::Deactivated,
                                                m_device->watchdogTimeout, m_device->clock()});
        m_device->watchdogState = StateInactive;
    }

    void Feed() override
    {
        const std::scoped_lock lock(m_device->mutex);
        // A feed that comes too late cannot save the watchdog: the expiry is applied first, the
        // state is no longer active and the feed does nothing.
        m_device->ApplyExpiry();
        if (m_device->watchdogState == StateActive)
            m_device->lastFed = m_device->clock();
    }

private:
    std::shared_ptr<Device> m_device;
};

// Reads the section's values of the kinds the ports need; every fault becomes an error text
// naming the key and its value.
class SectionReader
{
public:
    SectionReader(const SettingsProfile& section, std::vector<CString>& errors)
        : m_section(section), m_errors(errors)
    {}

    bool IsFaulty() const { return m_faulty; }

    // Adds to the caller's list and marks this reader faulty. One call is enough to make the whole
    // device refuse reads and writes.
    void Fault(const CString& key, const std::optional<SettingsProfileValue>& value, const char* reason)
    {
        m_errors.push_back(FormatString("DAQ settings: key \"%s\", value %s: %s", key.GetString(),
                                        ValueText(value).GetString(), reason));
        m_faulty = true;
    }

    std::optional<SettingsProfileValue> Find(const CString& key) const
    {
        return m_section.FindValue({}, key);
    }

    // A text of 1 to `longest` characters without control characters; false (with a fault when
    // the key is there or required) otherwise.
    bool Text(const CString& key, CString& out, int longest, bool required)
    {
        const auto value = Find(key);
        if (!value) {
            if (required)
                Fault(key, value, "the key is missing.");
            return false;
        }
        if (value->type != StreamValueType::String) {
            Fault(key, value, "a text is needed.");
            return false;
        }
        const CString text(value->bytes);
        // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text, would be
        // negative and count as control characters.
        const bool control = std::any_of(value->bytes.begin(), value->bytes.end(),
                                         [](char c) { return static_cast<unsigned char>(c) < 0x20; });
        if (text.IsEmpty() || text.GetLength() > longest || control) {
            Fault(
                key, value,
                FormatString("a text of 1 to %d characters without control characters is needed.", longest));
            return false;
        }
        out = text;
        return true;
    }

    // A finite number (integer or double); false when missing or faulty.
    bool Number(const CString& key, double& out)
    {
        const auto value = Find(key);
        if (!value)
            return false;
        if (value->type == StreamValueType::Int) {
            out = value->number;
            return true;
        }
        if (value->type == StreamValueType::Double && std::isfinite(value->real)) {
            out = value->real;
            return true;
        }
        Fault(key, value, "a finite number is needed.");
        return false;
    }

    // A boolean (or an integer 0 or 1); the default when missing or faulty.
    bool Flag(const CString& key, bool fallback)
    {
        const auto value = Find(key);
        if (!value)
            return fallback;
        // The type is tested before the number is used: an integer 1 gives true, while an integer
        // 2 or a text is a fault and gives the fallback.
        if ((value->type == StreamValueType::Bool || value->type == StreamValueType::Int) &&
            (value->number == 0 || value->number == 1))
            return value->number != 0;
        Fault(key, value, "true or false is needed.");
        return fallback;
    }

    // A count from 0 to `most`; a faulty one counts nothing (its error says why).
    int Count(const CString& key, int most)
    {
        const auto value = Find(key);
        if (!value)
            return 0;
        if (value->type != StreamValueType::Int || value->number < 0 || value->number > most) {
            Fault(key, value, FormatString("a whole number from 0 to %d is needed.", most));
            return 0;
        }
        return value->number;
    }

private:
    // Turns the faulty value into the text shown in the error; a missing key shows as none.
    static CString ValueText(const std::optional<SettingsProfileValue>& value)
    {
        if (!value)
            return "none";
        switch (value->type) {
        case StreamValueType::String:
            return "\"" + CString(value->bytes) + "\"";
        case StreamValueType::Int:
            return FormatString("%d", value->number);
        case StreamValueType::Double:
            return FormatString("%g", value->real);
        case StreamValueType::Bool:
            return value->number ? "true" : "false";
        default:
            return FormatString("of kind %s", StreamValueTypeName(value->type));
        }
    }

    // Both references must outlive the reader, which is the case for the local one in Create.
    const SettingsProfile& m_section;
    std::vector<CString>& m_errors;
    // Kept apart from the error list because that belongs to the caller and may already hold
    // errors of other origin.
    bool m_faulty = false;
};

// The longest unit text of an analog port.
constexpr int MaxUnitLength = 16;

// Reads the ports of one kind and direction: "<Prefix>s" (the count), "<Prefix><i>" (the name)
// and per analog port "<Prefix><i>Min", "Max", "Unit"; inputs "<Prefix><i>Value", analog outputs
// "<Prefix><i>Reset". A port whose name is faulty is left out; other faults keep the port with
// defaults.
void ReadPorts(SectionReader& reader, const char* prefix, bool input, int kind,
               std::vector<Device::Port>& ports)
{
    // The prefix "DigitalInput" gives the count key "DigitalInputs". A missing or faulty count
    // gives 0, so no port of this group is read.
    const int count = reader.Count(FormatString("%ss", prefix), SimulatedDAQDevice::MaxPorts);
    for (int i = 1; i <= count; ++i) {
        const CString key = FormatString("%s%d", prefix, i);
        Device::Port port;
        port.input = input;
        port.kind = kind;
        if (!reader.Text(key, port.name, DAQDevicePool::MaxPortNameLength, true))
            continue;
        // Looks at the ports of all kinds and directions read so far, so an output "door" clashes
        // with an input "Door". SetWriteError and GetOutputValue need this, as they search outputs
        // by name without a kind.
        const bool taken = std::any_of(ports.begin(), ports.end(), [&](const Device::Port& other) {
            return other.name.CompareNoCase(port.name) == 0;
        });
        if (taken) {
            reader.Fault(key, reader.Find(key), "another port has that name.");
            continue;
        }
        if (kind == DAQDevicePool::PortAnalog) {
            double minimum = 0.0;
            double maximum = 0.0;
            const bool hasMinimum = reader.Number(key + "Min", minimum);
            const bool hasMaximum = reader.Number(key + "Max", maximum);
            // An equal minimum and maximum is refused too. The port then stays in the list without
            // a range.
            if (hasMinimum && hasMaximum && minimum < maximum) {
                port.hasRange = true;
                port.minimum = minimum;
                port.maximum = maximum;
            } else if (hasMinimum && hasMaximum) {
                // The fault is put on the maximum's key although either value may be the wrong
                // one.
                reader.Fault(key + "Max", reader.Find(key + "Max"), "the maximum must be above the minimum.");
            } else if (hasMinimum != hasMaximum) {
                // Names the side that gave no number. Number returns false for a faulty value as
                // well, so a minimum given as text is reported there and again here.
                const CString missing = key + (hasMinimum ? "Max" : "Min");
                reader.Fault(missing, reader.Find(missing),
                             "a range needs both its minimum and its maximum.");
            }
            reader.Text(key + "Unit", port.unit, MaxUnitLength, false);
            // The start value defaults to the minimum, since 0 may lie outside the range. With 4
            // to 20 and no "Reset" key the output starts at 4 and resets to 4; a "Reset" of 30 is
            // a fault and leaves it at 4.
            port.reset = port.hasRange ? port.minimum : 0.0;
            double start = port.reset;
            const CString startKey = key + (input ? "Value" : "Reset");
            if (reader.Number(startKey, start)) {
                if (port.hasRange && (start < port.minimum || start > port.maximum))
                    reader.Fault(startKey, reader.Find(startKey), "the value is outside the port's range.");
                else
                    port.reset = start;
            }
            port.value = port.reset;
        } else if (input) {
            port.value = reader.Flag(key + "Value", false) ? 1.0 : 0.0;
        }
        // For an analog input, reset only carried the start value into value above. It is cleared
        // because resets concern outputs.
        if (input)
            port.reset = 0.0;
        ports.push_back(port);
    }
}

} // namespace

// Returns a device even when the section has errors: the messages are appended to errors and the
// device is marked faulty. It can still be asked for its state and its port names.
CRefcountPtr<SimulatedDAQDevice> SimulatedDAQDevice::Create(const SettingsProfile& section,
                                                            std::vector<CString>& errors, Clock clock)
{
    auto device = std::make_shared<Device>();
    device->clock = clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTimeUtc(); });
    SectionReader reader(section, errors);
    CString driver;
    // Without a valid driver name nothing else is read, so the device has no ports and no
    // watchdog, and the error list holds just the driver's fault.
    if (reader.Text("Driver", driver, 64, true)) {
        if (driver.CompareNoCase(DriverName) != 0) {
            reader.Fault("Driver", reader.Find("Driver"), "the only DAQ driver is \"simulated\".");
        } else {
            // The order decides who keeps a name used twice: the group read first wins, and the
            // later port is left out with a fault.
            ReadPorts(reader, "DigitalInput", true, PortDigital, device->ports);
            ReadPorts(reader, "AnalogInput", true, PortAnalog, device->ports);
            ReadPorts(reader, "DigitalOutput", false, PortDigital, device->ports);
            ReadPorts(reader, "AnalogOutput", false, PortAnalog, device->ports);
            device->hasWatchdog = reader.Flag("Watchdog", true);
        }
    }
    // Must follow all the reading, as any of the calls above may have found a fault.
    device->faulty = reader.IsFaulty();
    return CRefcountPtr<SimulatedDAQDevice>(new SimulatedDAQDevice(std::move(device)));
}

SimulatedDAQDevice::SimulatedDAQDevice(std::shared_ptr<Device> device) : m_device(std::move(device))
{
    // The watchdog object is made here once and not replaced, which lets GetWatchdog return it
    // without locking.
    if (m_device->hasWatchdog)
        m_watchdog = std::make_unique<SimulatedDAQWatchdog>(m_device);
}

// Defined here because deleting the watchdog through its unique_ptr needs the complete type.
SimulatedDAQDevice::~SimulatedDAQDevice() = default;

// A faulty section gives the failed state whatever is asked. Otherwise the higher number is the
// worse state: with inputs at 0 and outputs at 4, asking both gives 4 and asking the inputs alone
// gives 0. Asking neither gives ready.
int SimulatedDAQDevice::GetState(bool inputs, bool outputs) const
{
    const std::scoped_lock lock(m_device->mutex);
    m_device->ApplyExpiry();
    if (m_device->faulty)
        return StateFailed;
    int state = StateReady;
    if (inputs)
        state = std::max(state, m_device->inputState);
    if (outputs)
        state = std::max(state, m_device->outputState);
    return state;
}

bool SimulatedDAQDevice::QueryDeviceCount(int& count) const
{
    const std::scoped_lock lock(m_device->mutex);
    if (!m_device->deviceCount)
        return false;
    count = *m_device->deviceCount;
    return true;
}

void SimulatedDAQDevice::Recover()
{
    const std::scoped_lock lock(m_device->mutex);
    m_device->ApplyExpiry();
    if (m_device->faulty)
        throw CCustomException("The DAQ devices cannot recover: the DAQ settings have errors.");
    // With nothing to recover the call succeeds quietly, even when a recovery error is set.
    if (m_device->inputState != StateRecoverable && m_device->outputState != StateRecoverable)
        return;
    // Thrown before any state changes, so the same recovery can be tried again.
    if (!m_device->recoverError.IsEmpty())
        throw CCustomException(m_device->recoverError);
    // Each use is treated by itself: inputs at 4 become ready, while outputs at 5 stay failed.
    for (int* state : {&m_device->inputState, &m_device->outputState})
        if (*state == StateRecoverable)
            *state = StateReady;
    // A recovered device starts afresh: its watchdog is off until armed again.
    if (m_device->watchdogState == DAQWatchdog::StateActive)
        m_device->watchdogEvents.push_back(
            {WatchdogEvent::Deactivated, m_device->watchdogTimeout, m_device->clock()});
    m_device->watchdogState = DAQWatchdog::StateInactive;
}

void SimulatedDAQDevice::SetStatusFlag(int flag, bool on)
{
    const std::scoped_lock lock(m_device->mutex);
    // Applied before the feed below, so a late call sets its flag but does not revive an expired
    // watchdog.
    m_device->ApplyExpiry();
    m_device->flags[flag] = on;
    // The driver takes a status-flag call as the program's sign of life: it feeds the watchdog.
    if (m_device->watchdogState == DAQWatchdog::StateActive)
        m_device->lastFed = m_device->clock();
}

std::vector<CString> SimulatedDAQDevice::GetOutputPortNames(int kind) const
{
    const std::scoped_lock lock(m_device->mutex);
    return m_device->Names(false, kind);
}

// Throws for an unknown name and for an analog output. Each call makes a new handle, and handles
// to one port share its value and label.
CRefcountPtr<DAQOutput> SimulatedDAQDevice::GetDigitalOutput(const CString& port)
{
    const std::scoped_lock lock(m_device->mutex);
    const Device::Port& found = m_device->Get(port, false, PortDigital);
    return CRefcountPtr<DAQOutput>(
        new SimulatedDAQOutput(m_device, std::size_t(&found - m_device->ports.data())));
}

CRefcountPtr<DAQAnalogOutput> SimulatedDAQDevice::GetAnalogOutput(const CString& port)
{
    const std::scoped_lock lock(m_device->mutex);
    const Device::Port& found = m_device->Get(port, false, PortAnalog);
    return CRefcountPtr<DAQAnalogOutput>(
        new SimulatedDAQOutput(m_device, std::size_t(&found - m_device->ports.data())));
}

// The pool keeps ownership: the pointer is null without a watchdog and must not be used after the
// pool is destroyed.
DAQWatchdog* SimulatedDAQDevice::GetWatchdog()
{
    return m_watchdog.get();
}

std::vector<CString> SimulatedDAQDevice::GetInputPortNames(int kind) const
{
    const std::scoped_lock lock(m_device->mutex);
    return m_device->Names(true, kind);
}

bool SimulatedDAQDevice::ReadDigitalInput(const CString& port)
{
    const std::scoped_lock lock(m_device->mutex);
    // The lookup comes before the state check, so an unknown name is reported as such even when
    // the inputs are not ready.
    const Device::Port& found = m_device->Get(port, true, PortDigital);
    m_device->CheckInputsReady();
    return found.value != 0.0;
}

double SimulatedDAQDevice::ReadAnalogInput(const CString& port)
{
    const std::scoped_lock lock(m_device->mutex);
    const Device::Port& found = m_device->Get(port, true, PortAnalog);
    m_device->CheckInputsReady();
    return found.value;
}

// Uses Find rather than Get: an unknown port gives false, just like a port without a range, and
// nothing is thrown.
bool SimulatedDAQDevice::GetAnalogInputRange(const CString& port, double& minimum, double& maximum,
                                             CString& unit) const
{
    const std::scoped_lock lock(m_device->mutex);
    const Device::Port* found = m_device->Find(port, true, PortAnalog);
    if (!found || !found->hasRange)
        return false;
    minimum = found->minimum;
    maximum = found->maximum;
    unit = found->unit;
    return true;
}

bool SimulatedDAQDevice::HasConfigurationErrors() const
{
    const std::scoped_lock lock(m_device->mutex);
    return m_device->faulty;
}

void SimulatedDAQDevice::SetState(bool inputs, int state)
{
    // Tested before the lock is taken, as it needs nothing from the device. The range keeps the
    // worst-state comparison in GetState meaningful.
    if (state < StateReady || state > StateFailed)
        throw CCustomException(FormatString("A DAQ state is 0 to 5, not %d.", state));
    const std::scoped_lock lock(m_device->mutex);
    (inputs ? m_device->inputState : m_device->outputState) = state;
}

void SimulatedDAQDevice::SetDeviceCount(std::optional<int> count)
{
    const std::scoped_lock lock(m_device->mutex);
    m_device->deviceCount = count;
}

void SimulatedDAQDevice::SetRecoverError(const CString& text)
{
    const std::scoped_lock lock(m_device->mutex);
    m_device->recoverError = text;
}

void SimulatedDAQDevice::SetDigitalInput(const CString& port, bool on)
{
    const std::scoped_lock lock(m_device->mutex);
    m_device->Get(port, true, PortDigital).value = on ? 1.0 : 0.0;
}

// The value is stored without a range check and regardless of the input state; a read returns it
// once the inputs are ready.
void SimulatedDAQDevice::SetAnalogInput(const CString& port, double value)
{
    const std::scoped_lock lock(m_device->mutex);
    m_device->Get(port, true, PortAnalog).value = value;
}

// The text stays until it is replaced. At most one output can match, since ReadPorts refuses
// duplicate names.
void SimulatedDAQDevice::SetWriteError(const CString& port, const CString& text)
{
    const std::scoped_lock lock(m_device->mutex);
    for (Device::Port& found : m_device->ports)
        if (!found.input && found.name.CompareNoCase(port) == 0) {
            found.writeError = text;
            return;
        }
    throw CCustomException(FormatString("The DAQ devices have no output named \"%s\".", port.GetString()));
}

std::vector<SimulatedDAQDevice::OutputWrite> SimulatedDAQDevice::GetWrites() const
{
    const std::scoped_lock lock(m_device->mutex);
    // Adds the resets of a passed deadline before the copy is made, so they show up even if no
    // other call came since.
    m_device->ApplyExpiry();
    return {m_device->writes.begin(), m_device->writes.end()};
}

// Gives the start value until the first write or reset, and still answers while the outputs are
// not ready.
double SimulatedDAQDevice::GetOutputValue(const CString& port) const
{
    const std::scoped_lock lock(m_device->mutex);
    m_device->ApplyExpiry();
    for (const Device::Port& found : m_device->ports)
        if (!found.input && found.name.CompareNoCase(port) == 0)
            return found.value;
    throw CCustomException(FormatString("The DAQ devices have no output named \"%s\".", port.GetString()));
}

bool SimulatedDAQDevice::GetStatusFlag(int flag) const
{
    const std::scoped_lock lock(m_device->mutex);
    const auto found = m_device->flags.find(flag);
    // A flag that was never set reads as false; find is used so that asking does not add an entry.
    return found != m_device->flags.end() && found->second;
}

std::vector<SimulatedDAQDevice::WatchdogEvent> SimulatedDAQDevice::GetWatchdogEvents() const
{
    const std::scoped_lock lock(m_device->mutex);
    m_device->ApplyExpiry();
    return m_device->watchdogEvents;
}

} // namespace tessaro
