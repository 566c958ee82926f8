#pragma once
// ThermoProbeTrendRecordingDialog: asks, before a live trend starts recording, where the trend
// files go (the recording location controls of RecordingLocationDialog), which file type is
// written and the aggregate time of the recording. It edits a copy of the recorder's parameters;
// the append flag passes through unchanged. Parameters without a location start from the default
// location named "trend". User-interface thread only.
#include "acquisition/RecordingLocationDialog.h"
#include "acquisition/ThermoProbeTrendRecorderParameters.h"

class QComboBox;

namespace tessaro {

class CDoubleSpinButtonCtrl;

class ThermoProbeTrendRecordingDialog : public RecordingLocationDialog
{
    Q_OBJECT
public:
    ThermoProbeTrendRecordingDialog(const ThermoProbeTrendRecorderParameters& parameters,
                                    QWidget* parent = nullptr);
    ~ThermoProbeTrendRecordingDialog() override;

    // After OK: the chosen file format, location and aggregate time (append unchanged).
    const ThermoProbeTrendRecorderParameters& GetParameters() const { return m_parameters; }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    static RecordingLocation InitialLocation(const ThermoProbeTrendRecorderParameters& parameters);

    ThermoProbeTrendRecorderParameters m_parameters;
    QComboBox* m_fileType = nullptr;              // "788", owned through the widget tree
    CDoubleSpinButtonCtrl* m_aggregate = nullptr; // "792", edit and spin in one
};

} // namespace tessaro
