#pragma once
// CPeDiagramEnvelope: the envelope diagram of a rectangle area ("Envelope Profile"): the band
// between the lowest and highest value of every row or column, with one cursor per marker of the
// rectangle (DiagramEnvelopeCursor, which shows the row's maximum and minimum). The scan direction
// is the rectangle's vertical-scan flag. User-interface thread only.
#include "diagrams/CPeDiagram.h"
#include "diagrams/PeDiagramLineCursor.h"

namespace tessaro {

class CPeDiagramSourceEnvelope;

class CPeDiagramEnvelope : public CPeDiagram
{
public:
    explicit CPeDiagramEnvelope(IDiagramColorer* colorer) : CPeDiagram(colorer) {}

    void BindObject(AnaObject* object, const std::vector<AnaObject*>& objects) override;
    CString GetTypeName() const override;
    bool AcceptsObject(const AnaObject* object) const override;
    void AddSource(AnaObject* object, bool single, bool main, ColorRef colour,
                   CPeDiagramSourceList& list) override;

    CPeDiagramSourceEnvelope* GetMainEnvelopeSource() const;
    PeDiagramLineCursorFactory GetCursorFactory();
    bool GetVerticalScan() const;
    void SetVerticalScan(bool vertical);
};

class DiagramEnvelopeCursor : public PeDiagramLineCursor
{
public:
    DiagramEnvelopeCursor(CPeDiagramEnvelope& diagram, AnaLineMarkerPtr marker);

    AnaObject* GetBoundObject() const override;
    int Position2I(double position, const IAxis& axis) override;
    double I2Position(int pixel, const IAxis& axis) override;
    bool GetInfoString(int row, CString& name, CString& value, ColorRef& colour) override;
    // The marker's row limited to the envelope (-1 without one).
    int GetRow() const;

private:
    CPeDiagramEnvelope& m_diagram;
};

} // namespace tessaro
