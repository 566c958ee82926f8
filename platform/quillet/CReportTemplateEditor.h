#pragma once
// CReportTemplateEditor: a template opened for editing in the desktop's word processor. The
// program cannot follow the editor process (the desktop opener hands the file over and returns),
// so the edit counts as ended when the template file changes (the editor saved it) or when the
// editor's lock file beside it, once seen, disappears (the editor closed it). Listeners
// (CStaticReportEditorEventSink) are told once. User-interface thread only.
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"

#include <QDateTime>

#include <memory>
#include <vector>

class QFileSystemWatcher;

namespace tessaro {

class CStaticReportEditorEventSink;
class CWordReportServer;

class CReportTemplateEditor : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    // Opens the template with the server's opener; null when no editor took it.
    static CRefcountPtr<CReportTemplateEditor> Start(CWordReportServer& server, const CString& path);

    const CString& GetPath() const { return m_path; }
    bool HasEnded() const { return m_ended; }
    // Ends the edit now and tells the listeners (once).
    void NotifyEnded();
    // Looks at the file and the lock file and ends the edit when they say so.
    void CheckFiles();

    void AddSink(CStaticReportEditorEventSink* sink);
    void RemoveSink(CStaticReportEditorEventSink* sink);

    ~CReportTemplateEditor() override;

private:
    explicit CReportTemplateEditor(CString path);
    // The lock file LibreOffice keeps beside a document it has open.
    QString LockFilePath() const;

    CString m_path;
    QDateTime m_modified;
    bool m_lockSeen = false;
    bool m_ended = false;
    std::unique_ptr<QFileSystemWatcher> m_watcher;
    std::vector<CStaticReportEditorEventSink*> m_sinks; // not owned; a sink unadvises before it goes
};

using CReportTemplateEditorPtr = CRefcountPtr<CReportTemplateEditor>;

// A listener of one template editor at a time: Advise starts listening (dropping the previous
// editor), Unadvise stops; OnEditorEnded is called once when the advised editor ends.
class CStaticReportEditorEventSink
{
public:
    virtual ~CStaticReportEditorEventSink();
    void Advise(const CReportTemplateEditorPtr& editor);
    void Unadvise();
    const CReportTemplateEditorPtr& GetAdvisedEditor() const { return m_editor; }

protected:
    virtual void OnEditorEnded() = 0;

private:
    friend class CReportTemplateEditor;
    void EditorEnded(CReportTemplateEditor* editor);

    CReportTemplateEditorPtr m_editor;
};

} // namespace tessaro
