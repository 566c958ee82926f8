#pragma once
// RecordingLocationDialog: a recording location dialog ("Save Sequence") that also chooses between
// one sequence file and one file per frame ("Store frames separately"). The variant for trend
// recordings ("Trend Recording") has no such choice. User-interface thread only.
#include "acquisition/RecordingLocationBaseDialog.h"

class QCheckBox;

namespace tessaro {

class RecordingLocationDialog : public RecordingLocationBaseDialog
{
    Q_OBJECT
public:
    // The sequence variant.
    explicit RecordingLocationDialog(const RecordingLocation& location, QWidget* parent = nullptr);
    // The trend variant (the number is not used).
    RecordingLocationDialog(const RecordingLocation& location, int templateNumber, QWidget* parent = nullptr);
    ~RecordingLocationDialog() override;

protected:
    void OnInitDialog() override;

private:
    RecordingLocationDialog(const RecordingLocation& location, bool sequence, QWidget* parent);
    void OnSeparatelyClicked(bool checked);

    QCheckBox* m_separately = nullptr; // "459", owned through the widget tree
};

} // namespace tessaro
