/*
 * Runs a setup page that lists the output rules of one port kind and lets the user add, edit,
 * delete and reorder them and choose the general update condition. The rule set holds the data and
 * grid row i shows rule i, so every change to the rules has to reach both. Initialise must follow
 * construction: it loads the set, builds the controls and registers the page for the session's
 * function notifications, which then adjust the rules and the condition box. Changes stay in the
 * set until Save writes it to the settings section. The parent dialog supplies the ports used on
 * other pages.
 */
#include "devices/ActuatorSetupDialog.h"

#include "app/Project.h"
#include "app/SharedHelpers.h"
#include "automation/CalvetroActionSurrounding.h"
#include "automation/ProcessControlSession.h"
#include "automation/ProcessControlSetupDialog.h"
#include "devices/ActuatorProps.h"
#include "devices/ActuatorPropsDialog.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/KeyedDialog.h"
#include "platform/ostrel/CEntryGrid.h"
#include "platform/zentaro/ActionCondition.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionFunction.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace tessaro {

namespace {

// Twelve units at eight per font height make a row one and a half font heights tall.
constexpr int RowHeightDialogUnits = 12;
// A vertical dialog unit is an eighth of the font's height.
constexpr int DialogUnitsPerFontHeight = 8;

QPushButton* NamedButton(const char* text, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(QLatin1String(text), parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// Runs the property dialog modally and gives null on cancel, which the callers take as no change.
// The result is copied out before the local dialog is destroyed.
ActuatorPtr RunPropsDialog(QWidget* parent, const ActuatorPtr& actuator, std::shared_ptr<ActuatorProps> props,
                           ActionFunctionSurrounding* surrounding)
{
    ActuatorPropsDialog dialog(actuator, std::move(props), surrounding, parent);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return dialog.GetResult();
}

} // namespace

// Connects the page to the real message boxes, property dialog and document. The section is left
// unset here, which makes the constructor take it from the project.
ActuatorSetupDialog::Environment ActuatorSetupDialog::ProgramEnvironment()
{
    Environment env;
    env.editActuator = &RunPropsDialog;
    env.confirm = [](QWidget*, const CString& question) {
        return PEMessageBox(question, PE_MB_YESNO | PE_MB_ICONQUESTION) == PE_IDYES;
    };
    env.showError = [](const CString& text) { PEMessageBox(text, PE_MB_OK | PE_MB_ICONERROR); };
    env.document = [] { return GetThermoDocInstance(); };
    return env;
}

// Stores the inputs only; the grid, buttons and condition box do not exist until Initialise has
// run.
ActuatorSetupDialog::ActuatorSetupDialog(ProcessControlSetupDialog& dialog, int portKind, ActuatorSetPtr set,
                                         Environment environment)
    : ProcessControlSetupPage(&dialog), m_portKind(portKind), m_set(std::move(set)),
      m_env(std::move(environment)), m_session(dialog.GetSession())
{
    // A section given by the caller takes precedence. The pointer may still be null afterwards:
    // Initialise then skips loading, and Save reports an error.
    if (!m_env.section)
        m_env.section = Project::Instance().GetSection(m_set->GetProfileSection());
}

ActuatorSetupDialog::~ActuatorSetupDialog()
{
    // The surrounding was given a reference to this page and must not notify it after destruction.
    if (m_session)
        m_session->GetSurrounding().RemoveSink(*this);
}

void ActuatorSetupDialog::Initialise(const CString& addLabel, const CString& conditionLabel,
                                     const CString& addButton)
{
    {
        // The inner block ends the wait cursor once the page is filled.
        const CWaitCursor wait;
        try {
            if (m_env.section)
                m_set->LoadFromText(*m_env.section);
        } catch (const CException& e) {
            // The page goes on with what could be read: an empty set.
            if (m_env.showError)
                m_env.showError(e.GetErrorMessage());
        }
        CreateControls(addLabel, conditionLabel, addButton);
        KeyedDialog::TranslateControls(this);
        // The rows need the grid and its columns, so this has to follow CreateControls.
        FillRows(0);
        m_grid->SelectRow(0);
        UpdateButtons();
        FillConditionBox();
    }
    // Registered once the controls exist, because the notification handlers refill the condition
    // box and change grid rows.
    if (m_session)
        m_session->GetSurrounding().AddSink(*this);
    // Cleared last, so that loading and filling do not count as a change by the user.
    m_modified = false;
}

void ActuatorSetupDialog::CreateControls(const CString& addLabel, const CString& conditionLabel,
                                         const CString& addButton)
{
    m_edit = NamedButton("D0007_Edit", "609", this);
    m_delete = NamedButton("D0005_Delete", "415", this);
    m_up = NamedButton("TA001769_Up", "686", this);
    m_down = NamedButton("TA001770_Down", "687", this);
    m_add = NamedButton(addButton.GetString(), "589", this);
    auto* addText = new QLabel(addLabel.toQString(), this);
    addText->setObjectName(QStringLiteral("726"));
    auto* conditionText = new QLabel(conditionLabel.toQString(), this);
    conditionText->setObjectName(QStringLiteral("725"));
    m_conditions = new QComboBox(this);
    m_conditions->setObjectName(QStringLiteral("724"));

    m_grid = new CEntryGrid(this);
    m_grid->setObjectName(QStringLiteral("1152"));
    m_grid->SetExtendedGridStyle(m_grid->GetExtendedGridStyle() | CEntryGrid::GridStyleLines);
    // The columns come from the set, which lets the same page serve rule kinds with different
    // columns.
    for (int column = 0; column < m_set->GetColumnCount(); ++column)
        m_grid->InsertColumn(column, m_set->GetColumnTitle(column), m_set->GetColumnWidth(column));
    m_grid->StretchColumns();
    UpdateRowHeight();

    // Edit and Delete at the top left, Up and Down at the top right, the grid in between and the
    // Add and condition rows at the bottom.
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    top->addWidget(m_edit);
    top->addWidget(m_delete);
    top->addStretch(1);
    top->addWidget(m_up);
    top->addWidget(m_down);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addWidget(addText);
    auto* add = new QHBoxLayout();
    add->addWidget(m_add);
    add->addStretch(1);
    layout->addLayout(add);
    layout->addWidget(conditionText);
    auto* condition = new QHBoxLayout();
    // The box and the empty space after it have equal stretch factors, so the box takes about half
    // of the row.
    condition->addWidget(m_conditions, 1);
    condition->addStretch(1);
    layout->addLayout(condition);

    connect(m_add, &QPushButton::clicked, this, &ActuatorSetupDialog::OnAdd);
    connect(m_edit, &QPushButton::clicked, this, &ActuatorSetupDialog::OnEdit);
    connect(m_delete, &QPushButton::clicked, this, &ActuatorSetupDialog::OnDelete);
    connect(m_up, &QPushButton::clicked, this, &ActuatorSetupDialog::OnMoveUp);
    connect(m_down, &QPushButton::clicked, this, &ActuatorSetupDialog::OnMoveDown);
    connect(m_grid, &CEntryGrid::CurrentRowChanged, this, [this](int) { UpdateButtons(); });
    // A click makes a row current before it selects it: the buttons follow the selection as well.
    connect(m_grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateButtons(); });
    // Qt sends this for a double click or the Enter key, depending on the platform.
    connect(m_grid, &CEntryGrid::activated, this, [this](const QModelIndex&) { OnEdit(); });
    // The activated signal reports a choice made by the user, not an index set from code.
    connect(m_conditions, &QComboBox::activated, this, &ActuatorSetupDialog::OnConditionSelected);
}

UsedOutputs ActuatorSetupDialog::OtherPagesOutputs() const
{
    UsedOutputs used;
    // Passing this page lets the dialog leave its rules out; EditActuator adds them itself,
    // without the one being edited.
    if (ProcessControlSetupDialog* dialog = GetSetupDialog())
        dialog->CollectUsedOutputs(this, m_portKind, used);
    return used;
}

// Inserts rows for the rules from first to the end and leaves earlier rows alone. Initialise
// passes 0 to fill the empty grid; OnAdd passes the last index, so with four rules after an append
// only row 3 is inserted.
void ActuatorSetupDialog::FillRows(int first)
{
    const UsedOutputs used = OtherPagesOutputs();
    // Redrawing is off during the loop so that the grid does not repaint for each row, and must be
    // turned on again afterwards.
    m_grid->SetRedraw(false);
    for (int i = first; i < m_set->Count(); ++i) {
        const int row = m_grid->InsertRow(i, m_set->Get(i)->GetColumnText(0, used));
        RefreshRow(row, used);
        m_grid->SelectRow(row, false);
    }
    m_grid->SetRedraw(true);
}

void ActuatorSetupDialog::RefreshRow(int row, const UsedOutputs& used)
{
    const Actuator* actuator = m_set->Get(row);
    if (!actuator)
        return;
    for (int column = 0; column < actuator->GetColumnCount(); ++column)
        m_grid->SetCellText(row, column, actuator->GetColumnText(column, used));
}

void ActuatorSetupDialog::FillConditionBox()
{
    // While this flag is set, OnConditionSelected ignores the box, so refilling it can neither
    // alter the set nor mark the page as modified.
    m_filling = true;
    const CString& selected = m_set->GetAlterOutputsCondition();
    if (m_session && m_session->GetConditionSet())
        PopulateConditions(*m_conditions, *m_session->GetConditionSet(), selected);
    else
        m_conditions->clear();
    // The constant-true condition comes first: the outputs update on every frame.
    m_conditions->insertItem(0, QString::fromUtf8(ActionCondition::ConstTrueConditionName));
    // The constant-true entry is added after PopulateConditions has made its selection, so it has
    // to be selected separately.
    if (IsSameActionFunction(selected, ActionCondition::ConstTrueConditionName))
        m_conditions->setCurrentIndex(0);
    m_filling = false;
}

void ActuatorSetupDialog::OnConditionSelected(int index)
{
    if (m_filling || index < 0)
        return;
    // The item text is the condition's name itself, so no mapping from rows to conditions is
    // needed.
    const CString name(m_conditions->itemText(index));
    if (name.IsEmpty())
        return;
    m_set->SetAlterOutputsCondition(name);
    SetModified();
}

int ActuatorSetupDialog::SelectedRow() const
{
    const int row = m_grid ? m_grid->GetSelectedRow() : -1;
    // The result is -1 for a missing grid, no selection or a row without a rule, so callers need
    // to test only the sign.
    return row >= 0 && row < m_set->Count() ? row : -1;
}

void ActuatorSetupDialog::UpdateButtons()
{
    const int row = SelectedRow();
    m_edit->setEnabled(row >= 0);
    m_delete->setEnabled(row >= 0);
    m_up->setEnabled(row > 0);
    // Down needs its own test for a selection: with row -1 and three rules, -1 + 1 < 3 would hold.
    // Of three rules, the first can only go down, the last only up.
    m_down->setEnabled(row >= 0 && row + 1 < m_set->Count());
}

void ActuatorSetupDialog::UpdateRowHeight()
{
    // A resize can arrive before the grid is created, hence the test. The multiplication comes
    // first because these are integers: a font height of 15 gives 180 / 8 = 22, whereas 12 / 8
    // taken first would be 1 and leave 15.
    if (m_grid)
        m_grid->SetRowHeight(m_grid->fontMetrics().height() * RowHeightDialogUnits /
                             DialogUnitsPerFontHeight);
}

void ActuatorSetupDialog::UpdateDpi()
{
    // The row height comes from the font metrics, so it is worked out again when the resolution
    // changes.
    UpdateRowHeight();
}

void ActuatorSetupDialog::resizeEvent(QResizeEvent* event)
{
    ProcessControlSetupPage::resizeEvent(event);
    UpdateRowHeight();
}

void ActuatorSetupDialog::OnPageShown()
{
    // Rules on other pages may have changed while this page was hidden, so the last column is
    // rebuilt with the ports they use now.
    const UsedOutputs used = OtherPagesOutputs();
    const int last = m_set->GetColumnCount() - 1;
    for (int row = 0; row < m_set->Count(); ++row)
        m_grid->SetCellText(row, last, m_set->Get(row)->GetColumnText(last, used));
}

bool ActuatorSetupDialog::Save()
{
    try {
        // A missing section and a failed write both throw, so they share the handler below with
        // any CException from SaveToText. The null test comes first and keeps the section from
        // being dereferenced.
        if (!m_env.section || !m_env.section->SetString(ActuatorSet::ListKey, m_set->SaveToText()))
            throw CCustomException(FormatString("The settings section \"%s\" cannot be written.",
                                                m_set->GetProfileSection().GetString()));
    } catch (const CException& e) {
        // The page is brought up before the message, so the user sees which one failed. The
        // modified flag stays set, and false tells the caller that nothing was saved.
        if (ProcessControlSetupDialog* dialog = GetSetupDialog())
            dialog->ShowPage(this);
        if (m_env.showError)
            m_env.showError(e.GetErrorMessage());
        return false;
    }
    m_modified = false;
    return true;
}

void ActuatorSetupDialog::CollectUsedOutputs(int kind, std::map<CString, int>& used) const
{
    // Port names are counted within one kind only, so a request for the other kind gets nothing
    // from this page.
    if (kind != m_portKind)
        return;
    // Adds to the counts already in the map, since several pages may contribute. Two rules on one
    // port raise its count by 2; a rule without a port adds no entry.
    for (const ActuatorPtr& actuator : m_set->GetActuators())
        if (!actuator->GetOutputPort().IsEmpty())
            ++used[actuator->GetOutputPort()];
}

// Collects what the rule's properties need and runs the editor on them. The set is not touched
// here: the caller stores the result, and null means that it must leave everything as it is,
// whether the user cancelled or the device pool, dialog, properties or editor was unavailable.
ActuatorPtr ActuatorSetupDialog::EditActuator(const ActuatorPtr& actuator, int editedRow)
{
    ProcessControlSetupDialog* dialog = GetSetupDialog();
    // Declared outside the test so that the reference to the pool is held until the editor has
    // returned.
    CRefcountPtr<DAQDevicePool> pool;
    if (!dialog || !dialog->AcquireDAQDevicePool(pool))
        return nullptr;
    UsedOutputs used = OtherPagesOutputs();
    // The edited rule is left out, otherwise its own port would be marked as in use. For a new
    // rule the row is -1, which matches none, so all rules of the page count.
    for (int i = 0; i < m_set->Count(); ++i)
        if (i != editedRow && !m_set->Get(i)->GetOutputPort().IsEmpty())
            ++used[m_set->Get(i)->GetOutputPort()];
    ThermoDoc* document = m_env.document ? m_env.document() : nullptr;
    const ActionConditionSet* conditions = m_session ? m_session->GetConditionSet() : nullptr;
    std::shared_ptr<ActuatorProps> props = actuator->CreateProps(document, conditions, pool.Get(), used);
    if (!props || !m_env.editActuator)
        return nullptr;
    ActionFunctionSurrounding* surrounding = m_session ? &m_session->GetSurrounding() : nullptr;
    return m_env.editActuator(this, actuator, std::move(props), surrounding);
}

void ActuatorSetupDialog::OnAdd()
{
    // The new rule serves as the starting point for the editor. It joins the set only through an
    // accepted result, so cancelling leaves no trace.
    const ActuatorPtr created = m_set->CreateActuator();
    const ActuatorPtr result = EditActuator(created, -1);
    if (!result)
        return;
    m_set->Append(result);
    FillRows(m_set->Count() - 1);
    UpdateButtons();
    SetModified();
}

void ActuatorSetupDialog::OnEdit()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    const ActuatorPtr result = EditActuator(ActuatorPtr(m_set->Get(row)), row);
    if (!result)
        return;
    // The edited rule is a new object in the old position, so the order and the row numbers stay
    // the same.
    m_set->Replace(row, result);
    RefreshRow(row, OtherPagesOutputs());
    SetModified();
}

void ActuatorSetupDialog::OnDelete()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    const Actuator* actuator = m_set->Get(row);
    // The translated text is the format string, so a translation must keep two %s, the type name
    // first and the rule's name second.
    const CString question =
        FormatString(TranslateText("TA001814", "Delete %s '%s'?").GetString(),
                     actuator->GetTypeDisplayName().GetString(), actuator->GetDisplayName().GetString());
    // Without a confirm callback nothing is deleted.
    if (!m_env.confirm || !m_env.confirm(this, question))
        return;
    m_grid->DeleteRow(row);
    m_set->Remove(row);
    SetModified();
    // Deleting the grid row can update the buttons while the set still has the rule. With three
    // rules and the last one deleted, Down could be judged by a count of 3, so the state is worked
    // out again with the final count.
    UpdateButtons();
}

void ActuatorSetupDialog::OnMoveUp()
{
    Move(-1);
}

void ActuatorSetupDialog::OnMoveDown()
{
    Move(1);
}

void ActuatorSetupDialog::Move(int offset)
{
    const int row = SelectedRow();
    const int other = row + offset;
    // The row needs its own test: with nothing selected, moving down gives -1 + 1 = 0, which looks
    // like a valid neighbour.
    if (row < 0 || other < 0 || other >= m_set->Count())
        return;
    // The rules change places in the set, while the two grid rows stay and get new texts.
    m_set->Swap(row, other);
    const UsedOutputs used = OtherPagesOutputs();
    RefreshRow(row, used);
    RefreshRow(other, used);
    // The selection follows the moved rule, so repeated clicks carry the same rule further.
    m_grid->SelectRow(other);
    UpdateButtons();
    SetModified();
}

// ---- The session's conditions ---------------------------------------------------------------------

void ActuatorSetupDialog::OnQueryFunctionUsers(ActionFunctionSurrounding*,
                                               ActionFunctionUsersRequest& request)
{
    // The general condition is reported separately from the rules, so this page can add up to two
    // entries to the request.
    if (IsSameActionFunction(m_set->GetAlterOutputsCondition(), request.name))
        request.users.push_back(TranslateText("TA001813", "Update outputs condition"));
    for (const ActuatorPtr& actuator : m_set->GetActuators()) {
        // A rule gated by the condition uses it as much as a rule driven by it.
        if (actuator->UsesActionFunction(request.name) ||
            IsSameActionFunction(actuator->GetUpdateCondition(), request.name)) {
            request.users.push_back(actuator->GetTypeDisplayName());
            // The entry names the kind of rule and not the single rule, so one match is enough;
            // three rules using the function still give one entry.
            break;
        }
    }
}

void ActuatorSetupDialog::OnFunctionChanged(ActionFunctionSurrounding*, ActionFunction*)
{
    // The box is rebuilt whatever the change was; the function itself is not examined.
    FillConditionBox();
}

void ActuatorSetupDialog::OnFunctionDeleted(ActionFunctionSurrounding*, const CString& name)
{
    // Going back to constant true lets the outputs update on every frame instead of waiting for a
    // deleted condition. This precedes the refill, which selects the entry by the stored name.
    if (IsSameActionFunction(m_set->GetAlterOutputsCondition(), name)) {
        m_set->SetAlterOutputsCondition(ActionCondition::ConstTrueConditionName);
        SetModified();
    }
    FillConditionBox();
    bool removed = false;
    // Runs from the last row to the first because a removal moves the later rows up. If rows 1 and
    // 2 both go, removing 2 first leaves 1 in place; a forward loop would step over the second
    // one.
    for (int row = m_set->Count() - 1; row >= 0; --row) {
        if (m_set->Get(row)->UsesActionFunction(name)) {
            m_grid->DeleteRow(row);
            m_set->Remove(row);
            removed = true;
        }
    }
    // Done once after the loop, when the grid and the set have the same length again.
    if (removed) {
        UpdateButtons();
        SetModified();
    }
}

void ActuatorSetupDialog::OnFunctionRenamed(ActionFunctionSurrounding*,
                                            const std::pair<CString, CString>& names)
{
    const auto& [oldName, newName] = names;
    if (IsSameActionFunction(m_set->GetAlterOutputsCondition(), oldName)) {
        // The new name is stored before the refill, because FillConditionBox looks for the stored
        // name.
        m_set->SetAlterOutputsCondition(newName);
        FillConditionBox();
        SetModified();
    }
    const UsedOutputs used = OtherPagesOutputs();
    for (int row = 0; row < m_set->Count(); ++row) {
        // Unlike an edit, a rename changes the rule in place, so the rows and the selection stay
        // put. A rule may use the name both as its driving function and as its update condition;
        // both are renamed before the row is refreshed once.
        Actuator* actuator = m_set->Get(row);
        bool renamed = false;
        if (actuator->UsesActionFunction(oldName)) {
            actuator->RenameActionFunction(oldName, newName);
            renamed = true;
        }
        // Without this the rule would stay blocked by a name that no longer exists.
        if (IsSameActionFunction(actuator->GetUpdateCondition(), oldName)) {
            actuator->SetUpdateCondition(newName);
            renamed = true;
        }
        if (renamed) {
            RefreshRow(row, used);
            SetModified();
        }
    }
}

void ActuatorSetupDialog::OnFunctionListChanged(ActionFunctionSurrounding*)
{
    // The selection is taken again from the name stored in the set, so it does not depend on the
    // former row.
    FillConditionBox();
}

} // namespace tessaro
