/*
 * Keeps a combo box and the routine's panel number in step. Each entry carries its panel as item
 * data, so the number never depends on the entry's position. The box is filled once, from the
 * image present at construction, and connected only afterwards, so that filling it writes nothing
 * into the routine.
 */
#include "automation/ImageSubtractionActionDialog.h"

#include "app/SharedHelpers.h"
#include "automation/ImageRecomposerLayout.h"
#include "document/ThermoDoc.h"
#include "platform/norvaly/CompositeThermo.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace tessaro {

ImageSubtractionActionDialog::ImageSubtractionActionDialog(
    CRefcountPtr<ActionRoutineImageSubtraction> routine, QWidget* parent)
    : QWidget(parent), m_routine(std::move(routine)), m_panels(new QComboBox(this))
{
    setObjectName(QStringLiteral("418"));
    auto* label = new QLabel(TranslateText("TA002216", "Subtract current frame:").toQString(), this);
    m_panels->setObjectName(QStringLiteral("788"));
    label->setBuddy(m_panels);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_panels);
    layout->addStretch();
    FillPanels();
    connect(m_panels, &QComboBox::currentIndexChanged, this,
            [this](int index) { OnSelectionChanged(index); });
}

void ImageSubtractionActionDialog::FillPanels()
{
    const int panel = m_routine->GetPanel();
    m_panels->clear();
    m_panels->addItem(SubtractionPanelDisplayName(-1).toQString(), -1);
    if (ThermoDoc* document = GetThermoDocInstance()) {
        if (CThermo* image = document->GetThermo()) {
            const CompositeThermo cameras(*image);
            if (cameras.GetImageCount() > 1)
                for (int i = 0; i < cameras.GetImageCount(); ++i)
                    m_panels->addItem(FormatPanelName(cameras.GetImageSource(i, 0), i).toQString(), i);
        }
    }
    // With two cameras the entries carry -1, 0 and 1. A stored panel 3 is not found, so an entry
    // for it is appended at index 3 and selected.
    int selected = m_panels->findData(panel);
    if (selected < 0) {
        m_panels->addItem(FormatPanelName(CString(), panel).toQString(), panel);
        selected = m_panels->count() - 1;
    }
    m_panels->setCurrentIndex(selected);
}

// Index -1 means that nothing is selected, and the routine then keeps its panel.
void ImageSubtractionActionDialog::OnSelectionChanged(int index)
{
    if (index >= 0)
        m_routine->SetPanel(m_panels->itemData(index).toInt());
}

} // namespace tessaro
