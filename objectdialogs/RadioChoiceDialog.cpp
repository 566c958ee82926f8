/*
 * Builds a column of radio buttons from a list of choices and translates between a button's
 * position and the selection. The constructor gives each button its position as group id, so the
 * vector, the group and the callers share one numbering from 0. The constructor checks no button;
 * SetSelection or the user does that.
 */
#include "objectdialogs/RadioChoiceDialog.h"
#include "objectdialogs/OkCancelButtons.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tessaro {

RadioChoiceDialog::RadioChoiceDialog(const char* objectName, const char* keyedCaption,
                                     const std::vector<Choice>& choices, QWidget* parent)
    : KeyedDialog(parent), m_group(new QButtonGroup(this))
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(QString::fromUtf8(keyedCaption));
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("ChoiceFrame"));
    auto* frameLayout = new QVBoxLayout(frame);
    for (const Choice& choice : choices) {
        auto* button = new QRadioButton(QString::fromUtf8(choice.text), frame);
        button->setObjectName(QString::fromLatin1(choice.objectName));
        // The id is the vector's size before the push_back below: the first button gets 0, the
        // second 1.
        m_group->addButton(button, int(m_buttons.size()));
        frameLayout->addWidget(button);
        m_buttons.push_back(button);
    }
    QDialogButtonBox* buttons = OkCancelButtons::Create(*this, true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(buttons);
    // The layout holds the dialog at its size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void RadioChoiceDialog::SetSelection(int index)
{
    if (index >= 0 && index < GetButtonCount()) {
        m_buttons[std::size_t(index)]->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked: clear them with the exclusion lifted.
    m_group->setExclusive(false);
    for (QRadioButton* button : m_buttons)
        button->setChecked(false);
    m_group->setExclusive(true);
}

int RadioChoiceDialog::GetSelection() const
{
    return m_group->checkedId();
}

QRadioButton* RadioChoiceDialog::GetButton(int index) const
{
    return index >= 0 && index < GetButtonCount() ? m_buttons[std::size_t(index)] : nullptr;
}

} // namespace tessaro
