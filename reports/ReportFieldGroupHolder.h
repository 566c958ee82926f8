#pragma once
// ReportFieldGroupHolder: the base of the program's report field groups. It keeps the group and
// the fields it made, and finds a made field by key; what a group holds and how its values are
// compiled is the derived class's.
#include "platform/quillet/CReportFieldGroup.h"
#include "platform/quillet/CReportFieldTraits.h"
#include "reports/ReportFieldDefinition.h"

#include <span>
#include <vector>

namespace tessaro {

class ReportFieldGroupHolder
{
public:
    const CReportFieldGroupPtr& GetGroup() const { return m_group; }
    // The made field with the key, or null (never built, or not made for this run).
    CReportFieldTraits* FindField(const char* key) const;

protected:
    ReportFieldGroupHolder() = default;
    ~ReportFieldGroupHolder() = default;

    // Makes the group, captioned with the translated text and an empty second text.
    void MakeGroup(const char* captionKey, const char* caption);
    // Makes the fields of the table in order and adds them to the group.
    void AddFields(std::span<const ReportFieldDefinition> definitions);

    CReportFieldGroupPtr m_group;
    std::vector<CReportFieldTraitsPtr> m_fields;
};

} // namespace tessaro
