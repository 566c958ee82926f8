/*
 * Owns documents and couples them to views made by the factories. A document joins through
 * AddDocument, which sets its back pointer, and leaves through RemoveDocument, which clears it and
 * defers the deletion. Loops that call into documents walk a snapshot of raw pointers and ask
 * Holds before each use, since such a call can shrink the list.
 */
#include "platform/framework/DocTemplate.h"

#include "platform/framework/Document.h"
#include "platform/framework/FrameBase.h"
#include "platform/framework/View.h"

#include <QPointer>

namespace tessaro {

DocTemplate::DocTemplate(DocumentFactory documentFactory, ViewFactory viewFactory)
    : m_documentFactory(std::move(documentFactory)), m_viewFactory(std::move(viewFactory))
{}

DocTemplate::~DocTemplate()
{
    // With the back pointer cleared, a document being destroyed cannot route commands or its
    // removal to a template that is itself going away.
    for (auto& document : m_documents)
        document->m_template = nullptr;
    m_documents.clear();
}

Document* DocTemplate::CreateNewDocument()
{
    if (!m_documentFactory)
        return nullptr;
    auto document = m_documentFactory();
    if (!document)
        return nullptr;
    return AddDocument(std::move(document));
}

void DocTemplate::InitialUpdateFrame(FrameBase* frame, Document* document, bool makeVisible)
{
    if (frame)
        frame->InitialUpdateFrame(document, makeVisible);
}

Document* DocTemplate::AddDocument(std::unique_ptr<Document> document)
{
    if (!document)
        return nullptr;
    document->m_template = this;
    m_documents.push_back(std::move(document));
    return m_documents.back().get();
}

void DocTemplate::RemoveDocument(Document* document)
{
    for (auto it = m_documents.begin(); it != m_documents.end(); ++it) {
        if (it->get() != document)
            continue;
        // Ownership moves out before the erase, which would otherwise delete the document at once.
        // A pointer not in the list is ignored.
        std::unique_ptr<Document> released = std::move(*it);
        m_documents.erase(it);
        released->m_template = nullptr;
        // The document may be on the call stack (OnCloseDocument): delete it from the event loop.
        released.release()->deleteLater();
        return;
    }
}

QList<Document*> DocTemplate::GetDocuments() const
{
    QList<Document*> documents;
    for (const auto& document : m_documents)
        documents.append(document.get());
    return documents;
}

bool DocTemplate::SaveAllModified()
{
    for (Document* document : GetDocuments())
        if (Holds(document) && !document->SaveModified())
            return false;
    return true;
}

void DocTemplate::CloseAllDocuments()
{
    for (Document* document : GetDocuments())
        if (Holds(document))
            document->OnCloseDocument();
}

View* DocTemplate::CreateView(FrameBase& frame, Document& document)
{
    if (!m_viewFactory)
        return nullptr;
    auto view = m_viewFactory();
    if (!view)
        return nullptr;
    View* raw = view.get();
    // The view is attached first, so it already knows its document when it is handed to the frame.
    document.AddView(raw);
    frame.InsertView(std::move(view));
    return raw;
}

void DocTemplate::SetDefaultTitle(Document& document, int number) const
{
    // With the default name, number 3 gives "Untitled3" and 0 gives "Untitled".
    if (number > 0)
        document.SetTitle(m_documentName + FormatString("%d", number));
    else
        document.SetTitle(m_documentName);
}

bool DocTemplate::Holds(const Document* document) const
{
    // Compares addresses only, so a pointer to an already deleted document may be passed.
    for (const auto& held : m_documents)
        if (held.get() == document)
            return true;
    return false;
}

} // namespace tessaro
