/*
 * Lets the user edit a structuring element through a size choice and a grid of check boxes. The
 * constructor only builds the controls; OnInitDialog fills them from m_item, so SetItem has to be
 * called before the dialog is shown. OnOK reads the controls back into m_item, where GetItem finds
 * the result, while clicks in between change nothing but the controls.
 */
#include "objectdialogs/CDialogStructItem.h"
#include "objectdialogs/OkCancelButtons.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tessaro {

namespace {

constexpr int kGrid = StructItem::Grid;

bool IsOuterCell(int row, int column)
{
    // Either index is enough to be outside: cells (1,3) and (3,0) are outer, (2,2) is not.
    return row >= 3 || column >= 3;
}

} // namespace

CDialogStructItem::CDialogStructItem(QWidget* parent)
    : KeyedDialog(parent), m_size3(new QRadioButton(QStringLiteral("3x3"), this)),
      m_size5(new QRadioButton(QStringLiteral("5x5"), this))
{
    setObjectName(QStringLiteral("CDialogStructItem"));
    setWindowTitle(QStringLiteral("D0216_Structure Item"));
    m_size3->setObjectName(QStringLiteral("Size3x3"));
    m_size5->setObjectName(QStringLiteral("Size5x5"));
    // The clicked signal comes from the user and not from setChecked, so OnInitDialog has to call
    // EnableOuterCells itself.
    connect(m_size3, &QRadioButton::clicked, this, [this] { EnableOuterCells(false); });
    connect(m_size5, &QRadioButton::clicked, this, [this] { EnableOuterCells(true); });

    auto* grid = new QGroupBox(this);
    grid->setObjectName(QStringLiteral("CellFrame"));
    auto* gridLayout = new QGridLayout(grid);
    for (int r = 0; r < kGrid; ++r)
        for (int c = 0; c < kGrid; ++c) {
            auto* box = new QCheckBox(grid);
            box->setObjectName(QStringLiteral("Cell%1%2").arg(r).arg(c));
            gridLayout->addWidget(box, r, c);
            // Row-major index, the same as in GetCellBox and m_item.cells: row 1, column 2 is box
            // 7.
            m_cells[std::size_t(r * kGrid + c)] = box;
        }

    auto* sizes = new QHBoxLayout;
    sizes->addWidget(m_size3);
    sizes->addWidget(m_size5);
    sizes->addStretch();

    QDialogButtonBox* buttons = OkCancelButtons::Create(*this, true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(sizes);
    layout->addWidget(grid);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CDialogStructItem::OnInitDialog()
{
    KeyedDialog::OnInitDialog();
    for (int r = 0; r < kGrid; ++r)
        for (int c = 0; c < kGrid; ++c)
            GetCellBox(r, c)->setChecked(m_item.IsActive(r, c));
    // A size other than 3 is shown as 5x5, and OK then stores 5.
    const bool small = m_item.size == 3;
    (small ? m_size3 : m_size5)->setChecked(true);
    EnableOuterCells(!small);
}

void CDialogStructItem::EnableOuterCells(bool enable)
{
    for (int r = 0; r < kGrid; ++r)
        for (int c = 0; c < kGrid; ++c)
            if (IsOuterCell(r, c))
                GetCellBox(r, c)->setEnabled(enable);
}

void CDialogStructItem::OnOK()
{
    m_item.size = m_size3->isChecked() ? 3 : 5;
    for (int r = 0; r < kGrid; ++r)
        for (int c = 0; c < kGrid; ++c)
            m_item.cells[r * kGrid + c] = GetCellBox(r, c)->isChecked() ? 1 : 0;
    KeyedDialog::OnOK();
}

} // namespace tessaro
