#pragma once
// ActionConditionsEditor: the list in which the user builds a project's named conditions (one
// condition set of a process-control session): a three-column list (name, description, filter)
// with buttons to add a condition of a chosen type, edit it in the engine's own dialog of its type,
// delete it, give it a filter (a DecoratedActionCondition with on and off delays) and move it up or
// down. It keeps the session's surrounding informed of added, removed and reordered conditions and
// of renames, so that the other pages and the conditions reading a name follow.
//
// Add buttons: with at most five condition types each type has a button; with more, the first four
// have buttons and "Others >" opens a menu of the others (commands 829 .. 838, so at most ten more
// types can be chosen there).
//
// Every change sets the modified flag (cleared by the owner after saving). A non-editable editor
// refuses every change and disables its list and buttons.
//
// The questions and the engine's dialogs go through the Environment, so that tests answer them
// without a modal loop. User-interface thread only.
#include "automation/CalvetroActionSurrounding.h"
#include "automation/PTZDeviceLink.h"
#include "automation/ProcessControlModeHolders.h"
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"
#include "platform/framework/CommandTarget.h"
#include "platform/zentaro/ActionConditionFactory.h"
#include "platform/zentaro/ActionConditionSet.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QMenu;
class QPushButton;

namespace tessaro {

class CEntryGrid;
class DecoratedActionCondition;
class ProbedThermoImage;
class ProcessControlMode;
class ThermoProbeNameConverter;
struct ActionIO;

// The name of a condition type the user reads ("temperature" is "Measurement"); a type without
// one shows as its id.
CString GetConditionTypeDisplayName(const CString& typeId);

class ActionConditionsEditor final : public QWidget
{
public:
    // The add buttons 718 .. 722; the last is "Others >" when there are more types than buttons.
    static constexpr int AddButtonCount = 5;
    // The menu command of the type at index i is FirstTypeCommand + i; the menu's commands are
    // FirstMenuCommand .. LastMenuCommand.
    static constexpr CommandId FirstTypeCommand = 825;
    static constexpr CommandId FirstMenuCommand = 829;
    static constexpr CommandId LastMenuCommand = 838;
    // The list's columns.
    enum Column : int
    {
        ColumnName = 0,
        ColumnDescription = 1,
        ColumnFilter = 2,
    };

    // What the editor asks of the user and of the program.
    struct Environment
    {
        // Shows a message box (PEMessageBox type flags); answers the PEMessageBox answer.
        std::function<int(const CString& text, unsigned type)> messageBox;
        // The engine's edit dialog of the condition (ActionFunction::EditUI); true when accepted.
        std::function<bool(ActionCondition& condition, QWidget* parent, ProbedThermoImage* image,
                           const ActionIO& io, bool edit)>
            editCondition;
        // The delays dialog of a delayed condition (EditDecoratedUI); true when accepted.
        std::function<bool(DecoratedActionCondition& condition, QWidget* parent)> editDecoration;
        // A probed image of the current document's current image; null without a document.
        std::function<CRefcountPtr<ProbedThermoImage>()> probedImage;
    };
    // The program's: PEMessageBox, the engine's dialogs and the current thermal document.
    static Environment ProgramEnvironment();

    // Edits `set` (not null) within `surrounding` (the session's), creating conditions through
    // `factory` (must outlive the editor); `mode` lends the DAQ pool and the pan-tilt device the
    // conditions' dialogs need.
    ActionConditionsEditor(ProcessControlMode& mode, const ActionConditionFactory& factory,
                           CalvetroActionSurrounding& surrounding, CRefcountPtr<ActionConditionSet> set,
                           bool editable, Environment environment = ProgramEnvironment(),
                           QWidget* parent = nullptr);
    ~ActionConditionsEditor() override;

    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    bool IsEditable() const { return m_editable; }

    // Creates a condition of the type, lets the user edit it and appends it; nothing when the
    // factory makes none, the user cancels or its name is taken (the refusal is shown).
    void AddCondition(const CString& typeId);
    // The engine's dialog of the condition, with the devices its traits need and a probed image of
    // the current document; true (and modified) when the user accepted.
    bool EditCondition(ActionCondition& condition);
    // The buttons' commands on the selected row.
    void OnEdit();
    void OnDelete();
    void OnSetFilter();
    void OnUp();
    void OnDown();
    // A command of the "Others >" menu (FirstMenuCommand .. LastMenuCommand).
    void OnAddCommand(CommandId id);

    CEntryGrid& GetList() const { return *m_list; }
    // The "Others >" menu; null when every type has a button.
    QMenu* GetOthersMenu() const { return m_othersMenu.get(); }

private:
    void CreateControls();
    void InitAddButtons();
    void InsertRow(int index, const ActionCondition& condition);
    void RefreshRow(int row);
    void RefreshDescriptions();
    void UpdateButtons();
    // The selected row when it shows a condition, else -1.
    int GetSelectedIndex() const;
    void OnAddButton(int button);
    void OnActivated(int row, int column);
    void Move(int from, int to);
    void ShowError(const CString& text) const;

    const ActionConditionFactory& m_factory;
    std::vector<CString> m_typeIds;
    CRefcountPtr<CalvetroActionSurrounding> m_surrounding;
    CRefcountPtr<ActionConditionSet> m_set;
    DAQDevicePoolUIHolder m_daqPool;
    PTZDeviceLink m_panTilt;
    Environment m_env;
    std::unique_ptr<ThermoProbeNameConverter> m_converter;
    bool m_editable;
    bool m_modified = false;

    // Owned through the widget tree; object names are the control numbers.
    QPushButton* m_edit = nullptr;                  // 609
    QPushButton* m_delete = nullptr;                // 415
    QPushButton* m_setFilter = nullptr;             // 689
    QPushButton* m_up = nullptr;                    // 686
    QPushButton* m_down = nullptr;                  // 687
    CEntryGrid* m_list = nullptr;                   // 1152
    QLabel* m_addLabel = nullptr;                   // 726
    QPushButton* m_addButtons[AddButtonCount] = {}; // 718 .. 722
    std::unique_ptr<QMenu> m_othersMenu;
};

} // namespace tessaro
