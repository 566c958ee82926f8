#pragma once
// CPeDiagramProfile: the profile diagram of a line ("Profile"): the profile of the line with its
// threshold and the profiles of connected lines, and one cursor per marker of the line
// (DiagramProfileCursor, which shows the value at its index of every profile in the details
// table). User-interface thread only.
#include "diagrams/CPeDiagram.h"
#include "diagrams/PeDiagramLineCursor.h"

namespace tessaro {

class CPeDiagramSourceProf;

class CPeDiagramProfile : public CPeDiagram
{
public:
    explicit CPeDiagramProfile(IDiagramColorer* colorer) : CPeDiagram(colorer) {}

    void BindObject(AnaObject* object, const std::vector<AnaObject*>& objects) override;
    CString GetTypeName() const override;
    bool AcceptsObject(const AnaObject* object) const override;
    bool AcceptsConnectedObjects(const AnaObject* object) const override { return object == nullptr; }
    void AddSource(AnaObject* object, bool single, bool main, ColorRef colour,
                   CPeDiagramSourceList& list) override;

    // The profile sources (the threshold left out).
    std::vector<CPeDiagramSourceProf*> GetProfileSources() const;
    CPeDiagramSourceProf* GetMainProfileSource() const;
    PeDiagramLineCursorFactory GetCursorFactory();
};

class DiagramProfileCursor : public PeDiagramLineCursor
{
public:
    DiagramProfileCursor(CPeDiagramProfile& diagram, AnaLineMarkerPtr marker);

    AnaObject* GetBoundObject() const override { return m_diagram.GetBoundObject(); }
    int Position2I(double position, const IAxis& axis) override;
    double I2Position(int pixel, const IAxis& axis) override;
    ColorRef GetColor() override;
    bool GetInfoString(int row, CString& name, CString& value, ColorRef& colour) override;

    // The cursor's index limited to the main profile's values (-1 without values).
    int GetIndex() const;

private:
    CPeDiagramProfile& m_diagram;
};

} // namespace tessaro
