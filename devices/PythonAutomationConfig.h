#pragma once
// PythonAutomationConfig: the project's two automation scripts, the start script (run once every
// module of automation mode has started) and the exit script (run just before automation mode
// stops). Scripts are UTF-8 text.
//
// Stored as the object "Config" of the project section "PythonAutomation": the keys
// "start_script" and "exit_script", both always written, start script first. Reading skips
// unknown keys. The record is outside input: a script that is not a text or is longer than
// MaxScriptLength bytes is read as empty and reported once (SettingsProblemLog); a record that is
// not well formed fails with CFormatException.
#include "platform/dravune/IPersistent.h"
#include "platform/framework/CString.h"

namespace tessaro {

class SettingsProfile;

class PythonAutomationConfig final : public IPersistent
{
public:
    static constexpr const char* PersistId = "PythonAutomationConfig";
    static constexpr const char* SectionName = "PythonAutomation";
    static constexpr const char* ConfigKey = "Config";
    static constexpr int MaxScriptLength = 1 << 20;

    CString startScript;
    CString exitScript;

    // Whether either script is not empty.
    bool HasScripts() const { return !startScript.IsEmpty() || !exitScript.IsEmpty(); }

    // Reads "Config" of the section; a section without it gives empty scripts. Throws
    // CFormatException when the stored record is broken (the scripts are then empty).
    void Read(const SettingsProfile& section);
    // Writes "Config" into the section; throws CCustomException when the section does not store it.
    void Write(SettingsProfile& section) const;

    CString GetPersistID() const override { return PersistId; }

    friend bool operator==(const PythonAutomationConfig& a, const PythonAutomationConfig& b)
    {
        return a.startScript == b.startScript && a.exitScript == b.exitScript;
    }

protected:
    void SaveImpl(IOStream& out) const override;
    void BeforeLoadImpl(IIStream& in) override;
    bool LoadImpl(IIStream& in, const CString& key) override;
};

} // namespace tessaro
