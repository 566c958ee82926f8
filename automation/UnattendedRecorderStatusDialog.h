#pragma once
// UnattendedRecorderStatusDialog: the image recorder's status pane of the automation panel (its
// pane 6). It follows the mode's unattended image recorder: the recorder state line (RecorderState:
// "Stopped", "Waiting", "Recording", "Recording P.S.", "Error" in their colours), the recording rate
// in the unit of the live supply's acquisition rate, and the file being written. The pane is shown
// while the recorder runs.
// User-interface thread only.
#include "automation/RecorderStatusPane.h"
#include "automation/UnattendedImageRecorderEventSink.h"

class QLabel;

namespace tessaro {

class UnattendedImageRecorder;

class UnattendedRecorderStatusDialog : public RecorderStatusPane, public UnattendedImageRecorderEventSink
{
public:
    explicit UnattendedRecorderStatusDialog(QWidget* parent = nullptr);
    ~UnattendedRecorderStatusDialog() override;

    // Listens to the recorder (it must outlive the pane).
    void Create(UnattendedImageRecorder& recorder);
    void SetState(int state);
    int GetState() const { return m_state; }
    QString GetRateText() const;

    void OnUnattendedRecorderStarted(ImageRecorder* recorder) override;
    void OnUnattendedRecorderStopped(ImageRecorder* recorder) override;
    void OnRecorderAttached(ImageRecorder* recorder) override;
    void OnRecorderDetached(ImageRecorder* recorder) override;
    void OnRecordingStarted(ImageRecorder* recorder) override;
    void OnRecordingStopped(ImageRecorder* recorder, bool framesAfter) override;
    void OnRecordingFinished(ImageRecorder* recorder) override;
    void OnWritingLocation(ImageRecorder* recorder, const CString& path) override;
    void OnRecordingFrameRate(ImageRecorder* recorder, double framesPerSecond) override;
    void OnRecorderError(ImageRecorder* recorder, const CString& text) override;

private:
    void ShowRate(const CString& rate);

    UnattendedImageRecorder* m_recorder = nullptr; // not owned
    QLabel* m_rate = nullptr;                      // "666"
    int m_state = 0;
};

} // namespace tessaro
