/*
 * Builds the page that lists the session's action routines and turns its buttons into changes to
 * them. Edits go straight into the session's routine set, and Save copies that set into the
 * project section. List row i stands for routine i of the set, so each command that adds,
 * replaces, deletes or swaps a routine makes the same change to both. The constructor reads the
 * stored routines before it fills the list, and the commands that change routines set m_modified,
 * which a successful Save clears.
 */
#include "automation/ActionRoutinesSetupDialog.h"

#include "app/Project.h"
#include "app/SharedHelpers.h"
#include "automation/ActionRoutineController.h"
#include "automation/CalvetroActionRoutineFactory.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "automation/ProcessControlSetupDialog.h"
#include "automation/RoutineSetStorage.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/KeyedDialog.h"
#include "platform/ostrel/CEntryGrid.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionConstIO.h"
#include "platform/zentaro/ActionFunction.h"
#include "platform/zentaro/ActionRoutine.h"
#include "platform/zentaro/ActionRoutineDialog.h"
#include "platform/zentaro/ActionRoutineSet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace tessaro {

namespace {

// Both column widths are starting values, since CreateControls has the list stretch its columns
// once they are inserted.
constexpr int kActionColumnWidth = 200;
constexpr int kTriggerColumnWidth = 80;
constexpr int kRowHeightDialogUnits = 12;
// A vertical dialog unit is an eighth of the font's height.
constexpr int kDialogUnitsPerFontHeight = 8;

// The captions passed in carry a text key before the underscore. The constructor translates them
// once the controls exist, so a button made after that step would keep its key on screen.
QPushButton* NamedButton(const char* text, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(QLatin1String(text), parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

CRefcountPtr<ActionRoutine> RunRoutineDialog(QWidget* parent, const ActionRoutine* existing,
                                             const ActionRoutineFactory& factory,
                                             const ActionConditionSet& conditions, const ActionConstIO& io)
{
    // The two constructors differ only in the routine to start from: with a null `existing` the
    // dialog opens for a new one. Anything but acceptance gives null, which the callers take as
    // "change nothing".
    std::unique_ptr<ActionRoutineDialog> dialog =
        existing ? std::make_unique<ActionRoutineDialog>(parent, *existing, factory, conditions, io)
                 : std::make_unique<ActionRoutineDialog>(parent, factory, conditions, io);
    if (dialog->exec() != QDialog::Accepted)
        return nullptr;
    return dialog->GetRoutine();
}

// The parent argument is not used. Any answer other than Yes counts as a refusal.
bool AskDelete(QWidget*)
{
    return PEMessageBox(TranslateText("TA002210", "Delete the selected action?"),
                        PE_MB_YESNO | PE_MB_ICONQUESTION) == PE_IDYES;
}

} // namespace

ActionRoutinesSetupDialog::Environment ActionRoutinesSetupDialog::ProgramEnvironment()
{
    return {Project::Instance().GetSection(ActionsSectionName), new CalvetroActionRoutineFactory(),
            &RunRoutineDialog, &AskDelete};
}

// The environment is taken by value and its members are moved into the page, so the page holds its
// own section, factory and callbacks. The session is held by a counted pointer and can be null,
// which is why the commands test it.
ActionRoutinesSetupDialog::ActionRoutinesSetupDialog(ProcessControlSetupDialog& dialog,
                                                     ProcessControlMode& mode, Environment environment)
    : ProcessControlSetupPage(&dialog), m_mode(mode), m_section(std::move(environment.section)),
      m_factory(std::move(environment.factory)), m_session(dialog.GetSession()),
      m_editRoutine(std::move(environment.editRoutine)),
      m_confirmDelete(std::move(environment.confirmDelete)), m_ptzLink(mode)
{
    setObjectName(QStringLiteral("ActionRoutinesSetupDialog"));
    // Reading needs the section, the factory and the session together. If one is null the page
    // still opens, showing whatever the session's set already holds.
    if (m_section && m_factory && m_session) {
        try {
            ReadRoutineSet(*m_factory, *m_section, *m_session->GetRoutineSet());
        } catch (const CException& e) {
            // The page shows what was read; nothing is written until the user saves.
            PEMessageBox(e.GetErrorMessage(), PE_MB_OK | PE_MB_ICONERROR);
        }
    }
    // The order matters here: translation works on controls that must already exist, and filling
    // needs the list. Selecting row 0 of an empty list does no harm, because UpdateButtons checks
    // the row against the row count.
    CreateControls();
    KeyedDialog::TranslateControls(this);
    FillList();
    m_list->SelectRow(0);
    UpdateButtons();
    m_modified = false;
}

ActionRoutinesSetupDialog::~ActionRoutinesSetupDialog() = default;

// Creates the controls first, then lays them out, then connects the signals. UpdateRowHeight and
// the connections use m_list, so they must come after it is made.
void ActionRoutinesSetupDialog::CreateControls()
{
    m_edit = NamedButton("D0007_Edit", "609", this);
    m_delete = NamedButton("D0005_Delete", "415", this);
    m_up = NamedButton("TA001769_Up", "686", this);
    m_down = NamedButton("TA001770_Down", "687", this);
    m_add = NamedButton("D0018_Add", "589", this);
    auto* addLabel = new QLabel(QStringLiteral("TA002206_Add an action:"), this);
    addLabel->setObjectName(QStringLiteral("726"));

    m_list = new CEntryGrid(this);
    m_list->setObjectName(QStringLiteral("1152"));
    m_list->SetExtendedGridStyle(m_list->GetExtendedGridStyle() | CEntryGrid::GridStyleLines);
    m_list->InsertColumn(0, TranslateText("TA002208", "Action"), kActionColumnWidth);
    m_list->InsertColumn(1, TranslateText("TA002209", "Trigger"), kTriggerColumnWidth);
    m_list->StretchColumns();
    UpdateRowHeight();

    // Edit and Delete stay at the top left, Up and Down beside the list's right edge, the Add row
    // at the bottom; the list takes the rest.
    auto* grid = new QGridLayout(this);
    auto* top = new QHBoxLayout();
    top->addWidget(m_edit);
    top->addWidget(m_delete);
    top->addStretch(1);
    grid->addLayout(top, 0, 0);
    grid->addWidget(m_list, 1, 0);
    auto* side = new QVBoxLayout();
    side->addWidget(m_up);
    side->addWidget(m_down);
    side->addStretch(1);
    grid->addLayout(side, 1, 1);
    auto* bottom = new QHBoxLayout();
    bottom->addWidget(addLabel);
    bottom->addWidget(m_add);
    bottom->addStretch(1);
    grid->addLayout(bottom, 2, 0, 1, 2);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);

    connect(m_add, &QPushButton::clicked, this, &ActionRoutinesSetupDialog::OnAdd);
    connect(m_edit, &QPushButton::clicked, this, &ActionRoutinesSetupDialog::OnEdit);
    connect(m_delete, &QPushButton::clicked, this, &ActionRoutinesSetupDialog::OnDelete);
    connect(m_up, &QPushButton::clicked, this, &ActionRoutinesSetupDialog::OnMoveUp);
    connect(m_down, &QPushButton::clicked, this, &ActionRoutinesSetupDialog::OnMoveDown);
    connect(m_list, &CEntryGrid::CurrentRowChanged, this, [this](int) { UpdateButtons(); });
    // A click makes a row current before it selects it: the buttons follow the selection as well.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateButtons(); });
    // Activating a row takes the same path as the Edit button. The index is ignored, because
    // OnEdit reads the selected row itself.
    connect(m_list, &CEntryGrid::activated, this, [this](const QModelIndex&) { OnEdit(); });
}

// Rebuilds all rows from the set, with redrawing off so that the list is not painted row by row.
// Without a session the loop does not run and the list ends up empty.
void ActionRoutinesSetupDialog::FillList()
{
    m_list->SetRedraw(false);
    m_list->DeleteAllRows();
    const ActionRoutineSet* set = m_session ? m_session->GetRoutineSet() : nullptr;
    for (int i = 0; set && i < set->Count(); ++i)
        SetRow(m_list->InsertRow(i, CString()), *set->GetRoutine(i));
    m_list->SetRedraw(true);
}

// Rewrites both cells of an existing row, so it serves new, edited and swapped rows alike. It does
// not insert a row.
void ActionRoutinesSetupDialog::SetRow(int row, const ActionRoutine& routine)
{
    m_list->SetCellText(row, 0, routine.GetDescription());
    m_list->SetCellText(row, 1, ConditionTriggerName(routine.TriggerCondition()));
}

// Up needs a row above and Down a row below. With three rows, row 0 gives Down only (0 + 1 < 3),
// row 2 gives Up only (2 + 1 < 3 fails), and a single row gives neither.
void ActionRoutinesSetupDialog::UpdateButtons()
{
    const int row = m_list->GetSelectedRow();
    const bool selected = row >= 0 && row < m_list->GetRowCount();
    m_edit->setEnabled(selected);
    m_delete->setEnabled(selected);
    m_up->setEnabled(selected && row > 0);
    m_down->setEnabled(selected && row + 1 < m_list->GetRowCount());
}

// Converts 12 vertical dialog units to pixels by the list's font. A font height of 16 gives 16 *
// 12 / 8 = 24. Multiplying first keeps precision: a height of 15 gives 180 / 8 = 22, while
// dividing first would give 12.
void ActionRoutinesSetupDialog::UpdateRowHeight()
{
    m_dpi = logicalDpiY();
    m_list->SetRowHeight(m_list->fontMetrics().height() * kRowHeightDialogUnits / kDialogUnitsPerFontHeight);
}

void ActionRoutinesSetupDialog::UpdateDpi()
{
    UpdateRowHeight();
}

void ActionRoutinesSetupDialog::resizeEvent(QResizeEvent* event)
{
    ProcessControlSetupPage::resizeEvent(event);
    UpdateRowHeight();
}

CString ActionRoutinesSetupDialog::GetTitle(bool) const
{
    return TranslateText("TA002207", "Actions");
}

// An empty routine set leaves the controller unstarted.
void ActionRoutinesSetupDialog::Start(ProcessControlSession& session)
{
    if (session.GetRoutineSet() && session.GetRoutineSet()->Count() > 0)
        m_mode.GetActionRoutineController().Start(false, session);
}

// The null tests must come before the write, which dereferences both pointers. On failure the
// function returns before m_modified is cleared, so the edits still count as unsaved.
bool ActionRoutinesSetupDialog::Save()
{
    if (!m_section || !m_session || !WriteRoutineSet(*m_session->GetRoutineSet(), *m_section))
        return false;
    m_modified = false;
    return true;
}

// The local reference ends on return. It is the page's link that keeps a share of the device while
// the routine dialog uses it. When no device can be had, io.panTilt keeps its default.
ActionConstIO ActionRoutinesSetupDialog::DeviceIO()
{
    ActionConstIO io;
    CRefcountPtr<PTZDevice> panTilt;
    if (m_ptzLink.AcquireOnce(panTilt))
        io.panTilt = panTilt.Get();
    return io;
}

void ActionRoutinesSetupDialog::OnAdd()
{
    if (!m_session || !m_factory || !m_editRoutine)
        return;
    const ActionConstIO io = DeviceIO();
    const CRefcountPtr<ActionRoutine> routine =
        m_editRoutine(this, nullptr, *m_factory, *m_session->GetConditionSet(), io);
    if (!routine)
        return;
    ActionRoutineSet& set = *m_session->GetRoutineSet();
    // The row goes in at Count() - 1 because the set has already grown: adding to two routines
    // makes three, and the new one is row 2. The buttons are updated because a row that was last
    // now has one below it, so Down may become available.
    if (set.Add(routine)) {
        SetRow(m_list->InsertRow(set.Count() - 1, CString()), *routine);
        UpdateButtons();
    }
    m_modified = true;
}

void ActionRoutinesSetupDialog::OnEdit()
{
    const int row = m_list->GetSelectedRow();
    ActionRoutineSet* set = m_session ? m_session->GetRoutineSet() : nullptr;
    const ActionRoutine* existing = set ? set->GetRoutine(row) : nullptr;
    // List activation can arrive here whatever the state of the Edit button, so the row is checked
    // again. With no selection the set is relied on to give null for the row.
    if (!existing || !m_factory || !m_editRoutine)
        return;
    const ActionConstIO io = DeviceIO();
    CRefcountPtr<ActionRoutine> edited;
    // An exception from the routine dialog is shown to the user and leaves the set, the row and
    // m_modified as they were.
    try {
        edited = m_editRoutine(this, existing, *m_factory, *m_session->GetConditionSet(), io);
    } catch (const CException& e) {
        PEMessageBox(e.GetErrorMessage(), PE_MB_OK | PE_MB_ICONERROR);
        return;
    }
    // The accepted routine takes the old one's place at the same index, so the order is kept. A
    // cancelled dialog or a refused replacement leaves the page unchanged.
    if (!edited || !set->Replace(row, edited))
        return;
    SetRow(row, *edited);
    m_modified = true;
}

void ActionRoutinesSetupDialog::OnDelete()
{
    const int row = m_list->GetSelectedRow();
    ActionRoutineSet* set = m_session ? m_session->GetRoutineSet() : nullptr;
    // The question comes last in the chain, so the user is asked only when there is a routine to
    // delete.
    if (!set || !set->GetRoutine(row) || !m_confirmDelete || !m_confirmDelete(this))
        return;
    // The row and the routine must go together. If only one were removed, the later rows would
    // stand for the wrong routines.
    m_list->DeleteRow(row);
    set->Remove(row);
    UpdateButtons();
    m_modified = true;
}

void ActionRoutinesSetupDialog::OnMoveUp()
{
    Move(-1);
}

void ActionRoutinesSetupDialog::OnMoveDown()
{
    Move(1);
}

// Swaps the selected routine with its neighbour: offset -1 on row 2 gives other = 1. On row 0 it
// gives other = -1, and the null test on GetRoutine(other) serves as the range check at both ends.
void ActionRoutinesSetupDialog::Move(int offset)
{
    const int row = m_list->GetSelectedRow();
    const int other = row + offset;
    ActionRoutineSet* set = m_session ? m_session->GetRoutineSet() : nullptr;
    if (!set || !set->GetRoutine(row) || !set->GetRoutine(other))
        return;
    set->Swap(row, other);
    // No row is moved. The two rows are rewritten from the swapped routines, and the selection
    // then follows the routine, so repeated presses carry the same one along.
    SetRow(row, *set->GetRoutine(row));
    SetRow(other, *set->GetRoutine(other));
    m_list->SelectRow(other);
    UpdateButtons();
    m_modified = true;
}

} // namespace tessaro
