#pragma once
// SingleDocTemplate: one document in one frame. The first open creates both; every later open asks
// the document to save its changes and reuses the same document and frame.
#include "platform/framework/DocTemplate.h"

#include <QPointer>
#include <QWidget>

namespace tessaro {

class FrameWindow;

class SingleDocTemplate : public DocTemplate
{
public:
    using FrameFactory = std::function<std::unique_ptr<FrameWindow>()>;

    SingleDocTemplate(DocumentFactory documentFactory, FrameFactory frameFactory, ViewFactory viewFactory);
    // Deletes the frame it created, when it still exists.
    ~SingleDocTemplate() override;

    // The one document, or null.
    Document* GetOnlyDocument() const;

    Document* CreateNewDocument() override;
    FrameBase* CreateNewFrame(Document* document, FrameBase* other) override;
    Document* OpenDocumentFile(const CString& path, bool makeVisible = true) override;

private:
    FrameFactory m_frameFactory;
    QPointer<QWidget> m_frame;
};

} // namespace tessaro
