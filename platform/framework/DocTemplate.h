#pragma once
// DocTemplate: creates a document, its frame and its view from factories and keeps the documents
// it created. OpenDocumentFile (an empty path makes a new document) runs the whole sequence:
// document, frame with view, OnNewDocument or OnOpenDocument, the path, the frame's initial
// update. Subclasses decide where frames live (MultiDocTemplate: MDI children; SingleDocTemplate:
// one document and one frame, handed out again). The template follows the document in the command
// routing.
#include "platform/framework/CString.h"
#include "platform/framework/CommandTarget.h"

#include <QList>

#include <functional>
#include <memory>
#include <vector>

namespace tessaro {

class Document;
class FrameBase;
class View;

class DocTemplate : public CommandTarget
{
public:
    using DocumentFactory = std::function<std::unique_ptr<Document>()>;
    using ViewFactory = std::function<std::unique_ptr<View>()>;

    DocTemplate(DocumentFactory documentFactory, ViewFactory viewFactory);
    // Destroys the documents still held (their frames are not touched).
    ~DocTemplate() override;

    // The name that untitled documents get ("Untitled" unless set).
    void SetDocumentName(const CString& name) { m_documentName = name; }
    const CString& GetDocumentName() const { return m_documentName; }

    // A document for the next open: a new one from the factory, held by the template.
    virtual Document* CreateNewDocument();
    // A frame with a view attached to `document`; null when it cannot be made.
    virtual FrameBase* CreateNewFrame(Document* document, FrameBase* other) = 0;
    // Opens `path` into a document (an empty path makes a new, untitled document); the document,
    // or null when opening failed (nothing is left behind that the call created).
    virtual Document* OpenDocumentFile(const CString& path, bool makeVisible = true) = 0;
    // Runs the frame's initial update for the document.
    virtual void InitialUpdateFrame(FrameBase* frame, Document* document, bool makeVisible = true);

    // Takes over a document created elsewhere.
    Document* AddDocument(std::unique_ptr<Document> document);
    // Lets a closed document go: it is deleted once control returns to the event loop.
    virtual void RemoveDocument(Document* document);
    QList<Document*> GetDocuments() const;

    // Asks every modified document (SaveModified); false as soon as one refuses.
    bool SaveAllModified();
    // Closes every document (OnCloseDocument).
    void CloseAllDocuments();

protected:
    // The view from the factory, put into `frame` and attached to `document`.
    View* CreateView(FrameBase& frame, Document& document);
    // Gives a new document its untitled name ("Untitled", or numbered when `number` > 0).
    void SetDefaultTitle(Document& document, int number) const;
    bool Holds(const Document* document) const;

private:
    DocumentFactory m_documentFactory;
    ViewFactory m_viewFactory;
    CString m_documentName{"Untitled"};
    std::vector<std::unique_ptr<Document>> m_documents;
};

} // namespace tessaro
