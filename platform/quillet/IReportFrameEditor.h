#pragma once
// The frame editor: the program edits one frame of a report (opens its image, lets the user change
// it) and hands the edited frame back through the feedback, or tells that the edit was cancelled.
// Both sides are reference counted; user-interface thread only.
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"
#include "platform/quillet/IReportFrameData.h"

class QWidget;

namespace tessaro {

// The frame of a report that an editor is asked to edit.
struct CReportFrameRecord
{
    CString frameId; // the frame identifier text the program handed out for the frame
};

// What an accepted edit hands back besides the frame data: the edited image's frame identifier
// text and a second text.
class CReportFrameEditorResultInfo
{
public:
    CReportFrameEditorResultInfo(CString frameId, CString secondText)
        : m_frameId(std::move(frameId)), m_secondText(std::move(secondText))
    {}
    const CString& GetFrameId() const { return m_frameId; }
    const CString& GetSecondText() const { return m_secondText; }

private:
    CString m_frameId;
    CString m_secondText;
};

// The report side's listener of one frame edit.
class IReportFrameEditorFeedback : public virtual IRefCounterBase
{
public:
    // The edit was accepted: the frame becomes the one of the result info, with that data.
    virtual void OnEditAccepted(const CReportFrameEditorResultInfo& result,
                                const IReportFrameDataPtr& data) = 0;
    // The edit ended without a result.
    virtual void OnEditCancelled() = 0;
    // Brings the report side's window forward.
    virtual void ActivateWindow() = 0;
};

// The program's side of one frame edit.
class IReportFrameEditor : public virtual IRefCounterBase
{
public:
    // The window the edit takes place in; null when there is none.
    virtual QWidget* GetWindow() = 0;
    // Ends the edit: accept hands the edited frame to the feedback, otherwise it is cancelled.
    // Only the first call acts.
    virtual void FinishEdit(bool accept) = 0;
};

using IReportFrameEditorPtr = CRefcountPtr<IReportFrameEditor>;
using IReportFrameEditorFeedbackPtr = CRefcountPtr<IReportFrameEditorFeedback>;

} // namespace tessaro
