#pragma once
// MultiDocTemplate: every opened document gets its own MDI child frame in the main MDI frame.
// Subclasses may hand out an existing document or frame (CreateNewDocument, CreateNewFrame).
#include "platform/framework/DocTemplate.h"

#include <QPointer>

namespace tessaro {

class MdiChildFrameBase;
class MdiFrame;

class MultiDocTemplate : public DocTemplate
{
public:
    using FrameFactory = std::function<std::unique_ptr<MdiChildFrameBase>()>;

    MultiDocTemplate(DocumentFactory documentFactory, FrameFactory frameFactory, ViewFactory viewFactory);

    // The MDI frame that receives the child frames; without one, the application's main window
    // when it is an MdiFrame.
    void SetMdiFrame(MdiFrame* frame);
    MdiFrame* GetMdiFrame() const;

    FrameBase* CreateNewFrame(Document* document, FrameBase* other) override;
    Document* OpenDocumentFile(const CString& path, bool makeVisible = true) override;

private:
    FrameFactory m_frameFactory;
    QPointer<MdiFrame> m_mdiFrame;
    int m_untitledCount = 0;
};

} // namespace tessaro
