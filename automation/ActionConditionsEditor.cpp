/*
 * Shows a condition set as a grid and edits it in place. Row i of the grid stands for condition i
 * of m_set; adding, deleting and moving change both, which is why the selected row can serve as
 * the index into the set. Button clicks and row activation lead to the On... handlers, which run a
 * dialog through m_env, change the set, refresh the rows, tell m_surrounding and set m_modified.
 * Names are checked with m_surrounding before they are accepted, since other functions share them.
 */
#include "automation/ActionConditionsEditor.h"

#include "app/SharedHelpers.h"
#include "corrections/ThermoDocProbedDataCopy.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/KeyedDialog.h"
#include "platform/ostrel/CEntryGrid.h"
#include "platform/zentaro/ActionIO.h"
#include "platform/zentaro/DAQDevicePool.h"
#include "platform/zentaro/DecoratedActionCondition.h"
#include "platform/zentaro/ProbedThermoImage.h"
#include "probes/ProbedByThermoDocNameConverter.h"
#include "probes/ProbedThermoDoc.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace tessaro {

namespace {

struct TypeDisplayName
{
    const char* typeId;
    const char* key; // null: the name is not translated
    const char* name;
};

constexpr TypeDisplayName kTypeDisplayNames[] = {
    {"temperature", "TA001691", "Measurement"},
    {"daq", "TA001802", "DAQ"},
    {"ptz", "TA002382", "P&T"},
    {"python", nullptr, "Python"},
    {"time_pulse", "TA002195", "Timer"},
    {"combo", "RT024", "Combination"},
    {"image_header", "TA001393", "Img Marker"},
};

// Rows two text lines high, with the margins the style keeps around an item's text, so a
// trigger-only condition shows its mark whole below its name; follows the list's font, so a change
// of resolution lays the rows out again.
class TwoLineRowDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        QStyleOptionViewItem twoLines(option);
        initStyleOption(&twoLines, index);
        // Only the height of this sample is used; the width stays that of the real text. The
        // larger of the two heights wins, so an item that needs more than two lines is not cut.
        twoLines.text = QStringLiteral("X\nX");
        const QWidget* widget = option.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        size.setHeight(
            std::max(size.height(),
                     style->sizeFromContents(QStyle::CT_ItemViewItem, &twoLines, QSize(), widget).height()));
        return size;
    }
};

QPushButton* NamedButton(const char* text, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// Qt reads a single ampersand in button and menu texts as the shortcut marker: "P&T" would lose
// its ampersand, while "P&&T" is shown as "P&T".
QString DoubledAmpersands(const CString& text)
{
    return text.toQString().replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

// A type without an entry in the table is shown under its id, so an unlisted type still gets a
// labelled button.
CString GetConditionTypeDisplayName(const CString& typeId)
{
    for (const TypeDisplayName& entry : kTypeDisplayNames)
        if (typeId == entry.typeId)
            return entry.key ? TranslateText(entry.key, entry.name) : CString(entry.name);
    return typeId;
}

// The editor reaches its message boxes, condition dialogs and probed image through these functions
// alone, so a caller can pass others in their place.
ActionConditionsEditor::Environment ActionConditionsEditor::ProgramEnvironment()
{
    Environment environment;
    environment.messageBox = [](const CString& text, unsigned type) { return PEMessageBox(text, type); };
    environment.editCondition = [](ActionCondition& condition, QWidget* parent, ProbedThermoImage* image,
                                   const ActionIO& io,
                                   bool edit) { return condition.EditUI(parent, image, io, edit); };
    environment.editDecoration = [](DecoratedActionCondition& condition, QWidget* parent) {
        return condition.EditDecoratedUI(parent);
    };
    environment.probedImage = []() -> CRefcountPtr<ProbedThermoImage> {
        ThermoDoc* document = GetThermoDocInstance();
        // With no document there is no image, and the condition dialog is handed null.
        if (!document)
            return nullptr;
        const CRefcountPtr<ThermoDocProbedDataCopy> copy(new ThermoDocProbedDataCopy(document));
        return CreateProbedThermoDoc(copy.Get(), document->GetThermo(), nullptr, 0);
    };
    return environment;
}

ActionConditionsEditor::ActionConditionsEditor(ProcessControlMode& mode,
                                               const ActionConditionFactory& factory,
                                               CalvetroActionSurrounding& surrounding,
                                               CRefcountPtr<ActionConditionSet> set, bool editable,
                                               Environment environment, QWidget* parent)
    : QWidget(parent), m_factory(factory), m_typeIds(factory.GetTypeIds()), m_surrounding(&surrounding),
      m_set(std::move(set)), m_daqPool(mode), m_panTilt(mode), m_env(std::move(environment)),
      m_converter(std::make_unique<ProbedByThermoDocNameConverter>()), m_editable(editable)
{
    // The surrounding is held by address and has to outlive the editor. The type ids were read
    // once above; the add buttons and menu commands index into that copy, so its order must not
    // change.
    setObjectName(QStringLiteral("ActionConditionsEditor"));
    CreateControls();
    // Comes after CreateControls, which makes the controls with their text keys, and before
    // InitAddButtons, which puts in names that are already translated.
    KeyedDialog::TranslateControls(this);
    InitAddButtons();
    m_list->InsertColumn(ColumnName, TranslateText("V0005", "Name"), 80);
    m_list->InsertColumn(ColumnDescription, TranslateText("S0231", "Description"), 200);
    m_list->InsertColumn(ColumnFilter, TranslateText("V0018", "Filter"), 80);
    // The name column is never narrower than the trigger-only mark below a name.
    const QString mark = "(" + TranslateText("TA002271", "trigger only").toQString() + ")";
    // Room around the mark's text: with a focus margin of 2 pixels this is 4 * 2 + 4 = 12 pixels.
    const int cellMargins =
        4 * m_list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_list) + 4;
    m_list->SetColumnBounds(ColumnName, {m_list->fontMetrics().horizontalAdvance(mark) + cellMargins, 0});
    m_list->StretchColumns();
    m_list->SetExtendedGridStyle(m_list->GetExtendedGridStyle() | CEntryGrid::GridStyleLines);
    for (int i = 0; i < m_set->Count(); ++i)
        InsertRow(i, *m_set->Get(i));
    m_list->SelectRow(0);
    m_list->setEnabled(m_editable);
    UpdateButtons();
    m_modified = false;
}

ActionConditionsEditor::~ActionConditionsEditor() = default;

void ActionConditionsEditor::CreateControls()
{
    m_edit = NamedButton("D0007_Edit", "609", this);
    m_delete = NamedButton("D0005_Delete", "415", this);
    m_setFilter = NamedButton("TA001987_Set Filter", "689", this);
    m_up = NamedButton("TA001769_Up", "686", this);
    m_down = NamedButton("TA001770_Down", "687", this);
    m_list = new CEntryGrid(this);
    m_list->setObjectName(QStringLiteral("1152"));
    // A view does not own its delegate; the parent given here deletes it with the list.
    m_list->setItemDelegate(new TwoLineRowDelegate(m_list));
    // Rows differ in height, so each has to be measured by itself.
    m_list->setUniformRowHeights(false);
    m_addLabel = new QLabel(QStringLiteral("TA001988_Add a condition:"), this);
    m_addLabel->setObjectName(QStringLiteral("726"));
    static const char* const addNames[AddButtonCount] = {"718", "719", "720", "721", "722"};
    // The last button alone gets a text here, the one for the menu of further types; the others
    // stay blank until InitAddButtons names them.
    for (int i = 0; i < AddButtonCount; ++i)
        m_addButtons[i] =
            NamedButton(i + 1 < AddButtonCount ? "" : "**(TA002399_Others) >", addNames[i], this);

    // Edit, Delete and Set Filter stay at the top left; the list stretches; Up and Down follow the
    // right edge; the add row follows the bottom edge.
    auto* top = new QHBoxLayout;
    for (QPushButton* button : {m_edit, m_delete, m_setFilter})
        top->addWidget(button);
    top->addStretch(1);
    auto* side = new QVBoxLayout;
    side->addWidget(m_up);
    side->addWidget(m_down);
    side->addStretch(1);
    auto* add = new QHBoxLayout;
    for (QPushButton* button : m_addButtons)
        add->addWidget(button);
    add->addStretch(1);
    auto* layout = new QGridLayout(this);
    layout->addLayout(top, 0, 0);
    layout->addWidget(m_list, 1, 0);
    layout->addLayout(side, 1, 1);
    layout->addWidget(m_addLabel, 2, 0, 1, 2);
    layout->addLayout(add, 3, 0, 1, 2);
    layout->setRowStretch(1, 1);
    layout->setColumnStretch(0, 1);

    connect(m_edit, &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_setFilter, &QPushButton::clicked, this, [this] { OnSetFilter(); });
    connect(m_up, &QPushButton::clicked, this, [this] { OnUp(); });
    connect(m_down, &QPushButton::clicked, this, [this] { OnDown(); });
    for (int i = 0; i < AddButtonCount; ++i)
        connect(m_addButtons[i], &QPushButton::clicked, this, [this, i] { OnAddButton(i); });
    connect(m_list, &CEntryGrid::CurrentRowChanged, this, [this] { UpdateButtons(); });
    // A click makes a row current before it selects it: the buttons follow the selection as well.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateButtons(); });
    connect(m_list, &QAbstractItemView::activated, this,
            [this](const QModelIndex& index) { OnActivated(index.row(), index.column()); });
}

// Gives every type its own button when they fit. Otherwise the last button opens a menu with the
// rest: with five buttons and seven types, types 0 to 3 get buttons and types 4 to 6 go into the
// menu.
void ActionConditionsEditor::InitAddButtons()
{
    const int count = int(m_typeIds.size());
    if (count <= AddButtonCount) {
        for (int i = 0; i < AddButtonCount; ++i) {
            m_addButtons[i]->setVisible(i < count);
            if (i < count) {
                // Replaces the menu text on the last button too when there are exactly as many
                // types as buttons.
                m_addButtons[i]->setText(
                    DoubledAmpersands(GetConditionTypeDisplayName(m_typeIds[std::size_t(i)])));
                m_addButtons[i]->setEnabled(m_editable);
            }
        }
        return;
    }
    for (int i = 0; i + 1 < AddButtonCount; ++i) {
        m_addButtons[i]->setText(DoubledAmpersands(GetConditionTypeDisplayName(m_typeIds[std::size_t(i)])));
        m_addButtons[i]->setEnabled(m_editable);
    }
    m_addButtons[AddButtonCount - 1]->setEnabled(m_editable);
    m_othersMenu = std::make_unique<QMenu>();
    for (int i = AddButtonCount - 1; i < count; ++i) {
        // The id counts from the first type, not from the first menu entry: type 4 gets
        // FirstTypeCommand + 4, and OnAddCommand subtracts FirstTypeCommand to get 4 back.
        const CommandId id = FirstTypeCommand + CommandId(i);
        QAction* action = m_othersMenu->addAction(
            DoubledAmpersands(GetConditionTypeDisplayName(m_typeIds[std::size_t(i)])));
        action->setData(int(id));
        connect(action, &QAction::triggered, this, [this, id] { OnAddCommand(id); });
    }
}

void ActionConditionsEditor::OnAddButton(int button)
{
    // Must agree with the test in InitAddButtons: the last button stands for the menu only when
    // there are more types than buttons.
    const bool others = int(m_typeIds.size()) > AddButtonCount && button == AddButtonCount - 1;
    if (!others) {
        if (button < int(m_typeIds.size()))
            AddCondition(m_typeIds[std::size_t(button)]);
        return;
    }
    // Not modal: a chosen entry comes back through its action.
    QPushButton* anchor = m_addButtons[button];
    m_othersMenu->popup(anchor->mapToGlobal(anchor->rect().topRight()));
}

void ActionConditionsEditor::OnAddCommand(CommandId id)
{
    if (id < FirstMenuCommand || id > LastMenuCommand)
        return;
    // An id below FirstTypeCommand would wrap to a huge index here and fail the size check.
    const std::size_t index = std::size_t(id - FirstTypeCommand);
    if (index < m_typeIds.size())
        AddCondition(m_typeIds[index]);
}

// The new condition stays outside the set until its dialog is accepted and its name is found free,
// so cancelling or a refusal leaves set and grid as they were.
void ActionConditionsEditor::AddCondition(const CString& typeId)
{
    if (!m_editable)
        return;
    CRefcountPtr<ActionCondition> condition = m_factory.Create(typeId);
    if (!condition)
        return;
    // EditCondition sets m_modified as soon as the dialog is accepted; if the condition is then
    // refused, nothing has changed and the earlier value is put back.
    const bool wasModified = m_modified;
    if (!EditCondition(*condition))
        return;
    // The engine's dialog checks the name's form; a name another function holds is refused here,
    // and the set refuses what it cannot hold.
    try {
        CString error;
        // Thrown so that a taken name and a refusal by the set end in the same handler.
        if (!m_surrounding->IsNameFree(condition->GetName(), &error))
            throw CCustomException(error);
        m_set->Add(condition);
    } catch (const CException& error) {
        m_modified = wasModified;
        ShowError(error.GetErrorMessage());
        return;
    }
    // The set appends, so the new condition has the last index. It must be in the set before
    // InsertRow, which reads the row's texts from there.
    const int row = m_set->Count() - 1;
    InsertRow(row, *condition);
    m_list->SelectRow(row);
    UpdateButtons();
    m_surrounding->NotifyFunctionChanged(condition.Get());
    m_modified = true;
}

bool ActionConditionsEditor::EditCondition(ActionCondition& condition)
{
    if (!m_editable)
        return false;
    // Devices are acquired only for conditions whose traits ask for them. These local references
    // hold them while the dialog runs, as io carries bare pointers; a device that was not asked
    // for stays null.
    CRefcountPtr<DAQDevicePool> pool;
    if (condition.GetTraits() & ActionFunction::TraitDAQ)
        m_daqPool.Acquire(pool);
    CRefcountPtr<PTZDevice> panTilt;
    if (condition.GetTraits() & ActionFunction::TraitPanTilt)
        m_panTilt.AcquireWithWaitCursor(panTilt);
    const CRefcountPtr<ProbedThermoImage> image = m_env.probedImage ? m_env.probedImage() : nullptr;
    ActionIO io;
    io.daqPool = pool.Get();
    io.panTilt = panTilt.Get();
    // A cancelled dialog returns before m_modified is touched.
    if (!m_env.editCondition(condition, this, image.Get(), io, m_editable))
        return false;
    m_modified = true;
    return true;
}

void ActionConditionsEditor::OnEdit()
{
    const int index = GetSelectedIndex();
    if (index < 0 || !m_editable)
        return;
    ActionCondition& condition = *m_set->Get(index);
    // Copied, because the dialog changes the condition itself and the old name is needed for the
    // comparison, for putting it back and for the notification.
    const CString oldName = condition.GetName();
    if (EditCondition(condition) && condition.GetName() != oldName) {
        // The dialog renames the condition in place: a name another function holds is refused and
        // the condition keeps its old name.
        const CString newName = condition.GetName();
        // Goes back before the check, so that the set does not already hold the new name through
        // this very condition when IsNameFree is asked.
        condition.SetName(oldName);
        CString error;
        // When both names count as the same function, the name is already this condition's own and
        // needs no check. On a refusal only the name is undone; the other changes made in the
        // dialog stay.
        if (!IsSameActionFunction(oldName, newName) && !m_surrounding->IsNameFree(newName, &error)) {
            ShowError(error);
        } else {
            condition.SetName(newName);
            m_surrounding->NotifyFunctionRenamed(oldName, newName);
            // Descriptions of other conditions may mention the renamed one, so all rows are
            // written again.
            RefreshDescriptions();
        }
    }
    RefreshRow(index);
    UpdateButtons();
}

void ActionConditionsEditor::OnDelete()
{
    const int index = GetSelectedIndex();
    if (index < 0 || !m_editable)
        return;
    // Copied, because the name is still needed after Remove has taken the condition out of the
    // set.
    const CString name = m_set->Get(index)->GetName();
    std::vector<CString> users;
    CString question;
    if (m_surrounding->FindFunctionUsers(name, &users)) {
        // Users A and B give an empty line followed by "   - A" and "   - B", each on a line of
        // its own.
        CString list = "\n";
        for (const CString& user : users)
            list += "\n   - " + user;
        question =
            FormatString(TranslateText("TA001803", "Condition '%s' is used by/as: %s"), name.GetString(),
                         list.GetString()) +
            "\n\n" +
            TranslateText("TA001804",
                          "Do you really want to delete this condition and all items that depend on it?");
    } else {
        question = FormatString(TranslateText("TA001805", "Delete condition '%s'?"), name.GetString());
    }
    if (m_env.messageBox(question, PE_MB_YESNO | PE_MB_ICONQUESTION) != PE_IDYES)
        return;
    // Removing the row can move the selection and run UpdateButtons while the set still holds the
    // condition; the call after Remove works with the final count.
    m_list->DeleteRow(index);
    m_set->Remove(name);
    UpdateButtons();
    m_surrounding->NotifyFunctionDeleted(name);
    m_modified = true;
}

void ActionConditionsEditor::OnSetFilter()
{
    const int index = GetSelectedIndex();
    if (index < 0 || !m_editable)
        return;
    // Keeps the condition alive while Replace takes it out of its place in the set.
    const CRefcountPtr<ActionCondition> condition(m_set->Get(index));
    CRefcountPtr<DecoratedActionCondition> decorated(
        dynamic_cast<DecoratedActionCondition*>(condition.Get()));
    // A condition that already has a filter is edited as it is, not wrapped a second time. A new
    // wrapper enters the set only after its dialog is accepted, so cancelling discards it.
    const bool wrapped = !decorated;
    if (wrapped)
        decorated = new DecoratedActionCondition(condition, 0.0, 0.0);
    if (!m_env.editDecoration(*decorated, this))
        return;
    m_modified = true;
    // The old entry is found by its name and the wrapper takes over its position, so the row index
    // stays valid for RefreshRow.
    if (wrapped)
        m_set->Replace(condition->GetName(), CRefcountPtr<ActionCondition>(decorated));
    RefreshRow(index);
}

void ActionConditionsEditor::OnUp()
{
    const int index = GetSelectedIndex();
    if (m_editable && index > 0)
        Move(index, index - 1);
}

void ActionConditionsEditor::OnDown()
{
    const int index = GetSelectedIndex();
    if (m_editable && index >= 0 && index + 1 < m_set->Count())
        Move(index, index + 1);
}

// Expects two valid indices, which OnUp and OnDown check. The rows stay where they are and only
// their texts are rewritten; the selection then follows the moved condition, so pressing Up
// repeatedly carries the same one, from 2 to 1 to 0.
void ActionConditionsEditor::Move(int from, int to)
{
    m_set->Swap(from, to);
    m_surrounding->NotifyFunctionListChanged();
    RefreshRow(from);
    RefreshRow(to);
    m_list->SelectRow(to);
    m_modified = true;
    // The condition may have reached an end of the list, where Up or Down has to go grey.
    UpdateButtons();
}

void ActionConditionsEditor::OnActivated(int row, int column)
{
    // OnEdit and OnSetFilter work on the selected row, so the activated row has to be selected
    // first.
    if (row != GetSelectedIndex())
        m_list->SelectRow(row);
    if (column == ColumnFilter)
        OnSetFilter();
    else
        OnEdit();
}

// The condition must already be at this index in m_set, because RefreshRow reads it from there and
// not from the argument.
void ActionConditionsEditor::InsertRow(int index, const ActionCondition& condition)
{
    m_list->InsertRow(index, condition.GetName());
    RefreshRow(index);
}

void ActionConditionsEditor::RefreshRow(int row)
{
    const ActionCondition* condition = m_set->Get(row);
    if (!condition)
        return;
    CString name = condition->GetName();
    // The mark goes on a second line, for which TwoLineRowDelegate keeps the room.
    if (condition->IsTriggerOnly())
        name += "\n(" + TranslateText("TA002271", "trigger only") + ")";
    const auto* decorated = dynamic_cast<const DecoratedActionCondition*>(condition);
    m_list->SetCellText(row, ColumnName, name);
    m_list->SetCellText(row, ColumnDescription, condition->GetDisplayDescription(*m_converter));
    // A condition without a filter gets an empty text, which also clears whatever the cell showed
    // before, as after a swap.
    m_list->SetCellText(row, ColumnFilter, decorated ? decorated->DecorationDescription() : CString());
}

void ActionConditionsEditor::RefreshDescriptions()
{
    for (int row = 0; row < m_set->Count(); ++row)
        m_list->SetCellText(row, ColumnDescription, m_set->Get(row)->GetDisplayDescription(*m_converter));
}

int ActionConditionsEditor::GetSelectedIndex() const
{
    const int row = m_list->GetSelectedRow();
    // Grid and set differ in length for a moment while a condition is added or deleted; a row with
    // no condition behind it counts as no selection.
    return row >= 0 && row < m_set->Count() ? row : -1;
}

// Called after every change of selection or order. With three conditions and row 2 selected, Up is
// on and Down is off, since 2 + 1 is not below 3.
void ActionConditionsEditor::UpdateButtons()
{
    const int index = GetSelectedIndex();
    const bool selected = m_editable && index >= 0;
    m_edit->setEnabled(selected);
    m_delete->setEnabled(selected);
    m_up->setEnabled(selected && index > 0);
    m_down->setEnabled(selected && index + 1 < m_set->Count());
    // The check on selected comes first, so the set is not asked for index -1.
    m_setFilter->setEnabled(selected && DecoratedActionCondition::IsDecorationAvailable(*m_set->Get(index)));
}

void ActionConditionsEditor::ShowError(const CString& text) const
{
    m_env.messageBox(text, PE_MB_OK | PE_MB_ICONERROR);
}

} // namespace tessaro
