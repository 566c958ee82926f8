/*
 * Runs one edit of a report frame in the main frame, from opening the image to the answer to the
 * report side. The constructor opens the image and registers for main frame events; the command
 * and closing handlers all end in FinishEdit, which unregisters, calls Report and drops the
 * feedback. m_feedback doubles as the state: once it is null, later events do nothing.
 */
#include "reports/CalvetroReportFrameEditor.h"

#include "app/CMainFrame.h"
#include "app/CalvetroApp.h"
#include "app/CommandIds.h"
#include "app/SharedHelpers.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/quillet/CReportError.h"
#include "reports/CCalvetroReportFrameData.h"
#include "reports/ReportFrameId.h"

#include <QToolBar>

namespace tessaro {

namespace {

CMainFrame* ApplicationMainFrame()
{
    CalvetroApp* app = CalvetroApp::Get();
    return app ? qobject_cast<CMainFrame*>(app->GetMainWnd()) : nullptr;
}

void ShowReportServerError(const CReportError& error)
{
    if (PESilent(0, 0))
        return;
    PEMessageBox(TranslateText("TA001207", "Report server error has happened.") + "\n\n" +
                     error.GetErrorMessage(),
                 PE_MB_OK | PE_MB_ICONERROR);
}

} // namespace

CalvetroReportFrameEditor::CalvetroReportFrameEditor(DpiSource resolution, const CReportFrameRecord& frame,
                                                     IReportFrameEditorFeedbackPtr feedback)
    : CalvetroReportFrameEditor(resolution, frame, std::move(feedback), ApplicationMainFrame())
{}

CalvetroReportFrameEditor::CalvetroReportFrameEditor(DpiSource resolution, const CReportFrameRecord& frame,
                                                     IReportFrameEditorFeedbackPtr feedback,
                                                     CMainFrame* mainFrame)
    : m_resolution(resolution), m_mainFrame(mainFrame), m_feedback(std::move(feedback))
{
    // The image is opened before AddSink, so main frame events raised during the opening do not
    // reach this editor and cannot end the edit early.
    m_frameOpened = OpenReportFrame(frame.frameId, true);
    if (!m_mainFrame)
        return;
    m_mainFrame->ActivateFrame(-1);
    m_mainFrame->AddSink(*this);
    m_registered = true;
    if (QToolBar* toolbar = m_mainFrame->GetReportToolBar())
        toolbar->show();
}

CalvetroReportFrameEditor::~CalvetroReportFrameEditor()
{
    // m_mainFrame is a QPointer and turns null when the main frame is destroyed, so no call goes
    // to a dead object.
    if (m_registered && m_mainFrame)
        m_mainFrame->RemoveSink(*this);
}

QWidget* CalvetroReportFrameEditor::GetWindow()
{
    return m_mainFrame.data();
}

void CalvetroReportFrameEditor::OnFrameCommand(CMainFrame&, CommandId id)
{
    if (id == ID_REPORT_APPLY)
        FinishEdit(true);
    else if (id == ID_REPORT_CLOSE)
        FinishEdit(false);
}

void CalvetroReportFrameEditor::OnFrameClosing(CMainFrame&)
{
    FinishEdit(false);
}

void CalvetroReportFrameEditor::OnFrameDestroyed(CMainFrame&)
{
    FinishEdit(false);
}

void CalvetroReportFrameEditor::FinishEdit(bool accept)
{
    if (!m_feedback)
        return;
    // The report side may drop its last reference during Report; without this one the object could
    // be gone before m_feedback is cleared below.
    const CRefcountPtr<CalvetroReportFrameEditor> keepAlive(this);
    if (m_registered && m_mainFrame) {
        m_mainFrame->RemoveSink(*this);
        if (QToolBar* toolbar = m_mainFrame->GetReportToolBar())
            toolbar->hide();
    }
    m_registered = false;
    try {
        Report(accept);
        m_feedback->ActivateWindow();
    } catch (const CReportError& error) {
        ShowReportServerError(error);
    }
    // Cleared after a caught error as well, so a failed report still ends the edit.
    m_feedback = nullptr;
}

void CalvetroReportFrameEditor::Report(bool accept)
{
    ThermoDoc* document = GetThermoDocInstance();
    // The identifier and the data both come from the image that is current now, not from the
    // record the edit began with: if the user moved on to image 5 of the sequence, both describe
    // image 5.
    if (accept && m_frameOpened && document) {
        const CReportFrameEditorResultInfo result(ReportFrameId::FromDocument(*document).ToString(),
                                                  CString());
        const IReportFrameDataPtr data(
            new CCalvetroReportFrameData(m_resolution, *document, document->GetCurrentFrame(), 1));
        m_feedback->OnEditAccepted(result, data);
        return;
    }
    m_feedback->OnEditCancelled();
}

} // namespace tessaro
