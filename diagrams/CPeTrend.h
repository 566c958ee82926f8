#pragma once
// CPeTrend: the model of a sequence trend, a diagram whose x axis runs over the frames of the
// document's sequence and whose curves are values measured on every frame. It knows its document,
// names itself after its type and bound object, and writes its data as a table (the trend
// window's CSV export). The point, mixed and area trends derive from it. User-interface thread
// only.
#include "diagrams/CPeDiagram.h"

namespace tessaro {

class CTableFile;
class ThermoDoc;

class CPeTrend : public CPeDiagram
{
public:
    // The document is kept, not owned; the colorer as for CPeDiagram.
    CPeTrend(ThermoDoc& document, IDiagramColorer* colorer);

    ThermoDoc& GetDocument() const { return m_document; }

    // The type name, " - " and the long caption of the bound object.
    CString GetCaption() const override;
    // Appends the trend's data to the table: a header row, then one row per frame.
    virtual void WriteTable(CTableFile& table) = 0;

private:
    ThermoDoc& m_document;
};

} // namespace tessaro
