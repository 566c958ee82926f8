/*
 * Shows the state, recording rate and current file of the unattended image recorder in a status
 * pane. Create subscribes the pane to a recorder's events, which from then on drive the display:
 * most go through SetState, while the path and the rate arrive in events of their own. The last
 * state is kept in m_state because the handling of a stopped recording depends on it.
 */
#include "automation/UnattendedRecorderStatusDialog.h"

#include "acquisition/ImageRecorder.h"
#include "acquisition/RealtimeSupply.h"
#include "acquisition/RecorderState.h"
#include "app/SharedHelpers.h"
#include "automation/UnattendedImageRecorder.h"
#include "platform/zentaro/FrameRateUnit.h"

#include <QLabel>

namespace tessaro {

UnattendedRecorderStatusDialog::UnattendedRecorderStatusDialog(QWidget* parent) : RecorderStatusPane(parent)
{
    setObjectName(QStringLiteral("UnattendedRecorderStatusDialog"));
    m_rate = new QLabel(this);
    m_rate->setObjectName(QStringLiteral("666"));
    m_rate->setAlignment(Qt::AlignCenter);
    InsertLine(m_rate);
    // The label must exist by now, since SetState writes the rate placeholder into it.
    SetState(RecorderStateStopped);
}

UnattendedRecorderStatusDialog::~UnattendedRecorderStatusDialog()
{
    if (m_recorder)
        m_recorder->GetEventSource().RemoveSink(*this);
}

void UnattendedRecorderStatusDialog::Create(UnattendedImageRecorder& recorder)
{
    // Leaving the previous recorder first means a second call switches recorders, and a repeated
    // call with the same one does not add the pane twice.
    if (m_recorder)
        m_recorder->GetEventSource().RemoveSink(*this);
    m_recorder = &recorder;
    m_recorder->GetEventSource().AddSink(*this);
}

QString UnattendedRecorderStatusDialog::GetRateText() const
{
    return m_rate->text();
}

void UnattendedRecorderStatusDialog::ShowRate(const CString& rate)
{
    m_rate->setText((TranslateText("TA001880", "Recording frame rate") + ": " + rate).toQString());
}

void UnattendedRecorderStatusDialog::SetState(int state)
{
    m_state = state;
    QColor text, background;
    GetRecorderStateColours(state, text, background);
    ShowState(GetRecorderStateText(state), text, background);
    // In these states no file is being written, so path and rate go back to the placeholder. The
    // recording, frames-after and error states keep the last values visible.
    if (state == RecorderStateStopped || state == RecorderStateStarted || state == RecorderStateArmed) {
        ShowPath(CString());
        ShowRate(RecorderStatusPane::NoPath);
    }
}

void UnattendedRecorderStatusDialog::OnUnattendedRecorderStarted(ImageRecorder*)
{
    SetState(RecorderStateStarted);
    ShowPane(true);
}

void UnattendedRecorderStatusDialog::OnUnattendedRecorderStopped(ImageRecorder*)
{
    SetState(RecorderStateStopped);
    ShowPane(false);
}

void UnattendedRecorderStatusDialog::OnRecorderAttached(ImageRecorder*)
{
    SetState(RecorderStateArmed);
}

void UnattendedRecorderStatusDialog::OnRecorderDetached(ImageRecorder*)
{
    // Falls back to the state shown after the start, not to stopped, so the pane stays visible.
    SetState(RecorderStateStarted);
}

void UnattendedRecorderStatusDialog::OnRecordingStarted(ImageRecorder*)
{
    SetState(RecorderStateRecording);
}

void UnattendedRecorderStatusDialog::OnRecordingStopped(ImageRecorder*, bool framesAfter)
{
    // If frames after the stop are still to come, OnRecordingFinished returns the pane to armed
    // later. Otherwise that happens here, except after an error, which stays on display.
    if (framesAfter)
        SetState(RecorderStateFramesAfter);
    else if (m_state != RecorderStateError)
        SetState(RecorderStateArmed);
}

void UnattendedRecorderStatusDialog::OnRecordingFinished(ImageRecorder*)
{
    SetState(RecorderStateArmed);
}

void UnattendedRecorderStatusDialog::OnWritingLocation(ImageRecorder*, const CString& path)
{
    ShowPath(path);
}

void UnattendedRecorderStatusDialog::OnRecordingFrameRate(ImageRecorder* recorder, double framesPerSecond)
{
    const RealtimeSupply* supply = recorder ? recorder->GetSupply() : nullptr;
    if (!supply)
        return;
    // The rate is converted to the unit of the live supply: 25 frames per second reads as 40 in
    // milliseconds per frame. If no text can be made, the previous one stays.
    const e_FrameRateUnit unit = supply->GetParameters().FrameRateUnit;
    CString text;
    if (FrameRateWithUnitToString(FPSToFrameRate(framesPerSecond, unit), unit, text, 1))
        ShowRate(text);
}

void UnattendedRecorderStatusDialog::OnRecorderError(ImageRecorder*, const CString&)
{
    // The unattended recorder writes the error to the event log itself.
    SetState(RecorderStateError);
}

} // namespace tessaro
