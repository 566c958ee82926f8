#pragma once
// CAnaLinesView: the list of the lines and profiles of the current document in the Analysis
// Objects pane, with their minimum, maximum, average, emissivity and ambient temperature; a
// connection row shows the differences of two lines. The base of the areas list.
// User-interface thread only.
#include "panes/CAnaSpotsView.h"

namespace tessaro {

class CAnaLinesView : public CAnaSpotsView
{
    Q_OBJECT
public:
    explicit CAnaLinesView(QWidget* parent = nullptr);
    ~CAnaLinesView() override;

    bool IsListObject(const AnaObject* object) const override;
    using CEntryGrid::GetCellText;
    using CEntryGrid::GetRowImage;
    void CreateColumns(const CThermo* thermo) override;
    CString GetCellText(const AnaListEntry& entry, int column) const override;
    int GetRowImage(const AnaListEntry& entry) const override;
    // By the index of the first objects, then of the second objects; single rows first.
    bool RowPrecedes(const AnaListEntry& a, const AnaListEntry& b) const override;
    CString GetColumnHeader(const CThermo* thermo, int column) const override;

    // The object's minimum, maximum and average.
    virtual void GetMinMaxAvg(const AnaObject& object, double& minimum, double& maximum,
                              double& average) const;

protected:
    // Creates the six line columns, headers from GetColumnHeader.
    void CreateLineColumns(const CThermo* thermo);
};

} // namespace tessaro
