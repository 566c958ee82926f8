#pragma once
// Document: the data of one open file, shown by one or more views. It keeps the title, the path,
// the modified flag and its views in attachment order; UpdateAllViews tells every view but the
// sender of a change, synchronously and in that order. It is part of the command routing after
// its active view, and before its template.
#include "platform/framework/CString.h"
#include "platform/framework/CommandTarget.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

namespace tessaro {

class DocTemplate;
class FrameBase;
class View;

class Document : public QObject, public CommandTarget
{
    Q_OBJECT
public:
    Document();
    ~Document() override;

    const CString& GetTitle() const { return m_title; }
    // Sets the title and lets the frames of the document's views show it.
    virtual void SetTitle(const CString& title);
    const CString& GetPathName() const { return m_pathName; }
    // Sets the path; the title becomes the file name; the path goes to the recent-file list when
    // asked and an application object exists.
    virtual void SetPathName(const CString& path, bool addToRecent = true);
    // Empties the path without touching the title.
    void ClearPathName() { m_pathName.Empty(); }

    bool IsModified() const { return m_modified; }
    virtual void SetModifiedFlag(bool modified = true);

    DocTemplate* GetDocTemplate() const { return m_template; }

    // Views, in the order they were attached. A view belongs to at most one document.
    void AddView(View* view);
    void RemoveView(View* view);
    QList<View*> GetViews() const;
    bool HasView(const View* view) const;
    // Whether some view of this document sits in another frame than `frame`.
    bool HasViewsOutside(const FrameBase* frame) const;

    // Tells every view except `sender` of a change: View::OnUpdate(sender, hint, hintObject), in
    // attachment order, before returning. The walk uses a copy of the view list and skips views
    // that left the document (or were destroyed) during an earlier OnUpdate. `hintObject` is not
    // owned; what it points to is given by `hint`.
    void UpdateAllViews(View* sender, long hint = 0, void* hintObject = nullptr);

    // A new, empty document: DeleteContents, the modified flag cleared. False refuses it.
    virtual bool OnNewDocument();
    // Opens a file into the document: the default empties the document (DeleteContents) and clears
    // the modified flag; subclasses read the file. False when it could not be opened.
    virtual bool OnOpenDocument(const CString& path);
    // Writes the document to a file. The base document has no storage and answers false.
    virtual bool OnSaveDocument(const CString& path);
    // Closes the document: every frame showing it is destroyed, its contents are deleted and the
    // template (when it created the document) lets it go.
    virtual void OnCloseDocument();
    // Frees the document's data.
    virtual void DeleteContents();

    // Asks whether to save a modified document: Yes saves (false when the save fails), No keeps
    // the changes unsaved, Cancel answers false (the caller's action stops).
    virtual bool SaveModified();
    // Whether `frame` may close: true when another frame still shows the document, else SaveModified.
    virtual bool CanCloseFrame(FrameBase* frame);
    // Called before one of several frames of the document closes.
    virtual void PreCloseFrame(FrameBase* frame);
    // Saves under the current path, asking for one when there is none.
    virtual bool DoFileSave();
    // Saves under `path` (an empty path asks the application for one); with `replace`, the path
    // and title become the new file's.
    virtual bool DoSave(CString path, bool replace = true);

    bool OnCmdMsg(CommandId id, int code, CmdUI* ui) override;

    // The answer to the save prompt.
    enum class SaveAnswer
    {
        Yes,
        No,
        Cancel
    };
    // The prompt of SaveModified, set by the application (message box with the program's texts).
    // Without one, a modified document is kept unsaved (No) so that nothing blocks unattended.
    using SavePrompt = std::function<SaveAnswer(Document& document)>;
    static void SetSavePrompt(SavePrompt prompt);

private:
    friend class DocTemplate;
    void UpdateFrameTitles();

    CString m_title;
    CString m_pathName;
    bool m_modified = false;
    DocTemplate* m_template = nullptr; // the template that created the document, not owned
    QList<QPointer<View>> m_views;
};

} // namespace tessaro
