#pragma once
// CDiagramDataSourceList: the engine's list of a diagram's data sources, in drawing order, with
// one main source. It holds the sources without owning them: whoever adds a source deletes it
// after removing it.
#include "platform/dravune/DiagramInterfaces.h"

#include <vector>

namespace tessaro {

class CDiagramDataSourceList : public IDiagramDataSourceList, public IDiagramDataSourceListLR
{
public:
    CDiagramDataSourceList() = default;
    CDiagramDataSourceList(const CDiagramDataSourceList&) = delete;
    CDiagramDataSourceList& operator=(const CDiagramDataSourceList&) = delete;
    ~CDiagramDataSourceList() override = default;

    std::vector<IDiagramDataSource*> GetSourcesList() const override { return m_sources; }
    IDiagramDataSource* GetMainSource() const override { return m_main; }
    // Appends the source (a source already in the list stays where it is); with main it becomes
    // the main source. Null is ignored.
    void AddDataSource(IDiagramDataSource* source, bool main) override;
    // Removes the source; removing the main source leaves the list without one.
    void RemoveDataSource(IDiagramDataSource* source) override;
    void RemoveAll() override;

    bool IsSourceVisible(const IDiagramDataSource* source) const override { return true; }
    double GetValueOffset(const IDiagramDataSource* source) const override { return 0.0; }
    double MapValue(double value) const override { return value; }
    int GetValueAxisSide(const IDiagramDataSource* source) const override { return 0; }

    int GetCount() const { return int(m_sources.size()); }
    bool Contains(const IDiagramDataSource* source) const;

private:
    std::vector<IDiagramDataSource*> m_sources;
    IDiagramDataSource* m_main = nullptr;
};

} // namespace tessaro
