/*
 * Infers the end of an external edit from the file system and reports it to the advised sinks.
 * Watcher signals lead to CheckFiles, which compares the file time and the lock file with what was
 * seen before; NotifyEnded then calls the sinks. The editor holds plain pointers to its sinks
 * while a sink holds a counted reference to its editor, so Advise and Unadvise must keep both
 * sides in step.
 */
#include "platform/quillet/CReportTemplateEditor.h"

#include "platform/quillet/CWordReportServer.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>

#include <algorithm>

namespace tessaro {

CRefcountPtr<CReportTemplateEditor> CReportTemplateEditor::Start(CWordReportServer& server,
                                                                 const CString& path)
{
    // Made before the document is opened, so the file time is taken before the word processor can
    // save.
    CRefcountPtr<CReportTemplateEditor> editor(new CReportTemplateEditor(path));
    if (!server.OpenDocument(path))
        return nullptr;
    return editor;
}

CReportTemplateEditor::CReportTemplateEditor(CString path)
    : m_path(std::move(path)), m_watcher(std::make_unique<QFileSystemWatcher>())
{
    const QFileInfo info(m_path.toQString());
    m_modified = info.lastModified();
    m_watcher->addPath(info.absoluteFilePath());
    // The folder is watched as well, because the lock file comes and goes there and a save that
    // replaces the file can end the watch on the file itself.
    m_watcher->addPath(info.absolutePath());
    QObject::connect(m_watcher.get(), &QFileSystemWatcher::fileChanged, [this] { CheckFiles(); });
    QObject::connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged, [this] { CheckFiles(); });
}

// Advised sinks hold a reference, so none is left when the editor goes.
CReportTemplateEditor::~CReportTemplateEditor() = default;

QString CReportTemplateEditor::LockFilePath() const
{
    const QFileInfo info(m_path.toQString());
    return QDir(info.absolutePath()).filePath(QStringLiteral(".~lock.") + info.fileName() + QLatin1Char('#'));
}

void CReportTemplateEditor::CheckFiles()
{
    if (m_ended)
        return;
    const bool locked = QFileInfo::exists(LockFilePath());
    // Remembered because the lock may appear late: its absence means closed only after it has been
    // there once.
    m_lockSeen = m_lockSeen || locked;
    const QFileInfo info(m_path.toQString());
    if (info.lastModified() != m_modified || (m_lockSeen && !locked))
        NotifyEnded();
}

void CReportTemplateEditor::NotifyEnded()
{
    if (m_ended)
        return;
    // Set before the calls, so a sink that triggers another check or notification does not start a
    // second round.
    m_ended = true;
    // A sink may release the last outside reference in its handler; this one keeps the editor
    // alive through the loop. The loop runs over a copy because sinks may remove themselves
    // meanwhile.
    const CRefcountPtr<CReportTemplateEditor> keep(this);
    for (CStaticReportEditorEventSink* sink : std::vector(m_sinks))
        sink->EditorEnded(this);
}

void CReportTemplateEditor::AddSink(CStaticReportEditorEventSink* sink)
{
    if (std::find(m_sinks.begin(), m_sinks.end(), sink) == m_sinks.end())
        m_sinks.push_back(sink);
}

void CReportTemplateEditor::RemoveSink(CStaticReportEditorEventSink* sink)
{
    m_sinks.erase(std::remove(m_sinks.begin(), m_sinks.end(), sink), m_sinks.end());
}

CStaticReportEditorEventSink::~CStaticReportEditorEventSink()
{
    Unadvise();
}

void CStaticReportEditorEventSink::Advise(const CReportTemplateEditorPtr& editor)
{
    Unadvise();
    m_editor = editor;
    if (m_editor)
        m_editor->AddSink(this);
}

void CStaticReportEditorEventSink::Unadvise()
{
    // The local reference delays a possible destruction of the editor until m_editor is already
    // null.
    if (CReportTemplateEditorPtr editor = m_editor) {
        editor->RemoveSink(this);
        m_editor = nullptr;
    }
}

void CStaticReportEditorEventSink::EditorEnded(CReportTemplateEditor* editor)
{
    // Skips a sink that left this editor during the notification round.
    if (m_editor.Get() == editor)
        OnEditorEnded();
}

} // namespace tessaro
