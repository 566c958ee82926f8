#pragma once
// CDialogStructItem: edits a structuring element: "3x3" or "5x5" and one check box per cell of the
// 5 x 5 grid. With "3x3" the boxes outside the top-left 3 x 3 block are disabled (they keep their
// marks). OK takes the size (3 for "3x3", else 5) and every cell (1 checked, 0 not, disabled boxes
// included); Cancel takes nothing. The caller copies the element in before showing the dialog and
// takes it out after OK. User-interface thread only.
#include "filters/StructItem.h"
#include "platform/framework/KeyedDialog.h"

#include <array>

class QCheckBox;
class QRadioButton;

namespace tessaro {

class CDialogStructItem final : public KeyedDialog
{
    Q_OBJECT
public:
    explicit CDialogStructItem(QWidget* parent = nullptr);

    void SetItem(const StructItem& item) { m_item = item; }
    const StructItem& GetItem() const { return m_item; }

    QRadioButton* GetSize3Button() const { return m_size3; }
    QRadioButton* GetSize5Button() const { return m_size5; }
    QCheckBox* GetCellBox(int row, int column) const
    {
        return m_cells[std::size_t(row * StructItem::Grid + column)];
    }

    // Enables the boxes outside the top-left 3 x 3 block, or disables them.
    void EnableOuterCells(bool enable);

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    StructItem m_item = StructItem::Empty();
    QRadioButton* m_size3;
    QRadioButton* m_size5;
    std::array<QCheckBox*, StructItem::Grid * StructItem::Grid> m_cells{};
};

} // namespace tessaro
