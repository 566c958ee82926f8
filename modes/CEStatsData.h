#pragma once
// CEStatsData: what the sequence statistics window shows ("estats_data"): the three object groups
// (spots, lines, areas; shared with copies of the selection) and whether frame number and time
// columns come first. It is "default" until a stored selection is read or the user confirms one.
// User-interface thread only.
#include "modes/CEStatsGroupBase.h"

#include <array>

namespace tessaro {

class CEStatsData : public IPersistent
{
public:
    static constexpr const char* Key = "estats_data";
    static constexpr int GroupCount = 3;

    // Three empty groups; default, with frame columns.
    explicit CEStatsData(ThermoDoc& document);
    // Over the groups (shared), not default.
    CEStatsData(std::array<CRefcountPtr<CEStatsGroupBase>, GroupCount> groups, bool addFrameInfo);
    // Copies share the groups.
    CEStatsData(const CEStatsData& other) = default;
    CEStatsData& operator=(const CEStatsData& other) = default;
    ~CEStatsData() override;

    CString GetPersistID() const override { return Key; }
    bool IsDefault() const { return m_default; }
    bool GetAddFrameInfo() const { return m_addFrameInfo; }
    void SetAddFrameInfo(bool add) { m_addFrameInfo = add; }
    CEStatsGroupBase& GetGroup(int number) const { return *m_groups[std::size_t(number)]; }
    const CRefcountPtr<CEStatsGroupBase>& GetGroupRef(int number) const
    {
        return m_groups[std::size_t(number)];
    }

    // The document's objects of the group's indices (ascending, indices without an object
    // skipped) and the group's value ids; false for a group number above 2.
    bool GetSelection(int group, std::vector<AnaObject*>& objects, std::vector<CString>& propertyIds) const;
    // The object's index leaves the first group whose family it belongs to.
    void OnObjectRemoved(const AnaObject* object);

protected:
    void SaveImpl(IOStream& out) const override;
    bool LoadImpl(IIStream& in, const CString& key) override;

private:
    std::array<CRefcountPtr<CEStatsGroupBase>, GroupCount> m_groups;
    bool m_default = true;
    bool m_addFrameInfo = true;
};

} // namespace tessaro
