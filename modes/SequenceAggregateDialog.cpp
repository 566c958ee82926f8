/*
 * The constructor fills m_offered and the list widget in step, so a list row is also the index
 * into m_offered. GetChosen depends on this: sorting, inserting or removing rows in the widget
 * alone would make it return the wrong kind.
 */
#include "modes/SequenceAggregateDialog.h"

#include "app/SharedHelpers.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaro {

SequenceAggregateDialog::SequenceAggregateDialog(int frameCount, QWidget* parent)
    : KeyedDialog(parent), m_list(new QListWidget(this))
{
    setObjectName("SequenceAggregateDialog");
    setWindowTitle(TranslateText("CV0503", "Aggregate Sequence").toQString());
    m_list->setObjectName("AggregateKinds");
    for (const CSqAggregate::ClassInfo* info : CSqAggregate::GetSuperClasses()) {
        // A kind that needs three frames is left out for a sequence of two. The dialog keeps plain
        // pointers to the class infos and deletes none of them.
        if (info->IsAvailable() && info->GetMinFrameCount() <= frameCount) {
            m_offered.push_back(info);
            m_list->addItem(info->GetName().toQString());
        }
    }
    // Selecting the first row gives OK a valid choice from the start.
    if (!m_offered.empty())
        m_list->setCurrentRow(0);

    auto* label =
        new QLabel(TranslateText("CV0504", "Combine the %1 frames of the sequence into one image by:")
                       .toQString()
                       .arg(frameCount),
                   this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // With nothing offered, only Cancel is left to press.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!m_offered.empty());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
}

const CSqAggregate::ClassInfo* SequenceAggregateDialog::GetChosen() const
{
    const int row = m_list->currentRow();
    // The current row is -1 when nothing is selected, and the bounds test turns that into null.
    return row >= 0 && row < int(m_offered.size()) ? m_offered[std::size_t(row)] : nullptr;
}

void SequenceAggregateDialog::SetChosen(int row)
{
    m_list->setCurrentRow(row);
}

} // namespace tessaro
