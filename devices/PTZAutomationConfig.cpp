/*
 * Loads and stores the patrol settings as a keyed record and turns unusable values into defaults
 * plus a list of problems. BeforeLoadImpl puts the defaults in place, and LoadImpl overwrites one
 * only with a value that passes its checks, so a rejected value needs no repair.
 * ReadPTZAutomationConfig hands the collected problems to the problem log, or swaps the whole
 * object for a fresh one when the record itself cannot be read.
 */
#include "devices/PTZAutomationConfig.h"

#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/dravune/ProfileObject.h"
#include "platform/dravune/SettingsProblemLog.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionCondition.h"
#include "platform/zentaro/ActionFunction.h"

namespace tessaro {

namespace {

// The longest stored text a report quotes.
constexpr int MaxQuotedLength = 80;

QString Quoted(const QString& text)
{
    // A text of 80 characters is quoted whole; one of 200 becomes its first 80 plus "...", 83 in
    // all.
    return text.size() > MaxQuotedLength ? text.left(MaxQuotedLength) + QStringLiteral("...") : text;
}

} // namespace

PTZAutomationConfig::PTZAutomationConfig() : patrolModeCondition(ActionCondition::ConstFalseConditionName) {}

bool PTZAutomationConfig::IsPatrolEnabled() const
{
    // LoadImpl checks only the upper length of a name, so an empty one can be loaded and has to be
    // ruled out here.
    return !patrolModeCondition.IsEmpty() &&
           !IsSameActionFunction(patrolModeCondition, ActionCondition::ConstFalseConditionName);
}

void PTZAutomationConfig::SaveImpl(IOStream& out) const
{
    out.WriteStr(CString(ConditionKey), patrolModeCondition);
    out.WriteInt(CString(DwellTimeKey), presetDwellTime);
}

void PTZAutomationConfig::BeforeLoadImpl(IIStream& /*in*/)
{
    patrolModeCondition = ActionCondition::ConstFalseConditionName;
    presetDwellTime = DefaultDwellTime;
    // Without this, a second load into the same object would report the problems of the first
    // again.
    m_problems.clear();
}

bool PTZAutomationConfig::LoadImpl(IIStream& in, const CString& key)
{
    if (key == ConditionKey) {
        const QString used = QString::fromUtf8(ActionCondition::ConstFalseConditionName);
        if (in.GetValueType() != StreamValueType::String) {
            // The unwanted value still has to be consumed, so that the stream stands at the next
            // key.
            in.SkipValue();
            m_problems.push_back({key, QString(), QStringLiteral("is not a text"), used});
            return true;
        }
        const CString name = in.ReadStr();
        if (name.GetLength() > MaxFunctionNameLength)
            m_problems.push_back({key, Quoted(name.toQString()),
                                  QStringLiteral("is longer than %1 characters").arg(MaxFunctionNameLength),
                                  used});
        else
            patrolModeCondition = name;
        // True also after a rejected name: the key is known and its value has been read. False is
        // left for unknown keys.
        return true;
    }
    if (key == DwellTimeKey) {
        const QString used = QString::number(DefaultDwellTime);
        if (in.GetValueType() != StreamValueType::Int) {
            in.SkipValue();
            m_problems.push_back({key, QString(), QStringLiteral("is not a whole number"), used});
            return true;
        }
        const int seconds = in.ReadInt();
        // Both limits are allowed: 1 and 86400 are taken, while 0 and 86401 are listed as problems
        // and leave the 10 set before the load.
        if (seconds < MinDwellTime || seconds > MaxDwellTime)
            m_problems.push_back(
                {key, QString::number(seconds),
                 QStringLiteral("is out of the range %1 to %2 seconds").arg(MinDwellTime).arg(MaxDwellTime),
                 used});
        else
            presetDwellTime = seconds;
        return true;
    }
    return false;
}

PTZAutomationConfig ReadPTZAutomationConfig(const SettingsProfile& section)
{
    const CString sectionName(PTZAutomationConfig::SectionName);
    PTZAutomationConfig config;
    CString error;
    if (!ReadProfileObject(section, CString(PTZAutomationConfig::ProfileKey), config, &error)) {
        // A failed read without an error text gives the defaults silently; only one with a text is
        // reported.
        if (!error.IsEmpty()) {
            // A broken record may have been read in part: all of it goes back to the defaults.
            const auto stored = section.FindValue({}, CString(PTZAutomationConfig::ProfileKey));
            SettingsProblemLog::Report(sectionName, PTZAutomationConfig::ProfileKey,
                                       stored ? Quoted(QString::fromStdString(stored->bytes)) : QString(),
                                       error.toQString(), QStringLiteral("the defaults"));
        }
        return PTZAutomationConfig();
    }
    // The log gets the key with the object's key in front, such as "Config.preset_dwell_time".
    for (const PTZAutomationConfig::Problem& problem : config.GetProblems()) {
        const CString key = CString(PTZAutomationConfig::ProfileKey) + "." + problem.key;
        SettingsProblemLog::Report(sectionName, key.GetString(), problem.stored, problem.reason,
                                   problem.used);
    }
    return config;
}

void WritePTZAutomationConfig(SettingsProfile& section, const PTZAutomationConfig& config)
{
    WriteProfileObject_Throw(section, CString(PTZAutomationConfig::ProfileKey), config);
}

} // namespace tessaro
