#pragma once
// ShutterAutomationSetupPage: one imager's pane of the "Shutter Control" page
// (ShutterAutomationSetupDialog): a check box and a list for the condition that keeps the
// imager's automatic NUC off while it is met (the first item stands for the constant-true
// condition), and a check box and a list for the condition whose trigger runs a NUC (items in
// trigger form, "Condition <name>"). Each list is enabled only while its box is checked; an
// option whose condition can no longer be chosen is switched off when the lists are filled. An
// imager without shutter control shows only "Shutter control is not supported for this camera."
// and contributes no entry.
//
// Controls by object name: "782" the not-supported text, "781" and "778" the prevent box and
// list, "780" and "779" the NUC box and list. The pane is modified by a click on a box or a new
// selection in a list; filling the lists does not modify it. User-interface thread only.
#include "devices/CameraShutterConditions.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;

namespace tessaro {

class ActionConditionSet;

class ShutterAutomationSetupPage final : public QWidget
{
public:
    // `conditions` (may be null: no conditions to offer) is the setup session's set and outlives the pane.
    ShutterAutomationSetupPage(const ShutterImagerKey& key, bool supported,
                               const CameraShutterConditions& entry, const ActionConditionSet* conditions,
                               QWidget* parent = nullptr);

    const ShutterImagerKey& GetKey() const { return m_key; }
    bool IsSupported() const { return m_supported; }
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    // The entry as the controls show it; false for an imager without shutter control.
    bool GetConditions(CameraShutterConditions& entry) const;
    // Fills both lists from the condition set and the entry and shows the switches.
    void RefreshLists();
    // Reads the controls into the entry, then RefreshLists (nothing for an unsupported imager).
    void RefreshFromControls();
    // The conditions that are the same function as `oldName` become `newName`; then RefreshLists.
    void RenameCondition(const CString& oldName, const CString& newName);

    QCheckBox* GetPreventBox() const { return m_preventBox; }
    QComboBox* GetPreventList() const { return m_preventList; }
    QCheckBox* GetNUCBox() const { return m_nucBox; }
    QComboBox* GetNUCList() const { return m_nucList; }
    QLabel* GetNotSupportedText() const { return m_notSupported; }

private:
    void UpdateListsEnabled();

    ShutterImagerKey m_key;
    bool m_supported;
    CameraShutterConditions m_entry;
    const ActionConditionSet* m_conditions;
    bool m_modified = false;
    bool m_filling = false;
    QLabel* m_notSupported = nullptr;
    QCheckBox* m_preventBox = nullptr;
    QComboBox* m_preventList = nullptr;
    QCheckBox* m_nucBox = nullptr;
    QComboBox* m_nucList = nullptr;
};

// Fills the list with the conditions of the set (constant ones aside) in set order, in trigger
// form for a trigger list; a prevent list begins with the constant-true condition. Selects the
// item of `selected`; answers whether an item is selected.
bool FillShutterConditionList(QComboBox& list, const ActionConditionSet* conditions, const CString& selected,
                              bool triggerList);
// The condition the list's selection stands for; empty without a selection.
CString GetSelectedShutterCondition(const QComboBox& list, bool triggerList);

} // namespace tessaro
