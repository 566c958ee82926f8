#pragma once
// AdvRecordingLocationDialog: the "Storage location" dialog for a folder and a file-name pattern.
// The name is either a base name made unique by a counter, the date, the date and hour, or the
// date and time (optionally with the frame tag), or a custom pattern with tags picked from a list.
// The sample field shows a name the pattern gives. OK keeps the location made of the controls.
// User-interface thread only.
#include "acquisition/RecordingLocation.h"
#include "platform/framework/KeyedDialog.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace tessaro {

class AdvRecordingLocationDialog : public KeyedDialog
{
    Q_OBJECT
public:
    // Edits a copy of the location.
    explicit AdvRecordingLocationDialog(const RecordingLocation& location, QWidget* parent = nullptr);
    ~AdvRecordingLocationDialog() override;

    // The edited location (after OK: the one made of the controls).
    const RecordingLocationPtr& GetLocation() const { return m_location; }

    // The location made of the controls becomes the dialog's location.
    void LocationFromControls();
    // The name field shows the raw pattern for custom tags, else the pattern without tags.
    void ShowNameForStyle();

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void OnNameChanged();
    void OnStyleClicked(int style);
    void OnOptionChanged();
    void OnTagChosen(int item);
    void OnBrowse();
    void UpdateControls();
    void UpdateSample();
    int GetStyle() const;

    RecordingLocationPtr m_location;
    bool m_updating = true;           // quiet change handlers while the dialog fills its own controls
    QLineEdit* m_folder = nullptr;    // "376", owned through the widget tree
    QPushButton* m_browse = nullptr;  // "458"
    QLineEdit* m_name = nullptr;      // "378"
    QLineEdit* m_sample = nullptr;    // "468"
    QButtonGroup* m_styles = nullptr; // radio buttons "730" .. "734", ids are the styles
    QCheckBox* m_frameTag = nullptr;  // "735"
    QLabel* m_digitsLabel = nullptr;  // "855"
    QSpinBox* m_digits = nullptr;     // "729" (with its spin buttons, "700")
    QComboBox* m_tags = nullptr;      // "788"
};

} // namespace tessaro
