/*
 * Evaluates a condition on one input port of a DAQ device, either digital on/off or analog against
 * a threshold. The port, test and threshold live in one Settings value, which SetSettings replaces
 * only after CheckSettings accepts it. Evaluate reads the port through the pool in the context and
 * answers -1 when there is no ready pool.
 */
#include "platform/zentaro/ActionConditionDAQ.h"

#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionConditionDAQDialog.h"
#include "platform/zentaro/ActionIO.h"
#include "platform/zentaro/DAQDevicePool.h"

#include <cmath>

namespace tessaro {

void ActionConditionDAQ::CheckSettings(const Settings& settings)
{
    if (!IsValidDAQPortName(settings.port))
        throw CCustomException(FormatString(
            "A DAQ condition needs the name of an input port: 1 to %d characters without control characters.",
            DAQDevicePool::MaxPortNameLength));
    // Relies on the four tests running in sequence from TestOn (0) to TestBelow (3).
    if (settings.test < TestOn || settings.test > TestBelow)
        throw CCustomException(FormatString("A DAQ condition's test is 0 to 3, not %d.", int(settings.test)));
    // A NaN threshold would make both comparisons in Evaluate false. It is checked for the digital
    // tests too, though they ignore it.
    if (!std::isfinite(settings.threshold))
        throw CCustomException("A DAQ condition's threshold must be a finite number.");
}

void ActionConditionDAQ::SetSettings(const Settings& settings)
{
    CheckSettings(settings);
    m_settings = settings;
}

int ActionConditionDAQ::Evaluate(const ActionConditionContext& context)
{
    DAQDevicePool* pool = context.io ? context.io->daqPool : nullptr;
    if (!pool || pool->GetState(true, false) != DAQDevicePool::StateReady)
        return -1;
    switch (m_settings.test) {
    case TestOn:
        return pool->ReadDigitalInput(m_settings.port) ? 1 : 0;
    case TestOff:
        return pool->ReadDigitalInput(m_settings.port) ? 0 : 1;
    case TestAbove:
    case TestBelow: {
        const double value = pool->ReadAnalogInput(m_settings.port);
        // A NaN or infinite reading counts as undefined rather than false.
        if (!std::isfinite(value))
            return -1;
        // Both comparisons are strict: with threshold 5, a reading of exactly 5 gives 0 for
        // TestAbove and TestBelow alike.
        return (m_settings.test == TestAbove ? value > m_settings.threshold : value < m_settings.threshold)
                   ? 1
                   : 0;
    }
    }
    return -1;
}

void ActionConditionDAQ::SaveOptions(IOStream& out) const
{
    out.WriteStr("port", m_settings.port);
    out.WriteInt("test", int(m_settings.test));
    out.WriteDbl("threshold", m_settings.threshold);
}

void ActionConditionDAQ::LoadOptions(IIStream& in)
{
    // Read into a local value, so a malformed block leaves the current settings alone; absent keys
    // keep the defaults of Settings.
    Settings settings;
    CString key;
    while (in.ReadKey(key)) {
        if (key == "port") {
            settings.port = in.ReadStr();
        } else if (key == "test") {
            const int test = in.ReadInt();
            if (test < TestOn || test > TestBelow)
                throw CCustomException(FormatString("A DAQ condition's test is 0 to 3, not %d.", test));
            settings.test = Test(test);
        } else if (key == "threshold") {
            settings.threshold = in.ReadDbl();
        } else {
            in.SkipValue();
        }
    }
    SetSettings(settings);
}

bool ActionConditionDAQ::EditUI(QWidget* parent, ProbedThermoImage*, const ActionIO& io, bool edit)
{
    ActionConditionDAQDialog dialog(*this, io.daqPool, edit, parent);
    // A view-only dialog reports no change, even when accepted.
    if (dialog.exec() != QDialog::Accepted || !edit)
        return false;
    dialog.Apply(*this);
    return true;
}

} // namespace tessaro
