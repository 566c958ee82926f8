#pragma once
// CPeDiagram: the program's model of a diagram over an analysis object. It owns the diagram's
// source list, knows the object it shows (the bound object), binds itself to an object with the
// sources of the object and of the objects connected to it (BindObject), builds its caption and
// keeps the user's grid style in the profile ("CONFIG\Diagrams", "GridStyle"). The kinds (profile,
// histogram, envelope, the trends) say which objects they accept and which sources they make.
// User-interface thread only.
#include "diagrams/CPeDiagramSource.h"
#include "platform/dravune/CDiagram.h"

#include <vector>

namespace tessaro {

class CPeDiagram : public CDiagram
{
public:
    static constexpr const char* GridStyleSection = "CONFIG\\Diagrams";
    static constexpr const char* GridStyleKey = "GridStyle";
    static constexpr int DefaultGridStyle = 2;
    // The colours of the extra sources of connected objects, in turn, and of the main source.
    static constexpr ColorRef ConnectedColors[3] = {0x808080, 0x008000, 0xCC3232};
    static constexpr ColorRef MainColor = 0x5050C0;

    // The colorer is kept, not owned (the window owns it).
    explicit CPeDiagram(IDiagramColorer* colorer);
    // Deletes the sources.
    ~CPeDiagram() override;

    // Sets the style in the engine and remembers it in the profile.
    void SetGridStyle(int style) override;

    // Binds the diagram to the object (when it accepts it): the sources of the accepted objects
    // connected to it among `objects` (at most three), then the object's own (the main source),
    // then its chart data.
    virtual void BindObject(AnaObject* object, const std::vector<AnaObject*>& objects);
    virtual AnaObject* GetBoundObject() const { return m_boundObject; }
    virtual CString GetTypeName() const;
    virtual CString GetCaption() const;
    virtual bool AcceptsObject(const AnaObject* object) const;
    virtual bool AcceptsConnectedObjects(const AnaObject* object) const;
    // The bound type of the object's chart data, when it has chart data.
    virtual void ApplyChartData(AnaObject* object);
    virtual void AddSource(AnaObject* object, bool single, bool main, ColorRef colour,
                           CPeDiagramSourceList& list);
    // Lets go of every analysis object: the cursors, the sources and the bound object go, and
    // the kinds drop whatever else refers to objects (their collectors). Nothing of the objects
    // is changed. The diagram shows nothing afterwards.
    virtual void ReleaseObjects();

    CPeDiagramSourceList& GetSourceList() { return m_sources; }
    const CPeDiagramSourceList& GetSourceList() const { return m_sources; }

    // The grid style stored in the profile (2 when missing or outside 0..4).
    static int ReadGridStyle();

protected:
    CPeDiagramSourceList m_sources;
    AnaObject* m_boundObject = nullptr; // not owned
};

} // namespace tessaro
