#pragma once
// CDialogPropertyInspector: a dialog that shows the visible sub-properties of one composite
// property (Prop.h) as a two-column table, caption and value, with the selected row's description
// below it and OK and Cancel. Values are edited in place: a text in a line edit, a list in a combo
// box, a switch in a check box, a number in a spin box with the property's decimals, limits and
// unit. The table follows the composite: rows are inserted and removed as it announces, and
// values are shown again whenever a property reports a change.
//
// A derived dialog sets the root property (usually when it is first shown) and checks the input
// in OnOK; FocusProperty puts the cursor on a row and opens its editor (after a refused OK).
// The size multipliers widen and heighten the dialog relative to its table's natural size; the
// first column width is in dialog units of the font (a quarter of the average character width).
//
// User-interface thread only.
#include "platform/dravune/Prop.h"
#include "platform/framework/KeyedDialog.h"

#include <memory>
#include <vector>

class QLabel;
class QTableView;

namespace tessaro {

class PropInspectorModel;

class CDialogPropertyInspector : public KeyedDialog, public IPropEventSink
{
    Q_OBJECT
public:
    explicit CDialogPropertyInspector(QWidget* parent = nullptr);
    ~CDialogPropertyInspector() override;

    // The composite whose visible sub-properties the table lists (null: none).
    void SetRootProperty(std::shared_ptr<CPropCompositeImpl> root);
    CPropCompositeImpl* GetRootProperty() const { return m_root.get(); }
    // Selects the row of the visible sub-property and opens its editor.
    void FocusProperty(int index);
    // Writes what an open editor holds into its property.
    void CommitEdits();
    void SetSizeMultipliers(double wide, double high);
    void SetFirstColumnWidth(int dialogUnits);

    QTableView* GetView() const { return m_view; }
    QLabel* GetDescription() const { return m_description; }

    void OnPropEvent(IProp& source, const CPropEventData& event) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowDescription();
    void FitSize();
    // Listens to the property until Unwatch (each once).
    void Watch(IProp& prop);
    void Unwatch();

    std::shared_ptr<CPropCompositeImpl> m_root;
    std::vector<IProp*> m_watched; // listened to; kept alive by m_root
    std::unique_ptr<PropInspectorModel> m_model;
    QTableView* m_view;
    QLabel* m_description;
    double m_wide = 1.0;
    double m_high = 1.0;
    int m_firstColumn = 50;
};

} // namespace tessaro
