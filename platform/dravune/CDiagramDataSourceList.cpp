/*
 * Keeps source pointers in the order they were added, and keeps the main source either null or a
 * member of the list.
 */
#include "platform/dravune/CDiagramDataSourceList.h"

#include <algorithm>

namespace tessaro {

void CDiagramDataSourceList::AddDataSource(IDiagramDataSource* source, bool main)
{
    if (!source)
        return;
    if (!Contains(source))
        m_sources.push_back(source);
    // Reached for a listed source too, so adding it again with main promotes it without
    // duplicating it; passing false never demotes it.
    if (main)
        m_main = source;
}

void CDiagramDataSourceList::RemoveDataSource(IDiagramDataSource* source)
{
    std::erase(m_sources, source);
    if (m_main == source)
        m_main = nullptr;
}

void CDiagramDataSourceList::RemoveAll()
{
    m_sources.clear();
    m_main = nullptr;
}

bool CDiagramDataSourceList::Contains(const IDiagramDataSource* source) const
{
    return std::find(m_sources.begin(), m_sources.end(), source) != m_sources.end();
}

} // namespace tessaro
