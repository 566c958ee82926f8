#pragma once
// MetadataCompositeProp: the read-only property tree of the metadata that the component images
// of a thermogram carry. One group of string properties per component image, in component order:
// for an image with metadata, a heading (the source name followed by ":", empty value) when the
// source name is not empty, then one property per entry (name, value); an image without metadata
// has an empty group. GetSubProp addresses the properties with the groups laid end to end.
#include "platform/framework/CString.h"

#include <memory>
#include <vector>

namespace tessaro {

class CThermo;

// One string property: display name and value; read-only.
class MetadataStringProp
{
public:
    MetadataStringProp(const CString& displayName, const CString& value, bool heading)
        : m_displayName(displayName), m_value(value), m_heading(heading)
    {}
    const CString& GetDisplayName() const { return m_displayName; }
    const CString& GetEditValue() const { return m_value; }
    void SetEditValue(const CString& value) { m_value = value; }
    bool IsHeading() const { return m_heading; }
    bool IsReadOnly() const { return true; }

private:
    CString m_displayName;
    CString m_value;
    bool m_heading;
};

class MetadataCompositeProp
{
public:
    static constexpr const char* kTag = "metadata";

    // Builds the groups from the thermogram's component images (none for a null thermogram).
    explicit MetadataCompositeProp(CThermo* thermo);

    const CString& GetTag() const { return m_tag; }
    const CString& GetDisplayName() const { return m_displayName; }
    int GetGroupCount() const { return static_cast<int>(m_groups.size()); }
    // The number of properties of all groups.
    int GetSubPropCount() const;
    // The property at that position of the groups laid end to end; null beyond the last.
    MetadataStringProp* GetSubProp(int index) const;

    // True when building from `thermo` would give the same layout (groups, headings, entry
    // names), after setting every entry's value in place; false at the first difference (the
    // values set until then stay set).
    bool UpdateValues(CThermo* thermo);

private:
    using Group = std::vector<std::unique_ptr<MetadataStringProp>>;

    CString m_tag;
    CString m_displayName;
    std::vector<Group> m_groups;
};

} // namespace tessaro
