#pragma once
// CAnaAreasView: the list of the measured areas of the current document in the Analysis Objects
// pane: the line columns and the area of each object (or the difference of two areas).
// User-interface thread only.
#include "panes/CAnaLinesView.h"

namespace tessaro {

class CAnaAreasView : public CAnaLinesView
{
    Q_OBJECT
public:
    static constexpr int AreaColumn = 6;

    explicit CAnaAreasView(QWidget* parent = nullptr);
    ~CAnaAreasView() override;

    bool IsListObject(const AnaObject* object) const override;
    using CEntryGrid::GetCellText;
    using CEntryGrid::GetRowImage;
    void CreateColumns(const CThermo* thermo) override;
    CString GetCellText(const AnaListEntry& entry, int column) const override;
    int GetRowImage(const AnaListEntry& entry) const override;
    void RefreshHeaders() override;
    CString GetColumnHeader(const CThermo* thermo, int column) const override;
    // Besides the lists' messages: the area header follows loaded content and coordinate-system
    // changes.
    void OnAppMessage(const AppMessage& message) override;

    // The area of an object in the document's area unit; false when the object gives none.
    static bool GetArea(const AnaObject& object, double& area);
    // The unit text of the area column: the square of the document's coordinate unit.
    CString GetAreaUnitText() const;

private:
    void RefreshAreaHeader();
};

} // namespace tessaro
