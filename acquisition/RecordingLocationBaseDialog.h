#pragma once
// RecordingLocationBaseDialog: the base of dialogs that show a recording location (its folder and
// a sample name, read-only) with two ways to change it: "Change ..." (ChooseRecordingLocation: the
// plain save dialog for a plain name, else the advanced dialog) and "::" (always the advanced
// dialog). Derived dialogs place the controls (GetLocationControls) in their own layout and may
// follow location changes through OnLocationChanged. User-interface thread only.
#include "acquisition/RecordingLocation.h"
#include "platform/framework/KeyedDialog.h"

class QLineEdit;
class QPushButton;
class QWidget;

namespace tessaro {

// Lets the user choose a new location for `location`: a plain name (counter style without digits
// or frame tag) in a save dialog, else, or always when `advanced` is set, in the advanced dialog.
// True with `newLocation` set on OK.
bool ChooseRecordingLocation(QWidget* parent, const RecordingLocation& location,
                             RecordingLocationPtr& newLocation, bool advanced = false);

class RecordingLocationBaseDialog : public KeyedDialog
{
    Q_OBJECT
public:
    // Edits a copy of the location.
    explicit RecordingLocationBaseDialog(const RecordingLocation& location, QWidget* parent = nullptr);
    ~RecordingLocationBaseDialog() override;

    // Enables or disables the folder, the sample and both change buttons.
    void EnableLocationControls(bool enable);
    // Takes a location (a copy is kept), tells OnLocationChanged and shows it.
    void SetLocation(const RecordingLocation& location);
    const RecordingLocationPtr& GetLocation() const { return m_location; }

protected:
    void OnInitDialog() override;
    // Called after SetLocation took a location; empty here.
    virtual void OnLocationChanged() {}
    // The folder, sample and buttons in one widget, for the derived dialog's layout.
    QWidget* GetLocationControls() const { return m_controls; }
    RecordingLocation& EditLocation() { return *m_location; }

private:
    void ShowLocation();
    // "Change ..." (advanced false) and "::" (true).
    void OnChoose(bool advanced);

    RecordingLocationPtr m_location;
    QWidget* m_controls = nullptr;     // owned through the widget tree
    QLineEdit* m_folder = nullptr;     // "417"
    QLineEdit* m_sample = nullptr;     // "418"
    QPushButton* m_change = nullptr;   // "469"
    QPushButton* m_advanced = nullptr; // "470"
};

} // namespace tessaro
