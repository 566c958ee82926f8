/*
 * Binds a diagram to one analysis object and manages the sources drawn for it. BindObject drops
 * the old sources, asks the virtual Accepts methods what may be shown, and has AddSource, which
 * derived kinds override, fill the list. The engine holds only a pointer to that list, so it is
 * attached in the constructor and detached in the destructor.
 */
#include "diagrams/CPeDiagram.h"

#include "analysis/AnaObjectKind.h"
#include "app/SharedHelpers.h"
#include "diagrams/CPeChartData.h"
#include "platform/dravune/WinAppRegistry.h"

namespace tessaro {

int CPeDiagram::ReadGridStyle()
{
    const WinAppRegistry profile(GridStyleSection);
    // The unsigned cast lets one comparison catch negative values too: -1 becomes a huge number
    // and reads as 2.
    const unsigned style = unsigned(profile.GetInt(GridStyleKey, DefaultGridStyle));
    return style > 4u ? DefaultGridStyle : int(style);
}

CPeDiagram::CPeDiagram(IDiagramColorer* colorer) : CDiagram(colorer)
{
    CDiagram::SetDataSourceList(&m_sources);
    // The engine's setter is called directly, since this class's own would write the style
    // straight back to the profile.
    CDiagram::SetGridStyle(ReadGridStyle());
}

CPeDiagram::~CPeDiagram()
{
    // Members are destroyed before the base class, so the engine must let go of the list first.
    CDiagram::SetDataSourceList(nullptr);
    m_sources.RemoveAndDeleteAll();
}

void CPeDiagram::ReleaseObjects()
{
    // The engine's own clearing: a kind's may write into the bound object.
    CDiagram::ClearCursors();
    m_sources.RemoveAndDeleteAll();
    m_boundObject = nullptr;
}

void CPeDiagram::SetGridStyle(int style)
{
    CDiagram::SetGridStyle(style);
    WinAppRegistry(GridStyleSection).SetInt(GridStyleKey, style);
}

void CPeDiagram::BindObject(AnaObject* object, const std::vector<AnaObject*>& objects)
{
    // A rejected object leaves the present binding untouched.
    if (!AcceptsObject(object))
        return;
    m_boundObject = object;
    m_sources.RemoveAndDeleteAll();
    int added = 0;
    if (AcceptsConnectedObjects(nullptr)) {
        std::vector<AnaObject*> connected;
        CollectConnectedObjects(objects, object, connected);
        for (AnaObject* other : connected) {
            // Three is also the size of ConnectedColors. Rejected objects do not count and use up
            // no colour.
            if (added >= 3)
                break;
            if (!AcceptsObject(other))
                continue;
            AddSource(other, false, false, ConnectedColors[added], m_sources);
            ++added;
        }
    }
    // The main source comes last and is told whether it stands alone. With two connected objects
    // they get 0x808080 and 0x008000, and the main source gets `single` false.
    AddSource(object, added == 0, true, MainColor, m_sources);
    ApplyChartData(object);
    OnDataSourceChange(DiagramChangeValues);
}

CString CPeDiagram::GetTypeName() const
{
    return "Diagram";
}

CString CPeDiagram::GetCaption() const
{
    CString caption = GetTypeName();
    if (m_boundObject)
        caption = GetAnaObjectTitle(caption, m_boundObject);
    bool any = false;
    const CPeDiagramSource* main = m_sources.GetMainPeSource();
    for (const CPeDiagramSource* source : m_sources.GetSources()) {
        if (source == main || !source->GetBoundObject() || source->GetBoundObject() == m_boundObject)
            continue;
        caption += any ? ", " : " (";
        caption += source->GetBoundObject()->GetLabelText(false);
        any = true;
    }
    if (any)
        caption += ")";
    return caption;
}

bool CPeDiagram::AcceptsObject(const AnaObject*) const
{
    return false;
}

bool CPeDiagram::AcceptsConnectedObjects(const AnaObject*) const
{
    return false;
}

void CPeDiagram::ApplyChartData(AnaObject* object)
{
    // Nothing is created here, so merely showing an object does not attach chart data to it.
    if (const CPeChart::ChartData* data = GetChartData(object, false))
        m_sources.SetBoundType(data->bound_type);
}

void CPeDiagram::AddSource(AnaObject*, bool, bool, ColorRef, CPeDiagramSourceList&) {}

} // namespace tessaro
