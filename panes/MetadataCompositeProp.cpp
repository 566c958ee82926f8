/*
 * Turns the metadata of a thermogram's component images into groups of name and value properties,
 * and later refreshes the values in place while the layout still fits. The constructor and
 * UpdateValues walk the images by the same rules for headings, empty groups and entry order, so a
 * change to one needs the same change in the other.
 */
#include "panes/MetadataCompositeProp.h"

#include "app/SharedHelpers.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/CompositeThermo.h"

namespace tessaro {

namespace {

CString HeadingOf(const CString& source)
{
    return source + ":";
}

} // namespace

MetadataCompositeProp::MetadataCompositeProp(CThermo* thermo)
    : m_tag(kTag), m_displayName(TranslateText("TA001638", "Image Metadata"))
{
    if (!thermo)
        return;
    const CompositeThermo composite(*thermo);
    for (int k = 0; k < composite.GetImageCount(); ++k) {
        Group group;
        const CThermo* image = composite.GetImage(k);
        if (image && !image->GetMetadata().isEmpty()) {
            const CString source = composite.GetImageSource(k, 1);
            if (!source.IsEmpty())
                group.push_back(std::make_unique<MetadataStringProp>(HeadingOf(source), CString(), true));
            const QMap<QString, QString>& entries = image->GetMetadata();
            for (auto it = entries.cbegin(); it != entries.cend(); ++it)
                group.push_back(
                    std::make_unique<MetadataStringProp>(CString(it.key()), CString(it.value()), false));
        }
        // The group is added even when it is empty, so that group k belongs to image k;
        // UpdateValues relies on this.
        m_groups.push_back(std::move(group));
    }
}

int MetadataCompositeProp::GetSubPropCount() const
{
    int count = 0;
    for (const Group& group : m_groups)
        count += static_cast<int>(group.size());
    return count;
}

// The index is reduced by the size of each group passed. With groups of 3, 0 and 2 properties,
// index 4 becomes 1 after the first group, stays 1 after the empty one and finds the second
// property of the third. A negative index has to be refused first, because it would pass the size
// comparison.
MetadataStringProp* MetadataCompositeProp::GetSubProp(int index) const
{
    if (index < 0)
        return nullptr;
    for (const Group& group : m_groups) {
        if (index < static_cast<int>(group.size()))
            return group[static_cast<std::size_t>(index)].get();
        index -= static_cast<int>(group.size());
    }
    return nullptr;
}

bool MetadataCompositeProp::UpdateValues(CThermo* thermo)
{
    // A null thermogram builds no groups, so only a tree without groups still matches it.
    if (!thermo)
        return m_groups.empty();
    const CompositeThermo composite(*thermo);
    if (composite.GetImageCount() != static_cast<int>(m_groups.size()))
        return false;
    for (int k = 0; k < composite.GetImageCount(); ++k) {
        Group& group = m_groups[static_cast<std::size_t>(k)];
        const CThermo* image = composite.GetImage(k);
        if (!image || image->GetMetadata().isEmpty()) {
            if (!group.empty())
                return false;
            continue;
        }
        const QMap<QString, QString>& entries = image->GetMetadata();
        const CString source = composite.GetImageSource(k, 1);
        const std::size_t heading = source.IsEmpty() ? 0 : 1;
        // Four entries and a source name need a group of five. This check comes first because it
        // keeps front() and the indexing below within the group.
        if (group.size() != static_cast<std::size_t>(entries.size()) + heading)
            return false;
        if (heading && group.front()->GetDisplayName() != HeadingOf(source))
            return false;
        std::size_t position = heading;
        for (auto it = entries.cbegin(); it != entries.cend(); ++it, ++position) {
            MetadataStringProp& property = *group[position];
            // QMap iterates in key order, as it did when the group was built, so comparing
            // position by position is enough to find a renamed entry.
            if (property.GetDisplayName() != CString(it.key()))
                return false;
            property.SetEditValue(CString(it.value()));
        }
    }
    return true;
}

} // namespace tessaro
