/*
 * Loads and stores both scripts as one keyed object and checks each script as it is read. Read and
 * Write hand the object to the profile helpers; on loading, BeforeLoadImpl empties the scripts and
 * LoadImpl takes one key at a time through ReadScript. An unusable script costs only itself, while
 * a broken record empties both and throws.
 */
#include "devices/PythonAutomationConfig.h"

#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/dravune/ProfileObject.h"
#include "platform/dravune/SettingsProblemLog.h"
#include "platform/framework/Exceptions.h"

#include <QString>

namespace tessaro {

namespace {

constexpr const char* StartScriptKey = "start_script";
constexpr const char* ExitScriptKey = "exit_script";

void ReportUnusable(const CString& key, const QString& stored, const QString& reason)
{
    SettingsProblemLog::Report(PythonAutomationConfig::SectionName, PythonAutomationConfig::ConfigKey,
                               key.toQString() + QStringLiteral(": ") + stored, reason,
                               QStringLiteral("an empty script"));
}

// The script under the pending key; empty (reported) when it is not a text or too long.
CString ReadScript(IIStream& in, const CString& key)
{
    if (in.GetValueType() != StreamValueType::String) {
        // The refused value must still be consumed, so that the stream moves on to the next key.
        in.SkipValue();
        ReportUnusable(key, QStringLiteral("a value of another kind"), QStringLiteral("is not a text"));
        return {};
    }
    CString script = in.ReadStr();
    // The limit is 1 << 20 = 1048576 bytes; a script of exactly that length is accepted.
    if (script.GetLength() > PythonAutomationConfig::MaxScriptLength) {
        ReportUnusable(
            key, QStringLiteral("%1 bytes").arg(script.GetLength()),
            QStringLiteral("is longer than %1 bytes").arg(PythonAutomationConfig::MaxScriptLength));
        return {};
    }
    return script;
}

} // namespace

void PythonAutomationConfig::Read(const SettingsProfile& section)
{
    try {
        if (!ReadProfileObject_Throw(section, ConfigKey, *this))
            *this = PythonAutomationConfig();
    } catch (...) {
        *this = PythonAutomationConfig();
        // The start script may already have been read when the failure comes, so both are reset
        // before the caller sees the exception.
        throw;
    }
}

void PythonAutomationConfig::Write(SettingsProfile& section) const
{
    WriteProfileObject_Throw(section, ConfigKey, *this);
}

void PythonAutomationConfig::SaveImpl(IOStream& out) const
{
    out.WriteStr(StartScriptKey, startScript);
    out.WriteStr(ExitScriptKey, exitScript);
}

void PythonAutomationConfig::BeforeLoadImpl(IIStream& /*in*/)
{
    // A key missing from the record then leaves its script empty instead of keeping the former
    // text.
    startScript = CString();
    exitScript = CString();
}

bool PythonAutomationConfig::LoadImpl(IIStream& in, const CString& key)
{
    if (key == StartScriptKey)
        startScript = ReadScript(in, key);
    else if (key == ExitScriptKey)
        exitScript = ReadScript(in, key);
    else
        return false;
    return true;
}

} // namespace tessaro
