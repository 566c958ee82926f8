#pragma once
// Outside bytes through the reader of stored output-rule sets ("ActuatorsList"): the text form a
// project keeps, read into a set that already holds a rule. What must hold: a broken input fails
// with CException only and leaves a cleared set; an input that reads gives a set that writes and
// reads back to the same text, with no output whose numbers are not finite and no alarm prolonged
// beyond a day. The fuzz target and the
// replay of its corpus share it.
#include "devices/Actuator.h"
#include "devices/AlarmActuator.h"
#include "devices/AnalogActuator.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionCondition.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <exception>

namespace tessaro::test {

inline QString ReadActuatorSet(const QByteArray& data)
{
    AnalogActuatorSet set;
    set.Append(ActuatorPtr(new AnalogActuator));
    const CString text(data.toStdString());
    try {
        set.LoadFromText(text, "DAQAnalogActuators\\ActuatorsList");
    } catch (const CException&) {
        if (!set.IsEmpty() || set.GetAlterOutputsCondition() != ActionCondition::ConstTrueConditionName)
            return QStringLiteral("a failed read left a set behind");
        return {};
    } catch (const std::exception& e) {
        return QStringLiteral("not a CException: %1").arg(QString::fromUtf8(e.what()));
    }
    for (int i = 0; i < set.Count(); ++i) {
        if (const auto* alarm = dynamic_cast<const AlarmActuator*>(set.Get(i));
            alarm && !(alarm->GetProlongAlarmSeconds() >= 0 &&
                       alarm->GetProlongAlarmSeconds() <= AlarmActuator::MaxProlongSeconds))
            return QStringLiteral("an alarm prolong time out of range was read");
        const AnalogActuator* output = set.GetAnalog(i);
        if (!output)
            continue;
        for (const double value : {output->GetRangeMin(), output->GetRangeMax(), output->GetDefaultValue(),
                                   output->GetMeasurementTime()})
            if (!std::isfinite(value))
                return QStringLiteral("a number that is not finite was read");
    }
    const CString written = set.SaveToText();
    AnalogActuatorSet again;
    try {
        again.LoadFromText(written, "again");
    } catch (const CException& e) {
        return QStringLiteral("a written set does not read back: %1").arg(e.GetErrorMessage().toQString());
    }
    if (again.SaveToText() != written)
        return QStringLiteral("a set does not write the same text twice");
    return {};
}

} // namespace tessaro::test
