/*
 * Reads and writes the project's list of shutter settings and finds an imager's entry in it. A
 * load runs from LoadShutterConditions through the list wrapper and
 * PersistLoadedCameraShutterConditions to the LoadImpl of each entry, and problem texts travel
 * back the same way to be reported together at the top. A bad value costs only that value, whereas
 * a failed read of the object empties the whole list.
 */
#include "devices/CameraShutterConditions.h"

#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/dravune/ProfileObject.h"
#include "platform/dravune/SettingsProblemLog.h"
#include "platform/dravune/SettingsProfile.h"

#include <optional>

namespace tessaro {

static IPersistentImpl<CameraShutterConditions>::Factory
    s_shutterConditionsFactory(CameraShutterConditions::PersistKey);

namespace {

// SaveImpl and LoadImpl share these keys, which are part of the stored format: after a rename,
// values saved under the old key would no longer be recognised and their fields would keep the
// defaults.
constexpr const char* ImagerIndexKey = "imager_index";
constexpr const char* ImagerNameKey = "imager_name";
constexpr const char* EnablePreventKey = "enable_prevent_condition";
constexpr const char* PreventKey = "prevent_condition";
constexpr const char* EnableNUCTriggerKey = "enable_nuc_trigger";
constexpr const char* NUCTriggerKey = "nuc_trigger_condition";

// The pending value when it is a whole number; otherwise it is skipped.
std::optional<int> ReadWhole(IIStream& in)
{
    if (in.GetValueType() == StreamValueType::Int)
        return in.ReadInt();
    // Even a refused value has to be consumed, or the stream would still stand on it when the next
    // key is read.
    in.SkipValue();
    return std::nullopt;
}

// A switch is stored as a bool; 0 and 1 as whole numbers are taken too.
std::optional<bool> ReadSwitch(IIStream& in)
{
    if (in.GetValueType() == StreamValueType::Bool)
        return in.ReadBool();
    // ReadWhole consumes the value in either case, so a stored 2 or a text gives no result and
    // needs no skip here.
    if (const std::optional<int> number = ReadWhole(in); number && (*number == 0 || *number == 1))
        return *number == 1;
    return std::nullopt;
}

std::optional<CString> ReadText(IIStream& in)
{
    if (in.GetValueType() != StreamValueType::String) {
        in.SkipValue();
        return std::nullopt;
    }
    CString text = in.ReadStr();
    // The text has been read by now, so refusing it needs no skip; 256 characters pass, 257 are
    // refused as a whole, not cut short.
    if (text.GetLength() > CameraShutterConditions::MaxTextLength)
        return std::nullopt;
    return text;
}

// The list as one stored object: its block holds the entries' records.
class ShutterConditionsListPersist final : public IPersistent
{
public:
    ShutterConditionsListPersist(CameraShutterConditionsList& list, std::vector<CString>& problems)
        : m_list(list), m_problems(problems)
    {}

    CString GetPersistID() const override { return "CameraShutterConditionsList"; }
    void Load(IIStream& in) override
    {
        in.EnterBlock();
        PersistLoadedCameraShutterConditions(in, m_list, m_problems);
    }

protected:
    void SaveImpl(IOStream& out) const override { PersistSavedCameraShutterConditions(out, m_list); }
    bool LoadImpl(IIStream&, const CString&) override { return false; }

private:
    CameraShutterConditionsList& m_list;
    std::vector<CString>& m_problems;
};

} // namespace

void CameraShutterConditions::SaveImpl(IOStream& out) const
{
    out.WriteInt(ImagerIndexKey, imagerIndex);
    out.WriteStr(ImagerNameKey, imagerName);
    out.WriteBool(EnablePreventKey, enablePreventCondition);
    out.WriteStr(PreventKey, preventCondition);
    out.WriteBool(EnableNUCTriggerKey, enableNUCTrigger);
    out.WriteStr(NUCTriggerKey, nucTriggerCondition);
}

void CameraShutterConditions::BeforeLoadImpl(IIStream&)
{
    // Without this, loading the same object again would add to the problems of the earlier load.
    m_loadProblems.clear();
}

// True means the key was recognised and its value consumed, even if unusable; false leaves the
// value unread. An imager_index of -4, for example, sets index 0, records the key as a problem and
// returns true.
bool CameraShutterConditions::LoadImpl(IIStream& in, const CString& key)
{
    bool usable = true;
    if (key == ImagerIndexKey) {
        const std::optional<int> index = ReadWhole(in);
        usable = index && *index >= 0;
        imagerIndex = usable ? *index : 0;
    } else if (key == EnablePreventKey || key == EnableNUCTriggerKey) {
        const std::optional<bool> on = ReadSwitch(in);
        usable = on.has_value();
        (key == EnablePreventKey ? enablePreventCondition : enableNUCTrigger) = on.value_or(false);
    } else if (key == ImagerNameKey || key == PreventKey || key == NUCTriggerKey) {
        const std::optional<CString> text = ReadText(in);
        usable = text.has_value();
        CString& field = key == ImagerNameKey ? imagerName
                         : key == PreventKey  ? preventCondition
                                              : nucTriggerCondition;
        field = text.value_or(CString());
    } else {
        return false;
    }
    if (!usable)
        m_loadProblems.push_back(key);
    return true;
}

// The name has to match in both passes; the index only decides between entries of equal name. With
// entries (0, A) and (1, A), key (1, A) gives 1 from the first pass, and key (5, A) gives 0 from
// the second.
int FindShutterConditions(const CameraShutterConditionsList& list, const ShutterImagerKey& key)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].imagerIndex == key.index && list[i].imagerName == key.name)
            return int(i);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].imagerName == key.name)
            return int(i);
    return -1;
}

void PersistSavedCameraShutterConditions(IOStream& out, const CameraShutterConditionsList& list)
{
    for (const CameraShutterConditions& entry : list)
        entry.Save(out);
}

void PersistLoadedCameraShutterConditions(IIStream& in, CameraShutterConditionsList& list,
                                          std::vector<CString>& problems)
{
    const int depth = in.GetDepth();
    CString key;
    bool overfull = false;
    while (in.GetDepth() == depth && in.ReadKey(key)) {
        if (key != CameraShutterConditions::PersistKey) {
            in.SkipValue();
        } else if (in.GetValueType() != StreamValueType::Block) {
            problems.push_back(key);
            in.SkipValue();
        } else if (int(list.size()) >= CameraShutterConditions::MaxEntries) {
            // Entries already in the list count towards the limit, and the flag keeps it to one
            // problem text: 300 good records read into an empty list give 256 entries and one text
            // for the other 44.
            if (!overfull)
                problems.push_back(FormatString("more than %d entries", CameraShutterConditions::MaxEntries));
            overfull = true;
            in.SkipValue();
        } else {
            CameraShutterConditions entry;
            entry.Load(in);
            problems.insert(problems.end(), entry.GetLoadProblems().begin(), entry.GetLoadProblems().end());
            list.push_back(std::move(entry));
        }
        // If loading an entry leaves the stream deeper than it began, this steps back out;
        // otherwise the depth test would end the loop early.
        while (in.GetDepth() > depth)
            in.LeaveBlock();
    }
}

void LoadShutterConditions(const SettingsProfile* section, CameraShutterConditionsList& list)
{
    list.clear();
    if (!section)
        return;
    std::vector<CString> problems;
    ShutterConditionsListPersist persist(list, problems);
    CString error;
    if (!ReadProfileObject(*section, CameraShutterConditions::ProfileObjectName, persist, &error)) {
        // A failed read may already have added entries, so they are dropped. An empty error text
        // means there is nothing to report.
        list.clear();
        if (!error.IsEmpty())
            SettingsProblemLog::Report(CameraShutterConditions::SectionName,
                                       CameraShutterConditions::ProfileObjectName, error.toQString(),
                                       QStringLiteral("cannot be read"), QStringLiteral("an empty list"));
        return;
    }
    if (!problems.empty())
        SettingsProblemLog::Report(
            CameraShutterConditions::SectionName, CameraShutterConditions::ProfileObjectName,
            problems.front().toQString(),
            QStringLiteral("holds %1 value(s) that cannot be used").arg(qsizetype(problems.size())),
            QStringLiteral("the default of each"));
}

void SaveShutterConditions(SettingsProfile& section, const CameraShutterConditionsList& list)
{
    // The wrapper holds a reference to a list it may change, so a copy stands in for the const
    // one; saving only reads it and adds no problems.
    CameraShutterConditionsList copy = list;
    std::vector<CString> unused;
    const ShutterConditionsListPersist persist(copy, unused);
    WriteProfileObject_Throw(section, CameraShutterConditions::ProfileObjectName, persist);
}

} // namespace tessaro
