/*
 * Turns the events of one unattended trend recorder into a pane's text, colours, file path and
 * visibility. The pane registers itself as a sink in Create, and the recorder's callbacks then
 * drive it. State changes go through SetState, which redraws text and colours together, while the
 * path arrives through its own event.
 */
#include "automation/UnattendedTrendRecorderStatusDialog.h"

#include "acquisition/RecorderState.h"
#include "app/SharedHelpers.h"
#include "automation/UnattendedTrendRecorder.h"


namespace tessaro {

UnattendedTrendRecorderStatusDialog::UnattendedTrendRecorderStatusDialog(QWidget* parent)
    : RecorderStatusPane(parent)
{
    setObjectName(QStringLiteral("UnattendedTrendRecorderStatusDialog"));
    SetState(StateWaiting);
}

UnattendedTrendRecorderStatusDialog::~UnattendedTrendRecorderStatusDialog()
{
    // Unregistering here keeps the recorder from calling a destroyed pane, so the recorder must
    // still exist at this point.
    if (m_recorder)
        m_recorder->GetEventSource().RemoveSink(*this);
}

void UnattendedTrendRecorderStatusDialog::Create(UnattendedTrendRecorder& recorder)
{
    // A repeated call moves the registration, so the pane follows one recorder at a time and is
    // not added twice to the same one.
    if (m_recorder)
        m_recorder->GetEventSource().RemoveSink(*this);
    m_recorder = &recorder;
    m_recorder->GetEventSource().AddSink(*this);
}

CString UnattendedTrendRecorderStatusDialog::GetTrendRecorderStateText(int state)
{
    switch (state) {
    case StateRecording:
        return TranslateText("TA001901", "Recording");
    case StateError:
        return TranslateText("L0119", "Error");
    default:
        return TranslateText("TA001900", "Waiting");
    }
}

void UnattendedTrendRecorderStatusDialog::GetTrendRecorderStateColours(int state, QColor& text,
                                                                       QColor& background)
{
    // The image recorder's colours for the same states: both status panes look alike.
    const int recorderState = state == StateRecording ? RecorderStateRecording
                              : state == StateError   ? RecorderStateError
                                                      : RecorderStateStopped;
    GetRecorderStateColours(recorderState, text, background);
}

void UnattendedTrendRecorderStatusDialog::SetState(int state)
{
    m_state = state;
    QColor text, background;
    GetTrendRecorderStateColours(state, text, background);
    ShowState(GetTrendRecorderStateText(state), text, background);
    // The path stays on Error, so the file that failed can still be read. Recording keeps it too,
    // so a path reported just before the start event is not lost.
    if (state != StateRecording && state != StateError)
        ShowPath(CString());
}

void UnattendedTrendRecorderStatusDialog::OnTrendRecorderAttached(UnattendedTrendRecorder*)
{
    SetState(StateWaiting);
    ShowPane(true);
}

void UnattendedTrendRecorderStatusDialog::OnTrendRecorderDetached(UnattendedTrendRecorder*)
{
    SetState(StateWaiting);
    ShowPane(false);
}

void UnattendedTrendRecorderStatusDialog::OnTrendRecordingStarted(UnattendedTrendRecorder*)
{
    SetState(StateRecording);
}

void UnattendedTrendRecorderStatusDialog::OnTrendRecordingStopped(UnattendedTrendRecorder*, bool failed)
{
    // An error stays visible until the next start, attach or detach event replaces it.
    SetState(failed ? StateError : StateWaiting);
}

void UnattendedTrendRecorderStatusDialog::OnWritingLocation(UnattendedTrendRecorder*, const CString& path)
{
    ShowPath(path);
}

} // namespace tessaro
