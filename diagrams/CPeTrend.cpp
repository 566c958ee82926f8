/*
 * Both caption parts come from member calls, so a derived trend changes its caption by overriding
 * GetTypeName.
 */
#include "diagrams/CPeTrend.h"

#include "analysis/AnaObjectKind.h"

namespace tessaro {

CPeTrend::CPeTrend(ThermoDoc& document, IDiagramColorer* colorer) : CPeDiagram(colorer), m_document(document)
{}

CString CPeTrend::GetCaption() const
{
    return GetAnaObjectTitle(GetTypeName(), GetBoundObject());
}

} // namespace tessaro
