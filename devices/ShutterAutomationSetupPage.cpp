/*
 * Shows one imager's shutter options as two box-and-list pairs and turns list rows back into
 * condition names. RefreshLists carries m_entry into the controls and GetConditions carries the
 * controls into an entry. RefreshFromControls and RenameCondition do both, reading first, so that
 * choices not yet saved survive a refill. While m_filling is set, the handler shared by the four
 * controls ignores their signals, which keeps a refill from counting as an edit.
 */
#include "devices/ShutterAutomationSetupPage.h"

#include "app/SharedHelpers.h"
#include "platform/zentaro/ActionCondition.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionFunction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace tessaro {

namespace {

template <class Control>
Control* Named(Control* control, const char* name)
{
    control->setObjectName(QLatin1String(name));
    return control;
}

} // namespace

// Rows do not match set indexes, because constant conditions are skipped and a prevent list has an
// extra row 0. With the set "A", a constant one, "B", a prevent list gets the constant-true row,
// "A", "B" and finds "B" at row 2; a trigger list finds it at row 1. A null set leaves only the
// constant-true row, or nothing in a trigger list.
bool FillShutterConditionList(QComboBox& list, const ActionConditionSet* conditions, const CString& selected,
                              bool triggerList)
{
    list.clear();
    int selection = -1;
    if (!triggerList) {
        list.addItem(ActionFunctionDisplayName(ActionCondition::ConstTrueConditionName).toQString());
        if (IsSameActionFunction(selected, ActionCondition::ConstTrueConditionName))
            selection = 0;
    }
    for (int i = 0; conditions && i < conditions->Count(); ++i) {
        const ActionCondition* condition = conditions->Get(i);
        if (!condition || IsConstCondition(condition->GetName()))
            continue;
        const CString& name = condition->GetName();
        list.addItem((triggerList ? ConditionTriggerName(name) : name).toQString());
        if (name == selected)
            selection = list.count() - 1;
    }
    // QComboBox selects its first item by itself when an empty list gets one, so -1 must be set
    // explicitly to show that the wanted condition was not found.
    list.setCurrentIndex(selection);
    return selection >= 0;
}

CString GetSelectedShutterCondition(const QComboBox& list, bool triggerList)
{
    const int index = list.currentIndex();
    if (index < 0)
        return CString();
    // Row 0 shows a display name, not the condition's own name, so it is recognized by position.
    // It must therefore stay the first row that FillShutterConditionList adds.
    if (!triggerList && index == 0)
        return ActionCondition::ConstTrueConditionName;
    // The other rows carry no item data: the text itself is the name, or its trigger form, which
    // has to be turned back.
    const CString text(list.itemText(index));
    return triggerList ? TriggerToConditionName(text) : text;
}

ShutterAutomationSetupPage::ShutterAutomationSetupPage(const ShutterImagerKey& key, bool supported,
                                                       const CameraShutterConditions& entry,
                                                       const ActionConditionSet* conditions, QWidget* parent)
    : QWidget(parent), m_key(key), m_supported(supported), m_entry(entry), m_conditions(conditions)
{
    auto* grid = new QGridLayout(this);
    m_notSupported = Named(
        new QLabel(TranslateText("TA002190", "Shutter control is not supported for this camera.").toQString(),
                   this),
        "782");
    m_notSupported->setAlignment(Qt::AlignCenter);
    m_notSupported->setWordWrap(true);
    m_preventBox = Named(
        new QCheckBox(TranslateText("TA002191", "Prevent automatic NUC when condition is met:").toQString(),
                      this),
        "781");
    m_preventList = Named(new QComboBox(this), "778");
    m_nucBox =
        Named(new QCheckBox(TranslateText("TA002192", "Run NUC on trigger:").toQString(), this), "780");
    m_nucList = Named(new QComboBox(this), "779");
    // Sizes the lists for at least 8 characters instead of their longest item, so that a long
    // condition name does not widen the pane.
    for (QComboBox* list : {m_preventList, m_nucList}) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(8);
        list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    grid->addWidget(m_notSupported, 0, 0, 1, 2);
    // Each list sits indented below its box and takes the pane's width.
    grid->addWidget(m_preventBox, 1, 0, 1, 2);
    grid->addWidget(m_preventList, 2, 1);
    grid->addWidget(m_nucBox, 3, 0, 1, 2);
    grid->addWidget(m_nucList, 4, 1);
    grid->setColumnMinimumWidth(0, 16);
    grid->setColumnStretch(1, 1);

    if (m_supported) {
        m_notSupported->hide();
        RefreshLists();
    } else {
        for (QWidget* control : {static_cast<QWidget*>(m_preventBox), static_cast<QWidget*>(m_preventList),
                                 static_cast<QWidget*>(m_nucBox), static_cast<QWidget*>(m_nucList)})
            control->hide();
    }
    // currentIndexChanged is also emitted when code fills a list, unlike clicked, which setChecked
    // does not emit; hence the test of m_filling.
    const auto edited = [this] {
        if (m_filling)
            return;
        m_modified = true;
        UpdateListsEnabled();
    };
    connect(m_preventBox, &QCheckBox::clicked, this, edited);
    connect(m_nucBox, &QCheckBox::clicked, this, edited);
    connect(m_preventList, &QComboBox::currentIndexChanged, this, edited);
    connect(m_nucList, &QComboBox::currentIndexChanged, this, edited);
    m_modified = false;
}

// Leaves `entry` untouched when it answers false. The list selections are read even while their
// boxes are unchecked, so a switched-off option keeps its condition.
bool ShutterAutomationSetupPage::GetConditions(CameraShutterConditions& entry) const
{
    if (!m_supported)
        return false;
    entry.imagerIndex = m_key.index;
    entry.imagerName = m_key.name;
    entry.enablePreventCondition = m_preventBox->isChecked();
    entry.preventCondition = GetSelectedShutterCondition(*m_preventList, false);
    entry.enableNUCTrigger = m_nucBox->isChecked();
    entry.nucTriggerCondition = GetSelectedShutterCondition(*m_nucList, true);
    return true;
}

void ShutterAutomationSetupPage::RefreshLists()
{
    m_filling = true;
    // The fill must stand left of &&: the other way round, a switched-off option would skip the
    // call and leave its list unfilled. A condition that is not found gives false and so clears
    // the switch.
    m_entry.enablePreventCondition =
        FillShutterConditionList(*m_preventList, m_conditions, m_entry.preventCondition, false) &&
        m_entry.enablePreventCondition;
    m_entry.enableNUCTrigger =
        FillShutterConditionList(*m_nucList, m_conditions, m_entry.nucTriggerCondition, true) &&
        m_entry.enableNUCTrigger;
    m_preventBox->setChecked(m_entry.enablePreventCondition);
    m_nucBox->setChecked(m_entry.enableNUCTrigger);
    UpdateListsEnabled();
    m_filling = false;
}

void ShutterAutomationSetupPage::RefreshFromControls()
{
    // The controls have to be read before the refill, since clearing the lists drops their
    // selections.
    if (GetConditions(m_entry))
        RefreshLists();
}

// The condition set must already hold `newName`, because the refill looks it up there; otherwise
// nothing is selected and the option is switched off. If "Hot" is chosen and becomes "Warm", the
// entry is read as "Hot", changed to "Warm", and the refilled list selects the "Warm" row. The
// pane does not become modified by this.
void ShutterAutomationSetupPage::RenameCondition(const CString& oldName, const CString& newName)
{
    if (!GetConditions(m_entry))
        return;
    if (IsSameActionFunction(m_entry.preventCondition, oldName))
        m_entry.preventCondition = newName;
    if (IsSameActionFunction(m_entry.nucTriggerCondition, oldName))
        m_entry.nucTriggerCondition = newName;
    RefreshLists();
}

void ShutterAutomationSetupPage::UpdateListsEnabled()
{
    m_preventList->setEnabled(m_preventBox->isChecked());
    m_nucList->setEnabled(m_nucBox->isChecked());
}

} // namespace tessaro
