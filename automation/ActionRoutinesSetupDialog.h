#pragma once
// ActionRoutinesSetupDialog: the "Actions" page of the automation setup dialog. It edits the
// action routines of the setup dialog's session, one row per routine (its description and the
// condition that triggers it), in the order they are stored and run. Add and Edit open the
// engine's routine dialog; Delete asks first; Up and Down move the selected routine. The routines
// are read from the project section "Actions" when the page is made (an unreadable record shows
// an error box and the page keeps what was read) and written there by Save.
//
// The routine dialog and the delete question come from the page's environment, so tests answer
// them. The page keeps a share of the mode's pan-tilt device from the first Add or Edit on (the
// routine dialog lists its presets) and gives it back with the page.
//
// User-interface thread only.
#include "automation/CalvetroActionRoutineFactory.h"
#include "automation/PTZDeviceLink.h"
#include "automation/ProcessControlSetupPage.h"
#include "platform/dravune/RefCount.h"
#include "platform/dravune/SettingsProfile.h"

#include <functional>

class QPushButton;

namespace tessaro {

class ActionConditionSet;
class ActionRoutine;
class ActionRoutineFactory;
class CEntryGrid;
class ProcessControlMode;
struct ActionConstIO;

class ActionRoutinesSetupDialog final : public ProcessControlSetupPage
{
public:
    // Opens the routine dialog for a new routine (`existing` null) or over an existing one; the
    // accepted routine, or null when the user cancelled.
    using EditRoutine = std::function<CRefcountPtr<ActionRoutine>(
        QWidget* parent, const ActionRoutine* existing, const ActionRoutineFactory& factory,
        const ActionConditionSet& conditions, const ActionConstIO& io)>;
    // Asks whether the selected routine may be deleted; true on Yes.
    using ConfirmDelete = std::function<bool(QWidget* parent)>;

    struct Environment
    {
        CRefcountPtr<SettingsProfile> section; // the project section "Actions"
        CRefcountPtr<CalvetroActionRoutineFactory> factory;
        EditRoutine editRoutine;
        ConfirmDelete confirmDelete;
    };
    // The program's: the current project's section, the program's routine types, the engine's
    // routine dialog and a Yes/No question box.
    static Environment ProgramEnvironment();

    // Edits the routine set of the dialog's session; `mode` lends the pan-tilt device and runs
    // the routines when automation starts from the dialog.
    ActionRoutinesSetupDialog(ProcessControlSetupDialog& dialog, ProcessControlMode& mode,
                              Environment environment = ProgramEnvironment());
    ~ActionRoutinesSetupDialog() override;

    CString GetTitle(bool forList) const override;
    // Starts the routine controller (not waiting for devices) when there are routines.
    void Start(ProcessControlSession& session) override;
    bool IsModified() const override { return m_modified; }
    // Writes the routines into the section; the page stays modified when that failed.
    bool Save() override;
    void UpdateDpi() override;

    CEntryGrid* GetList() const { return m_list; }

    // The page's commands (its buttons and the list's activation).
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnMoveUp();
    void OnMoveDown();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateControls();
    void FillList();
    void SetRow(int row, const ActionRoutine& routine);
    void UpdateButtons();
    void UpdateRowHeight();
    void Move(int offset);
    ActionConstIO DeviceIO();

    ProcessControlMode& m_mode;
    CRefcountPtr<SettingsProfile> m_section;
    CRefcountPtr<CalvetroActionRoutineFactory> m_factory;
    CRefcountPtr<ProcessControlSession> m_session;
    EditRoutine m_editRoutine;
    ConfirmDelete m_confirmDelete;
    PTZDeviceLink m_ptzLink;
    bool m_modified = false;
    int m_dpi = 0; // of the last row-height computation
    CEntryGrid* m_list = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QPushButton* m_add = nullptr;
};

} // namespace tessaro
