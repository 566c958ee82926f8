/*
 * Compares a probe measurement, taken now, in the past or as a change, with a fixed or
 * reference-based limit. Settings enter through SetSettings, also when loaded from a stream, so
 * Evaluate can rely on a checked mode, comparison and period. Evaluate reads its numbers from the
 * context's value source and keeps its last result in m_state, which the next call needs for the
 * hysteresis. Frames must therefore be evaluated in order, with Reset to begin afresh.
 */
#include "platform/zentaro/ActionConditionMeasurement.h"

#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionConditionMeasurementDialog.h"
#include "platform/zentaro/ActionMeasurementSet.h"
#include "platform/zentaro/ActionMeasurementThermoProbe.h"
#include "platform/zentaro/ThermoProbeNameConverter.h"
#include "platform/zentaro/ThermoProbeValueSource.h"

#include <cmath>

namespace tessaro {

namespace {

// A source that does not parse, such as one never set, adds nothing and raises no error.
void AddSourceMeasurement(const CString& source, ActionMeasurementSet& set)
{
    ThermoProbeMeasurementId id;
    if (ParseThermoProbeMeasurementSource(source, id.probeName, id.code))
        set.Add(CRefcountPtr<ActionMeasurement>(new ActionMeasurementThermoProbe(CString(), id)));
}

// The length is tested first, so overlong text is not parsed. The parsed name and code are
// dropped, as only success counts.
bool IsSource(const CString& source)
{
    if (source.GetLength() > ActionConditionMeasurement::MaxSourceLength)
        return false;
    CString name;
    int code = 0;
    return ParseThermoProbeMeasurementSource(source, name, code);
}

// A measurement source as the user reads it: "<probe display name> <measurement display name>".
CString DisplaySource(const CString& source, const ThermoProbeNameConverter& converter)
{
    CString probe;
    int code = 0;
    // Text that is no measurement source is shown as it stands.
    if (!ParseThermoProbeMeasurementSource(source, probe, code))
        return source;
    return converter.ToDisplayName(probe) + " " + converter.MeasurementDisplayName(code);
}

} // namespace

// Builds the text from left to right: value, comparison, limit. Mode Change with period 2, Below
// and threshold 5 gives "change of <source> in 2 s < 5"; a reference puts its own name and " + "
// before the 5.
CString ActionConditionMeasurement::DescribeOptions(const ThermoProbeNameConverter& converter) const
{
    CString value = DisplaySource(m_settings.source, converter);
    if (m_settings.mode == Mode::Shifted)
        value += FormatString(" %g s ago", m_settings.period);
    else if (m_settings.mode == Mode::Change)
        value = FormatString("change of %s in %g s", value.GetString(), m_settings.period);
    CString limit = FormatString("%g", m_settings.threshold);
    if (!m_settings.reference.IsEmpty())
        limit = DisplaySource(m_settings.reference, converter) + " + " + limit;
    return value + (m_settings.compare == Compare::Above ? " > " : " < ") + limit;
}

// Everything is checked before the first assignment, so a throw leaves both the settings and the
// current state untouched.
void ActionConditionMeasurement::SetSettings(const Settings& settings)
{
    if (!IsSource(settings.source) || (!settings.reference.IsEmpty() && !IsSource(settings.reference)))
        throw CCustomException("The condition's measurement names no probe measurement.");
    // Written as "not >= 0" so that NaN, for which every such comparison is false, is refused too;
    // infinity needs the separate test.
    if (!(settings.hysteresis >= 0.0) || !std::isfinite(settings.hysteresis) ||
        !std::isfinite(settings.threshold))
        throw CCustomException(
            "The condition's threshold and hysteresis must be numbers, the hysteresis not negative.");
    // LoadOptions casts stored integers straight to the enums, so values outside them are possible
    // and are stopped here and in the next check.
    if (settings.compare != Compare::Above && settings.compare != Compare::Below)
        throw CCustomException("The condition's comparison is unknown.");
    if (settings.mode != Mode::Value && settings.mode != Mode::Shifted && settings.mode != Mode::Change)
        throw CCustomException("The condition's kind of value is unknown.");
    // The period is not looked at in mode Value, where it may stay 0.
    if (settings.mode != Mode::Value && !(settings.period > 0.0 && std::isfinite(settings.period)))
        throw CCustomException("The condition's time shift must be a positive number of seconds.");
    m_settings = settings;
    // The old state belongs to the old limit; keeping a 1 would apply the hysteresis to a limit
    // that was never passed.
    m_state = -1;
}

// Tells how many seconds of history the condition reads. A period left over in mode Value counts
// as 0.
double ActionConditionMeasurement::GetMaxPastMeasurementTime() const
{
    return m_settings.mode == Mode::Value ? 0.0 : m_settings.period;
}

// Returns no value as soon as one needed reading is missing. Change needs both ends of the period:
// 80 now and 75 before give 5, and a falling value gives a negative change.
std::optional<double> ActionConditionMeasurement::MeasuredValue(const ActionConditionContext& context) const
{
    const ThermoProbeValueSource& values = *context.values;
    switch (m_settings.mode) {
    case Mode::Value:
        return values.GetValue(m_settings.source);
    case Mode::Shifted:
        return values.GetPastValue(m_settings.source, m_settings.period);
    case Mode::Change: {
        const std::optional<double> now = values.GetValue(m_settings.source);
        const std::optional<double> before = values.GetPastValue(m_settings.source, m_settings.period);
        if (!now || !before)
            return std::nullopt;
        return *now - *before;
    }
    }
    // Not reached with checked settings, as the switch covers the modes SetSettings accepts.
    return std::nullopt;
}

// Returns 1, 0 or -1 and stores the same in m_state for the next call. The reference is read at
// its present value in each mode, also when the source is read from the past.
int ActionConditionMeasurement::Evaluate(const ActionConditionContext& context)
{
    const std::optional<double> value = MeasuredValue(context);
    double limit = m_settings.threshold;
    if (!m_settings.reference.IsEmpty()) {
        const std::optional<double> reference = context.values->GetValue(m_settings.reference);
        if (!reference) {
            // Going to undefined also ends the hold of an earlier 1, so after a gap the value must
            // pass the full limit again.
            m_state = -1;
            return m_state;
        }
        limit += *reference;
    }
    if (!value) {
        m_state = -1;
        return m_state;
    }
    // Once true, the limit moves back by the hysteresis so that noise at the limit does not toggle.
    const double hold = m_state == 1 ? m_settings.hysteresis : 0.0;
    // With Above, limit 50 and hysteresis 2, a value of 50.5 turns the state to 1, 49 keeps it (49
    // > 48), 48 ends it, and 49 is then not enough to return. Below mirrors this: true at 49, it
    // holds until the value reaches 52. Equality with the limit counts as false in both.
    if (m_settings.compare == Compare::Above)
        m_state = *value > limit - hold ? 1 : 0;
    else
        m_state = *value < limit + hold ? 1 : 0;
    return m_state;
}

// Requests the measurements that Evaluate will ask for, so a source added to the settings must be
// added here as well.
void ActionConditionMeasurement::CreateMeasurements(ActionMeasurementSet& set) const
{
    AddSourceMeasurement(m_settings.source, set);
    if (!m_settings.reference.IsEmpty())
        AddSourceMeasurement(m_settings.reference, set);
}

// The keys must match those in LoadOptions. The enums are stored as integers, so renumbering them
// would change the meaning of saved conditions.
void ActionConditionMeasurement::SaveOptions(IOStream& out) const
{
    out.WriteStr("source", m_settings.source);
    out.WriteStr("reference", m_settings.reference);
    out.WriteInt("compare", int(m_settings.compare));
    out.WriteInt("mode", int(m_settings.mode));
    out.WriteDbl("threshold", m_settings.threshold);
    out.WriteDbl("hysteresis", m_settings.hysteresis);
    out.WriteDbl("period", m_settings.period);
}

// Collects into fresh settings, so the keys may come in any order and a missing one keeps its
// default rather than the condition's present value. Unknown keys are skipped. The checks run once
// at the end, and a throw leaves the condition as it was.
void ActionConditionMeasurement::LoadOptions(IIStream& in)
{
    Settings settings;
    CString key;
    while (in.ReadKey(key)) {
        if (key == "source")
            settings.source = in.ReadStr();
        else if (key == "reference")
            settings.reference = in.ReadStr();
        else if (key == "compare")
            settings.compare = Compare(in.ReadInt());
        else if (key == "mode")
            settings.mode = Mode(in.ReadInt());
        else if (key == "threshold")
            settings.threshold = in.ReadDbl();
        else if (key == "hysteresis")
            settings.hysteresis = in.ReadDbl();
        else if (key == "period")
            settings.period = in.ReadDbl();
        else
            in.SkipValue();
    }
    SetSettings(settings);
}

// The dialog writes to this condition itself; the result only tells whether changes were accepted.
bool ActionConditionMeasurement::EditUI(QWidget* parent, ProbedThermoImage* image, const ActionIO& /*io*/,
                                        bool edit)
{
    ActionConditionMeasurementDialog dialog(*this, image, edit, parent);
    return dialog.Run();
}

} // namespace tessaro
