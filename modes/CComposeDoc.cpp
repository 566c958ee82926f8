/*
 * Holds an ordered list of pictures, lets commands add, reorder, move and remove them, and writes
 * their composition to one file. Commands reach CComposeCmdTarget first, which calls back into the
 * document; changes to the list are then announced to the views with a hint. All saving ends in
 * OnSaveDocument, whether it starts from a command or from the close prompt. m_saved ties these
 * paths together: edits clear it, a successful write sets it, and QuerySaveResult reads it to
 * decide whether to ask.
 */
#include "modes/CComposeDoc.h"

#include "app/CommandIds.h"
#include "app/FileFilterString.h"
#include "app/SharedHelpers.h"
#include "modes/ImageComposer.h"
#include "modes/ModeFileDialogs.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/CommandMap.h"
#include "platform/framework/View.h"
#include "platform/norvaly/CNorvaly.h"

#include <QDateTime>

#include <algorithm>

namespace tessaro {

bool CComposeCmdTarget::DispatchCmdMsg(CommandId id, int code, CmdUI* ui)
{
    // The table is static, so it is built on the first call and shared by all instances; the
    // target object is passed at dispatch. Commands it does not handle go on to the base class.
    static const auto map = CommandMap<CComposeCmdTarget>()
                                .On(ID_COMPOSE_OPEN, &CComposeCmdTarget::OnOpen)
                                .On(ID_MODE_SAVE, &CComposeCmdTarget::OnSave)
                                .OnUpdate(ID_MODE_SAVE, &CComposeCmdTarget::OnUpdateSave)
                                .On(ID_MODE_SAVE_AS, &CComposeCmdTarget::OnSaveAs)
                                .OnUpdate(ID_MODE_SAVE_AS, &CComposeCmdTarget::OnUpdateSave)
                                .On(ID_COMPOSE_DELETE_ACTIVE, &CComposeCmdTarget::OnDeleteActive)
                                .OnUpdate(ID_COMPOSE_DELETE_ACTIVE, &CComposeCmdTarget::OnUpdateDeleteActive);
    return map.Dispatch(*this, id, code, ui) || CommandTarget::DispatchCmdMsg(id, code, ui);
}

void CComposeCmdTarget::OnOpen()
{
    QWidget* parent = m_document.GetViews().isEmpty() ? nullptr : m_document.GetViews().front();
    m_document.OpenImages(parent);
}

void CComposeCmdTarget::OnSave()
{
    // Before the first successful save the path is empty, which makes SaveAs ask for one.
    m_document.SaveAs(m_document.GetPathName());
}

void CComposeCmdTarget::OnSaveAs()
{
    m_document.SaveAs(CString());
}

void CComposeCmdTarget::OnUpdateSave(CmdUI* ui)
{
    // Save and Save As share this handler, so both need at least two pictures.
    ui->Enable(m_document.GetPictures().size() > 1);
}

void CComposeCmdTarget::OnDeleteActive()
{
    m_document.RemoveLast();
}

void CComposeCmdTarget::OnUpdateDeleteActive(CmdUI* ui)
{
    ui->Enable(!m_document.GetPictures().empty());
}

CComposeDoc::CComposeDoc() : m_frontEnd(new ComposePalScaleFrontEnd(this)), m_commandTarget(*this)
{
    m_canvasSize = ComputeCanvasSize();
}

CComposeDoc::~CComposeDoc()
{
    // The front end is reference counted and was given a pointer to this document, so it can
    // outlive it and has to be detached here.
    m_pictures.clear();
    m_frontEnd->DetachDocument();
}

bool CComposeDoc::OpenImages(QWidget* parent)
{
    CString filter;
    int defaultIndex = 0;
    if (!m_pictures.empty()) {
        // Later additions are filtered by the type of the first picture already in the list.
        const int type = CNorvaly::GetType(m_pictures.front()->GetPath());
        filter = GetInfraredOpenFilter(type, false) + GetAllFilesFilter();
    } else {
        filter = GetInfraredOpenFilter(0, false) + GetAllFilesFilter();
        // The all-files filter is appended last, so count - 1 preselects it while the document is
        // still empty.
        defaultIndex = std::max(0, CountFileDialogFilters(filter) - 1);
    }
    QStringList paths;
    if (!ModeFileDialogs::ChooseOpen(parent, filter, defaultIndex, true, paths))
        return false;
    AddImages(paths);
    return true;
}

void CComposeDoc::AddImages(const QStringList& paths)
{
    for (const QString& path : paths) {
        ComposedPicturePtr picture = ComposedPicture::LoadComposedPicture(CString(path));
        if (!picture)
            continue;
        // Each picture is filtered and given the shared palette scale before it joins the list, so
        // views never see it unprepared.
        picture->ApplyFiltersStandalone(nullptr);
        ApplyPalScaleToPicture(*m_frontEnd, *picture);
        m_pictures.push_back(picture);
        m_saved = false;
    }
    // Host and views are told once after the loop, not once per file.
    NotifyPalScaleHostChanged(*m_frontEnd);
    UpdateAllViews(nullptr, HintPictures);
}

void CComposeDoc::RemoveLast()
{
    if (m_pictures.empty())
        return;
    const ComposedPicturePtr removed = m_pictures.back(); // alive until the views were told
    m_pictures.pop_back();
    // With the path kept, the next composition's Save would go straight to the old file without
    // asking.
    if (m_pictures.empty())
        ClearPathName();
    NotifyPalScaleHostChanged(*m_frontEnd);
    UpdateAllViews(nullptr, HintPictures);
    m_saved = false;
}

void CComposeDoc::MoveToEnd(ComposedPicture* picture)
{
    const auto found =
        std::find_if(m_pictures.begin(), m_pictures.end(),
                     [picture](const ComposedPicturePtr& entry) { return entry.Get() == picture; });
    if (found != m_pictures.end()) {
        // The copy keeps the picture alive and reachable, because erase invalidates the iterator.
        const ComposedPicturePtr kept = *found;
        m_pictures.erase(found);
        m_pictures.push_back(kept);
    }
    UpdateAllViews(nullptr, HintOrder);
    m_saved = false;
}

bool CComposeDoc::SetPictureOffset(ComposedPicture& picture, const QPoint& offset)
{
    // The sums use 64 bits so that a huge offset cannot overflow int. For a width of 640, x =
    // 64895 gives exactly 65535 and is accepted, while 64896 is refused.
    if (offset.x() < 0 || offset.y() < 0 || qint64(offset.x()) + picture.GetWidth() > MaxCanvasSide ||
        qint64(offset.y()) + picture.GetHeight() > MaxCanvasSide)
        return false;
    picture.SetOffset(offset);
    m_saved = false;
    return true;
}

QSize CComposeDoc::ComputeCanvasSize() const
{
    QSize size(0, 0);
    for (const ComposedPicturePtr& picture : m_pictures) {
        const QRect rect = picture->GetRect();
        // A 100 x 50 picture at (0, 0) and another at (80, 20) give 180 x 70. x + width is used
        // because QRect::right() is one less.
        size = size.expandedTo(QSize(rect.x() + rect.width(), rect.y() + rect.height()));
    }
    return size;
}

bool CComposeDoc::QuerySaveResult()
{
    // Fewer than two pictures count as nothing to save, in line with OnUpdateSave.
    if (m_saved || m_pictures.size() < 2)
        return true;
    switch (PEMessageBox(TranslateText("S0085", "Save the resulting picture?"),
                         PE_MB_YESNOCANCEL | PE_MB_ICONQUESTION)) {
    case PE_IDYES:
        // Cancelling the file dialog or failing to write returns false, so the window stays open.
        return SaveAs(GetPathName());
    case PE_IDNO:
        return true;
    default:
        return false;
    }
}

bool CComposeDoc::SaveAs(const CString& path)
{
    if (!path.IsEmpty())
        return OnSaveDocument(path);
    if (m_pictures.empty())
        return false;
    CString filter;
    int count = 0;
    GetImageSaveFilter(filter, CNorvaly::TypeImage, false, count);
    QWidget* parent = GetViews().isEmpty() ? nullptr : GetViews().front();
    CString chosen;
    if (!ModeFileDialogs::ChooseSave(parent, filter, CString(), chosen))
        return false;
    return OnSaveDocument(chosen);
}

bool CComposeDoc::OnCmdMsg(CommandId id, int code, CmdUI* ui)
{
    return m_commandTarget.OnCmdMsg(id, code, ui) || Document::OnCmdMsg(id, code, ui);
}

void CComposeDoc::SetPathName(const CString& path, bool)
{
    // The flag is ignored: false is always passed on.
    if (path.IsEmpty())
        ClearPathName();
    else
        Document::SetPathName(path, false);
}

bool CComposeDoc::OnSaveDocument(const CString& path)
{
    if (m_pictures.empty())
        return false;
    const CWaitCursor wait;
    ImageComposer composer(m_pictures);
    CThermoPtr result;
    CString reason;
    try {
        // A false result from Analyze and a thrown exception both leave result null and meet in
        // the error branch below; only the exception supplies a reason.
        if (composer.Analyze())
            result = composer.Compose();
    } catch (const std::exception& error) {
        reason = CString(error.what());
    }
    if (!result) {
        CString text("An error happened during image composition.");
        if (!reason.IsEmpty())
            text += CString("\n") + reason;
        PEMessageBox(text, PE_MB_ICONERROR);
        return false;
    }
    result->SetUTCDateTime(QDateTime::currentDateTimeUtc());
    CString error;
    m_saved = CNorvaly::Save(*result, path, nullptr, error);
    if (m_saved) {
        SetPathName(path, false);
    } else {
        // Dropping the path after a failed write makes the next Save ask for a new one.
        SetPathName(CString(), false);
        PEMessageBox(error, PE_MB_ICONERROR);
    }
    return m_saved;
}

} // namespace tessaro
