#pragma once
// SnapshotActionDialog: the options page of the snapshot action in the routine dialog. "Show on
// screen" and "Save to disk" set option bits 2 and 4 (inverted); the location controls, the file
// type and the JPEG-preview box follow "Save to disk", and the preview box is off for JPEG files.
// Every change is written into the routine at once; a changed location becomes the routine's.
// User-interface thread only.
#include "acquisition/RecordingLocationBaseDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace tessaro {

class ActionRoutineSnapshot;

class SnapshotActionDialog final : public RecordingLocationBaseDialog
{
    Q_OBJECT
public:
    SnapshotActionDialog(ActionRoutineSnapshot& routine, QWidget* parent);
    ~SnapshotActionDialog() override;

protected:
    void OnInitDialog() override;
    void OnLocationChanged() override;

private:
    // Writes the controls into the routine's options, then updates the enabling.
    void WriteOptions();
    void UpdateEnabling();

    ActionRoutineSnapshot& m_routine;
    bool m_ready = false;           // set once the controls show the routine
    QCheckBox* m_show = nullptr;    // "803"
    QCheckBox* m_save = nullptr;    // "802"
    QLabel* m_typeLabel = nullptr;  // "835"
    QComboBox* m_type = nullptr;    // "788"
    QCheckBox* m_preview = nullptr; // "800"
};

} // namespace tessaro
