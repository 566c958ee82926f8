#pragma once
// CameraShutterConditions: the shutter settings of one imager of the connected camera, as the
// project keeps them in its section "Shutter": which imager (its index and its name as the camera
// reports it), the condition that keeps the imager's automatic NUC off while it is met, and the
// condition whose trigger runs a NUC, each with its own switch. Stored under the persistent key
// "shutter_conditions" with the records "imager_index", "imager_name",
// "enable_prevent_condition", "prevent_condition", "enable_nuc_trigger", "nuc_trigger_condition".
//
// The section holds the list of entries as the profile object "Conditions": one
// "shutter_conditions" record per entry, in list order. The stored list is outside input: at
// most MaxEntries entries are read, texts are at most MaxTextLength characters, other records are
// skipped, and a value of the wrong kind or out of range reads as its default; such problems are
// reported once per load (SettingsProblemLog). A list that is not one well-formed record reads as
// empty and is reported the same way.
//
// Values only; any thread.
#include "platform/dravune/IPersistentImpl.h"
#include "platform/framework/CString.h"

#include <vector>

namespace tessaro {

class SettingsProfile;

// One imager of the connected camera: its index among the camera's imagers and its name.
struct ShutterImagerKey
{
    int index = 0;
    CString name;
};

class CameraShutterConditions final : public IPersistentImpl<CameraShutterConditions>
{
public:
    static constexpr const char* PersistKey = "shutter_conditions";
    static constexpr const char* SectionName = "Shutter";
    static constexpr const char* ProfileObjectName = "Conditions";
    static constexpr int MaxEntries = 256;
    static constexpr int MaxTextLength = 256;

    int imagerIndex = 0;
    CString imagerName;
    bool enablePreventCondition = false;
    CString preventCondition;
    bool enableNUCTrigger = false;
    CString nucTriggerCondition;

    CString GetPersistID() const override { return PersistKey; }

    // What the last Load replaced by a default, one text per value ("imager_index -4 is out of
    // range"); empty when everything read.
    const std::vector<CString>& GetLoadProblems() const { return m_loadProblems; }

protected:
    void SaveImpl(IOStream& out) const override;
    void BeforeLoadImpl(IIStream& in) override;
    bool LoadImpl(IIStream& in, const CString& key) override;

private:
    std::vector<CString> m_loadProblems;
};

using CameraShutterConditionsList = std::vector<CameraShutterConditions>;

// The entry for the imager: the first whose index and name equal the key's, else the first with
// the key's name (an imager listed at another index keeps its settings); -1 when none.
int FindShutterConditions(const CameraShutterConditionsList& list, const ShutterImagerKey& key);

// Writes the entries as the records of the current block, in list order.
void PersistSavedCameraShutterConditions(IOStream& out, const CameraShutterConditionsList& list);
// Reads every "shutter_conditions" record of the current block into a default entry appended to
// the list (at most MaxEntries); other records are skipped. The problems met are appended to
// `problems`.
void PersistLoadedCameraShutterConditions(IIStream& in, CameraShutterConditionsList& list,
                                          std::vector<CString>& problems);

// Empties the list and reads the section's "Conditions" into it; a missing object leaves it
// empty, and so does a broken one (reported). Never throws. `section` may be null (nothing read).
void LoadShutterConditions(const SettingsProfile* section, CameraShutterConditionsList& list);
// Writes the list as the section's "Conditions". Throws CCustomException when the section does
// not store it.
void SaveShutterConditions(SettingsProfile& section, const CameraShutterConditionsList& list);

} // namespace tessaro
