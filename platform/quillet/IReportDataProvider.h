#pragma once
// IReportDataProvider: how the report library reaches the program: who it is, its settings and
// about windows, what a report may contain (policy, cliparts, field schemes, notation field
// schemes), the frame editor and the data of a frame by its identifier text. Reference counted;
// every call on the user-interface thread. Failures are thrown as CReportError.
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"
#include "platform/quillet/CReportClipartScheme.h"
#include "platform/quillet/CReportFieldScheme.h"
#include "platform/quillet/CReportPolicyScheme.h"
#include "platform/quillet/IReportFrameData.h"
#include "platform/quillet/IReportFrameEditor.h"

class QWidget;

namespace tessaro {

class IReportDataProvider : public virtual IRefCounterBase
{
public:
    virtual CString GetClientId() = 0;
    virtual CString GetDisplayName() = 0;
    virtual CString GetHomePage() = 0;
    // Opens the program's report settings (parent may be null); answers non-zero.
    virtual int ChangeSettings(QWidget* parent) = 0;
    virtual bool ShowAbout(QWidget* parent) = 0;
    virtual void GetPolicyScheme(CReportPolicySchemePtr& scheme) = 0;
    virtual void GetClipartScheme(CReportClipartSchemePtr& scheme) = 0;
    virtual void GetGlobalFieldScheme(CReportFieldSchemePtr& scheme) = 0;
    // The fields of the notations selected for the key; non-zero on success.
    virtual int GetNotationFieldScheme(const CString& key, CReportFieldSchemePtr& scheme) = 0;
    // Lets the user choose notations and gives their fields; false when cancelled.
    virtual bool SelectNotationFieldScheme(QWidget* parent, CReportFieldSchemePtr& scheme) = 0;
    virtual void StartFrameEditor(const CReportFrameRecord& frame,
                                  const IReportFrameEditorFeedbackPtr& feedback,
                                  IReportFrameEditorPtr& editor) = 0;
    // The data of the frame with that identifier text; false (data unchanged) when it cannot be
    // opened.
    virtual bool GetFrameData(const CString& frameId, IReportFrameDataPtr& data) = 0;
};

using IReportDataProviderPtr = CRefcountPtr<IReportDataProvider>;

} // namespace tessaro
