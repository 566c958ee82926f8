/*
 * Shows a fixed list of materials and emissivities in a two-column, read-only table from which one
 * row is picked. The constructor fills the table from kMaterials in order, so a table row number
 * is also the array index that GetEmissivity uses. The choice is carried by the table's current
 * row, which SelectRow, a click or the keyboard moves.
 */
#include "platform/norvaly/CDialogEmissivityTable.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>

namespace tessaro {

namespace {

struct Material
{
    const char* name;
    double emissivity;
};

// The size is spelled out: with fewer than 20 entries the rest would be zero-filled and show up as
// nameless rows with emissivity 0.00, so change it together with the list.
constexpr std::array<Material, 20> kMaterials{{
    {"Aluminium, polished", 0.05},
    {"Aluminium, oxidised", 0.30},
    {"Asphalt", 0.93},
    {"Brick, red", 0.93},
    {"Concrete", 0.92},
    {"Copper, polished", 0.03},
    {"Copper, oxidised", 0.65},
    {"Glass", 0.92},
    {"Ice", 0.97},
    {"Iron, rusted", 0.70},
    {"Lacquer, black matt", 0.97},
    {"Paint, oil based", 0.94},
    {"Paper", 0.93},
    {"Plaster", 0.91},
    {"Plastic, black", 0.95},
    {"Rubber", 0.95},
    {"Skin, human", 0.98},
    {"Steel, galvanised", 0.28},
    {"Water", 0.96},
    {"Wood", 0.90},
}};

} // namespace

CDialogEmissivityTable::CDialogEmissivityTable(QWidget* parent)
    : KeyedDialog(parent), m_table(new QTableWidget(int(kMaterials.size()), 2, this))
{
    setObjectName(QStringLiteral("CDialogEmissivityTable"));
    setWindowTitle(QStringLiteral("ID012_Emissivity"));
    m_table->setObjectName(QStringLiteral("EmissivityTable"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Material"), QStringLiteral("Emissivity")});
    // Row selection must be set before selectRow below, which does nothing when single selection
    // applies to items.
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int row = 0; row < int(kMaterials.size()); ++row) {
        m_table->setItem(row, 0, new QTableWidgetItem(QString::fromUtf8(kMaterials[std::size_t(row)].name)));
        m_table->setItem(
            row, 1, new QTableWidgetItem(QString::number(kMaterials[std::size_t(row)].emissivity, 'f', 2)));
    }
    m_table->selectRow(0);
    m_table->setMinimumSize(320, 300);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("D0000_OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("D0001_Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The first click of the double-click has already made the row current, so accepting is
    // enough.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addWidget(buttons);
}

CDialogEmissivityTable::~CDialogEmissivityTable() = default;

double CDialogEmissivityTable::GetEmissivity() const
{
    // currentRow is -1 when no cell is current; that falls back to index 0 and keeps the array
    // access in range. The value comes from the array, not from the two-decimal text.
    const int row = m_table->currentRow();
    return kMaterials[std::size_t(row >= 0 && row < int(kMaterials.size()) ? row : 0)].emissivity;
}

int CDialogEmissivityTable::GetRowCount() const
{
    return int(kMaterials.size());
}

void CDialogEmissivityTable::SelectRow(int row)
{
    m_table->selectRow(row);
    m_table->setCurrentCell(row, 0);
}

} // namespace tessaro
