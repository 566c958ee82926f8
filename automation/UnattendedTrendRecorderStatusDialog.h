#pragma once
// UnattendedTrendRecorderStatusDialog: the trend recorder's status pane of the automation panel
// (its pane 7). It follows the mode's unattended trend recorder: "Waiting" (the system's button
// colours) while attached to a live document and between recordings, "Recording" (white on
// RGB(89, 89, 171)) while it records, "Error" (white on RGB(193, 64, 64)) after a recording ended
// because writing failed; and the trend file being written. The pane is shown while the recorder
// is attached to a live document. User-interface thread only.
#include "automation/RecorderStatusPane.h"
#include "automation/UnattendedTrendRecorderEventSink.h"

namespace tessaro {

class UnattendedTrendRecorderStatusDialog : public RecorderStatusPane, public UnattendedTrendRecorderEventSink
{
public:
    enum State : int
    {
        StateWaiting = 0,
        StateRecording = 1,
        StateError = 2,
    };

    explicit UnattendedTrendRecorderStatusDialog(QWidget* parent = nullptr);
    ~UnattendedTrendRecorderStatusDialog() override;

    // Listens to the recorder (it must outlive the pane).
    void Create(UnattendedTrendRecorder& recorder);
    void SetState(int state);
    int GetState() const { return m_state; }

    // "Waiting", "Recording" or "Error" (any other value reads as Waiting), and their colours.
    static CString GetTrendRecorderStateText(int state);
    static void GetTrendRecorderStateColours(int state, QColor& text, QColor& background);

    void OnTrendRecorderAttached(UnattendedTrendRecorder* recorder) override;
    void OnTrendRecorderDetached(UnattendedTrendRecorder* recorder) override;
    void OnTrendRecordingStarted(UnattendedTrendRecorder* recorder) override;
    void OnTrendRecordingStopped(UnattendedTrendRecorder* recorder, bool failed) override;
    void OnWritingLocation(UnattendedTrendRecorder* recorder, const CString& path) override;

private:
    UnattendedTrendRecorder* m_recorder = nullptr; // not owned
    int m_state = StateWaiting;
};

} // namespace tessaro
