#pragma once
// CalvetroReportFrameEditor: the program's side of editing one frame of a report. It opens the
// frame's image (asking before open images close), brings the main frame forward and shows its
// Report toolbar, and waits for the user: Apply (1035) hands the edited frame (its identifier and
// fresh frame data of the current image) to the report side, Close (1036) or the main frame's
// closing cancels. Only the first end acts; afterwards the editor is finished and ignores events.
//
// When the frame's image could not be opened, or the user kept the images that were open, Apply
// reports a cancellation: the current image would be some other image than the frame's.
//
// The main frame's sink list holds no reference; the editor removes itself before it tells the
// report side, which may release it. An error of the report side (CReportError) is shown as
// "Report server error has happened." with the error, and the report side's window is then not
// activated. Reference counted; user-interface thread only.
#include "app/MainFrameEventSink.h"
#include "platform/dravune/DpiSource.h"
#include "platform/dravune/RefCount.h"
#include "platform/quillet/IReportFrameEditor.h"

#include <QPointer>

namespace tessaro {

class CMainFrame;
struct CReportFrameRecord;

class CalvetroReportFrameEditor : public IReportFrameEditor,
                                  public MainFrameEventSink,
                                  public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    // Edits in the application's main window.
    CalvetroReportFrameEditor(DpiSource resolution, const CReportFrameRecord& frame,
                              IReportFrameEditorFeedbackPtr feedback);
    // Edits in the given main frame (may be null).
    CalvetroReportFrameEditor(DpiSource resolution, const CReportFrameRecord& frame,
                              IReportFrameEditorFeedbackPtr feedback, CMainFrame* mainFrame);
    ~CalvetroReportFrameEditor() override;

    QWidget* GetWindow() override;
    void FinishEdit(bool accept) override;

    void OnFrameCommand(CMainFrame& frame, CommandId id) override;
    void OnFrameClosing(CMainFrame& frame) override;
    void OnFrameDestroyed(CMainFrame& frame) override;

    bool IsEditing() const { return m_feedback != nullptr; }
    // Whether the frame's image was opened at the start.
    bool IsFrameOpened() const { return m_frameOpened; }

private:
    void Report(bool accept);

    DpiSource m_resolution;
    QPointer<CMainFrame> m_mainFrame;         // not owned
    IReportFrameEditorFeedbackPtr m_feedback; // null once the edit has ended
    bool m_frameOpened = false;
    bool m_registered = false;
};

} // namespace tessaro
