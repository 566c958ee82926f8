#include "app/ImageOpening.h"

#include "app/CApplicationMode.h"
#include "app/CFilePreviewDialog.h"
#include "app/FileFilterString.h"
#include "app/ImageDocumentService.h"
#include "app/ImageOpeningWaitBox.h"
#include "app/RecentFileList.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/Document.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/WinApp.h"
#include "platform/norvaly/CNorvalySqManager.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include <exception>
#include <utility>
#include <vector>

namespace tessaro {

namespace {

ImageOpening* g_current = nullptr;

QString AbsolutePath(const QString& path)
{
    return path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool IsSequence(const QString& path)
{
    return CNorvalySqManager::IsSequence(CString(path));
}

// Whether the image's picture can be read; when it cannot, `reason` says why. A file can carry
// the right header and still be broken (cut short, say): only reading it tells, and that must
// happen before the open document is closed for it. A picture that was not in memory is let go
// again unless it is to be kept (the one the document shows first, read once for both), so that
// checking many files does not hold them all.
enum class KeepPicture
{
    Release,
    Keep
};

bool CanReadImage(CPreloadImage& image, CString& reason, KeepPicture keep = KeepPicture::Release)
{
    const bool wasLoaded = image.IsLoaded();
    try {
        const CThermoPtr thermo = image.GetThermo();
        const bool readable = thermo && thermo->GetWidth() > 0 && thermo->GetHeight() > 0;
        if (!wasLoaded && (!readable || keep == KeepPicture::Release))
            image.Unload();
        if (readable)
            return true;
        reason = CString("the file holds no picture");
    } catch (const CException& error) {
        reason = error.GetErrorMessage();
    } catch (const std::exception& error) {
        reason = CString(error.what());
    }
    return false;
}

// A preloaded single image of an existing file that can be read, or null (the image library
// knows a missing file by its extension alone, a broken one only by reading it). For a file of
// an image type that cannot be read, `failure` gets the reader's reason.
CPreloadImagePtr MakeSingleImage(const QString& path, CString& failure,
                                 KeepPicture keep = KeepPicture::Release)
{
    if (!QFileInfo(path).isFile())
        return nullptr;
    CPreloadImagePtr image = CPreloadImage::CreateSingleImage(CString(path));
    if (!image || !CanReadImage(*image, failure, keep))
        return nullptr;
    return image;
}

// The same for a file of a set: an unreadable one is left out with a warning in the event log.
CPreloadImagePtr MakeSingleImage(const QString& path)
{
    CString failure;
    CPreloadImagePtr image = MakeSingleImage(path, failure);
    if (!failure.IsEmpty())
        SystemLog::Instance().Warning(CString(path) + " cannot be read: " + failure,
                                      CDateTime::GetUTCSystemTime());
    return image;
}

// The wait box for the scope of one open: begun with "Buffering", and ended at 100 percent on
// every way out (a return, a cancel, an exception), so that it never stays over the main window.
class WaitScope
{
public:
    explicit WaitScope(ImageOpeningWaitBox& box) : m_box(box)
    {
        m_box.BeginWait(TranslateText("S0072", "Buffering"));
    }
    ~WaitScope() { End(); }
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;

    // Moves the box; false when the user cancelled.
    bool Update(int percent) { return m_box.UpdateWait(percent); }
    void End()
    {
        if (!m_ended)
            m_box.UpdateWait(100);
        m_ended = true;
    }

private:
    ImageOpeningWaitBox& m_box;
    bool m_ended = false;
};

// The message of a file that could not be opened: the file and the reader's reason (without the
// path when the reason starts with it already). It is also written to the event log.
CString OpenFailureText(const CString& path, const CString& reason)
{
    QString why = reason.toQString();
    const QString prefix = path.toQString() + QStringLiteral(": ");
    if (why.startsWith(prefix))
        why.remove(0, prefix.size());
    SystemLog::Instance().Error(
        FormatString("%s cannot be opened: %s", path.GetString(), why.toUtf8().constData()),
        CDateTime::GetUTCSystemTime());
    return FormatString("The file cannot be opened:\n%s\n\n%s", path.GetString(), why.toUtf8().constData());
}

// The documents the application's templates hold.
QList<QPointer<Document>> TemplateDocuments()
{
    QList<QPointer<Document>> documents;
    if (const WinApp* app = WinApp::Current())
        for (const DocTemplate* docTemplate : app->GetDocTemplates())
            for (Document* document : docTemplate->GetDocuments())
                documents.append(document);
    return documents;
}

// A closed document is let go by its template and deleted from the event loop. It goes now, so
// that the document made next is a new one and there is never more than one.
void DeleteReleasedDocuments(const QList<QPointer<Document>>& documents)
{
    for (const QPointer<Document>& document : documents)
        if (document && !document->GetDocTemplate())
            QCoreApplication::sendPostedEvents(document, QEvent::DeferredDelete);
}

} // namespace

ImageOpening::ImageOpening(CApplicationMode& mode, RecentFileList* recentFiles)
    : m_mode(mode), m_recentFiles(recentFiles), m_previewOpener(DefaultPreviewOpener())
{}

ImageOpening::PreviewOpener& ImageOpening::DefaultPreviewOpener()
{
    static PreviewOpener opener;
    return opener;
}

void ImageOpening::SetParentWindow(QWidget* window)
{
    m_parentWindow = window;
}

void ImageOpening::SetDefaultPreviewOpener(PreviewOpener opener)
{
    DefaultPreviewOpener() = std::move(opener);
}

ImageOpening::~ImageOpening()
{
    if (g_current == this)
        g_current = nullptr;
}

ImageOpening* ImageOpening::Current()
{
    return g_current;
}

void ImageOpening::SetCurrent(ImageOpening* opening)
{
    g_current = opening;
}

void ImageOpening::SetWaitBox(std::unique_ptr<ImageOpeningWaitBox> waitBox)
{
    m_waitBox = std::move(waitBox);
}

ImageOpeningWaitBox& ImageOpening::GetWaitBox()
{
    if (!m_waitBox)
        m_waitBox = std::make_unique<ProgressDialogWaitBox>(m_parentWindow);
    return *m_waitBox;
}

ImageDocumentService* ImageOpening::Service() const
{
    return ImageDocumentService::Get();
}

ImageOpening::CallerReport::CallerReport(ImageOpening& opening)
    : m_opening(opening), m_previous(std::exchange(opening.m_report, this))
{}

ImageOpening::CallerReport::~CallerReport()
{
    m_opening.m_report = m_previous;
}

int ImageOpening::ShowMessage(const CString& text, unsigned type) const
{
    if (m_report) {
        // The client's request: the message is its answer and an entry of the event log, no box.
        m_report->m_reason = text;
        if ((type & 0xF0) == PE_MB_ICONERROR)
            SystemLog::Instance().Error(text, CDateTime::GetUTCSystemTime());
        else
            SystemLog::Instance().Warning(text, CDateTime::GetUTCSystemTime());
        return (type & 0xF) == PE_MB_OK ? PE_IDOK : PE_IDCANCEL;
    }
    return m_message ? m_message(text, type) : PEMessageBox(text, type);
}

void ImageOpening::ShowOpenFailure(const CString& path, const CString& reason) const
{
    const CString text = OpenFailureText(path, reason); // written to the event log
    if (m_report)
        m_report->m_reason = text;
    else
        ShowMessage(text, PE_MB_ICONERROR);
}

void ImageOpening::ShowOpenMessage(int code) const
{
    ImageDocumentService* service = Service();
    if (!service)
        ShowMessage(CString("Images cannot be opened: no image document is available."), PE_MB_ICONERROR);
    else if (m_report)
        ShowMessage(ImageDocumentService::OpenMessageText(code), PE_MB_ICONERROR);
    else
        service->ShowOpenMessage(code);
}

ImageOpening::TrendFileOpener& ImageOpening::TrendOpener()
{
    static TrendFileOpener opener;
    return opener;
}

void ImageOpening::SetTrendFileOpener(TrendFileOpener opener)
{
    TrendOpener() = std::move(opener);
}

void ImageOpening::ShowTrendFileMessage(const CString& path) const
{
    // An automation client's request is answered, never a window opened for it.
    if (TrendOpener() && !m_report) {
        TrendOpener()(path, m_parentWindow);
        return;
    }
    ShowMessage(
        FormatString("Trend files cannot be opened in this version of the program:\n%s", path.GetString()),
        PE_MB_ICONINFORMATION);
}

void ImageOpening::ShowFileNotFound(const CString& text) const
{
    ShowMessage(FormatString("The file was not found:\n%s", text.GetString()), PE_MB_ICONERROR);
}

bool ImageOpening::CanOpenImages() const
{
    return m_mode.GetMode() == CApplicationMode::Analysis;
}

bool ImageOpening::IsDocumentReplaceable() const
{
    const ImageDocumentService* service = Service();
    return !service || !service->HasDocument() || service->IsPlaceholder();
}

bool ImageOpening::IsOpenCommandEnabled() const
{
    // Outside the Analysis mode only the preview windows can take files.
    return CanOpenImages() || (m_previewOpener && !IsDocumentReplaceable());
}

void ImageOpening::GetOpenInPreviewState(bool& show, bool& checked) const
{
    show = m_previewOpener && !IsDocumentReplaceable();
    checked = !CanOpenImages();
}

void ImageOpening::OnFileOpen()
{
    int defaultIndex = 0;
    const CString filter = GetOpenFilter(OpenFilterAllGroups, &defaultIndex);
    CFilePreviewDialog dialog(true, filter, defaultIndex, true, m_parentWindow);
    dialog.setWindowTitle(TranslateText("M0002", "Open").toQString());
    bool show = false;
    bool checked = false;
    GetOpenInPreviewState(show, checked);
    dialog.SetOpenInPreviewState(show, checked);
    dialog.EnableVisualImageOption();
    if (dialog.exec() != QDialog::Accepted)
        return;
    OpenChoice choice;
    choice.paths = dialog.GetSelectedPaths();
    choice.openInPreview = dialog.IsOpenInPreviewChecked();
    choice.previewForced = dialog.IsOpenInPreviewForced();
    choice.visualImage = dialog.IsVisualImageChecked();
    OpenChosenFiles(choice);
}

void ImageOpening::OpenChosenFiles(const OpenChoice& choice)
{
    if (choice.paths.isEmpty())
        return;
    if (choice.openInPreview)
        OpenInPreview(choice);
    else if (IsDocumentReplaceable())
        OpenIntoDocument(choice.paths);
    else if ((m_previewOpener && choice.visualImage) || !HasImageFiles(choice.paths))
        OpenInPreview(choice);
    else
        OpenIntoDocument(choice.paths);
}

bool ImageOpening::HasImageFiles(const QStringList& paths)
{
    for (const QString& path : paths)
        if (CPreloadImage::IsSingleImage(CString(path)) || IsSequence(path))
            return true;
    return false;
}

bool ImageOpening::OpenIntoDocument(const QStringList& paths)
{
    WaitScope wait(GetWaitBox());
    std::vector<CPreloadImagePtr> images;
    // Trend files are answered once the wait box has gone: the trend opener asks in a dialog of
    // its own, which the window-modal box would block once it showed itself.
    std::vector<CString> trends;
    std::vector<std::pair<CString, CString>> unreadable; // image files that could not be read, and why
    const int count = int(paths.size());
    for (int i = 0; i < count; ++i) {
        const QString path = AbsolutePath(paths[i]);
        if (images.empty() && IsSequence(path)) {
            // A leading sequence is opened alone.
            const bool opened = OpenSequenceFile(CString(path));
            wait.End();
            return opened;
        }
        CString reason;
        const KeepPicture keep = images.empty() ? KeepPicture::Keep : KeepPicture::Release;
        if (CPreloadImagePtr image = MakeSingleImage(path, reason, keep)) {
            images.push_back(image);
        } else if (!reason.IsEmpty()) {
            unreadable.emplace_back(CString(path), reason);
        } else if (IsTrendFile(CString(path))) {
            trends.emplace_back(path);
        }
        if (!wait.Update(100 * i / count))
            break; // cancelled: what was collected is opened
    }
    wait.End();
    for (const CString& trend : trends)
        ShowTrendFileMessage(trend);
    if (!images.empty()) {
        // The readable ones open; the others are named in the event log.
        for (const auto& [path, reason] : unreadable)
            SystemLog::Instance().Warning(path + " cannot be read: " + reason, CDateTime::GetUTCSystemTime());
        return OpenImageList(images);
    }
    if (!unreadable.empty())
        ShowOpenFailure(unreadable.front().first, unreadable.front().second);
    else if (trends.empty())
        ShowOpenMessage(0);
    return false;
}

bool ImageOpening::OpenInPreview(const OpenChoice& choice)
{
    OpenChoice forWindows = choice;
    forWindows.paths.clear();
    bool trendAnswered = false;
    bool sequenceSeen = false;
    for (const QString& path : choice.paths) {
        if (IsTrendFile(CString(path))) {
            ShowTrendFileMessage(CString(path));
            trendAnswered = true;
            continue;
        }
        forWindows.paths.append(path);
        sequenceSeen = sequenceSeen || IsSequence(path);
    }
    if (!forWindows.paths.isEmpty() && m_previewOpener && m_previewOpener(forWindows))
        return true;
    if (trendAnswered)
        return false;
    if (sequenceSeen)
        ShowMessage(
            choice.previewForced
                ? TranslateText("TA002167", "Image sequence cannot be opened because acquisition is running.")
                : TranslateText("TA002168", "Image sequence cannot be opened in preview."),
            PE_MB_ICONERROR);
    else
        ShowOpenMessage(0);
    return false;
}

bool ImageOpening::OpenSequenceFile(const CString& path)
{
    if (!CanOpenImages())
        return false;
    const CWaitCursor waitCursor;
    const QString fullPath = AbsolutePath(path.toQString());
    ImageDocumentService* service = Service();
    if (service && service->HasDocument() &&
        AbsolutePath(service->GetFirstFrameSourcePath().toQString()) == fullPath)
        return false; // already open
    if (!IsSequence(fullPath))
        return false;

    std::vector<CRefcountPtr<CPreSequenceImage>> frames;
    try {
        frames = CNorvalySqManager::OpenFrames(CString(fullPath));
    } catch (const CException& e) {
        ShowOpenFailure(CString(fullPath), e.GetErrorMessage());
        return false;
    } catch (const std::exception& e) {
        ShowOpenFailure(CString(fullPath), CString(e.what()));
        return false;
    }
    std::vector<CPreloadImagePtr> images;
    {
        WaitScope wait(GetWaitBox());
        images.reserve(frames.size());
        const int count = int(frames.size());
        for (int i = 0; i < count; ++i) {
            // A cancelled sequence is not opened in part: the document keeps what it showed.
            if (!wait.Update(int(qint64(i) * 100 / count)))
                return false;
            images.push_back(CPreloadImagePtr(frames[std::size_t(i)]));
        }
    }
    if (!LoadImagesIntoDocument(images))
        return false;
    if (m_recentFiles)
        m_recentFiles->Add(CString(fullPath));
    return true;
}

bool ImageOpening::OpenImageList(const std::vector<CPreloadImagePtr>& images)
{
    if (m_mode.GetMode() != CApplicationMode::Analysis)
        return false;
    std::vector<CPreloadImagePtr> list;
    QStringList paths;
    for (const CPreloadImagePtr& image : images) {
        if (!image)
            continue;
        list.push_back(image);
        paths.append(image->GetPath().toQString());
    }
    if (!LoadImagesIntoDocument(list))
        return false;
    if (m_recentFiles) {
        if (paths.size() == 1)
            m_recentFiles->Add(CString(paths.front()));
        else
            m_recentFiles->AddImageSet(paths);
    }
    return true;
}

bool ImageOpening::LoadImagesIntoDocument(const std::vector<CPreloadImagePtr>& images)
{
    const CWaitCursor waitCursor;
    std::vector<CPreloadImagePtr> list;
    for (const CPreloadImagePtr& image : images)
        if (image)
            list.push_back(image);
    ImageDocumentService* service = Service();
    // Checked before the open document is closed, so that a file that turns out unreadable
    // leaves it as it was. The first frame is the one the new document shows at once.
    CString reason;
    if (!service || list.empty()) {
        ShowOpenMessage(0);
        return false;
    }
    if (!CanReadImage(*list.front(), reason, KeepPicture::Keep)) {
        ShowOpenFailure(list.front()->GetPath(), reason);
        return false;
    }
    if (service->HasDocument()) {
        const QList<QPointer<Document>> before = TemplateDocuments();
        if (!service->CloseDocument())
            return false; // the user keeps the open document
        DeleteReleasedDocuments(before);
    }
    switch (service->LoadImages(list)) {
    case ImageDocumentService::LoadResult::Loaded:
        return true;
    case ImageDocumentService::LoadResult::Incompatible:
        ShowOpenMessage(1);
        return false;
    case ImageDocumentService::LoadResult::Failed:
        break;
    }
    // A first image (the one the document shows first) of a known type that cannot be read says
    // which and why.
    if (!CanReadImage(*list.front(), reason))
        ShowOpenFailure(list.front()->GetPath(), reason);
    else
        ShowOpenMessage(0);
    return false;
}

bool ImageOpening::OpenDocumentFile(const CString& path)
{
    if (m_mode.GetMode() != CApplicationMode::Analysis)
        return false;
    const QString fullPath = AbsolutePath(path.toQString());
    ImageDocumentService* service = Service();
    if (IsSequence(fullPath)) {
        OpenSequenceFile(CString(fullPath));
        return service && service->HasDocument();
    }
    if (service && service->HasDocument() && !service->IsPlaceholder() &&
        service->SelectFrameByFileName(CString(QFileInfo(fullPath).fileName())))
        return true;
    CString reason;
    if (CPreloadImagePtr image = MakeSingleImage(fullPath, reason, KeepPicture::Keep)) {
        if (service && service->HasDocument() && !service->IsPlaceholder())
            service->AddImage(image);
        else
            OpenImageList({image});
    } else if (!reason.IsEmpty()) {
        ShowOpenFailure(CString(fullPath), reason);
    } else if (IsTrendFile(CString(fullPath))) {
        ShowTrendFileMessage(CString(fullPath));
    } else if (!QFileInfo::exists(fullPath)) {
        ShowFileNotFound(CString(fullPath));
    } else {
        ShowOpenMessage(0);
    }
    return service && service->HasDocument();
}

bool ImageOpening::OpenRecentFile(int index)
{
    if (!m_recentFiles || index < 0 || index >= m_recentFiles->GetCount())
        return false;
    if (!CanOpenImages())
        return true;
    if (m_recentFiles->IsImageSetEntry(index)) {
        std::vector<CPreloadImagePtr> images;
        for (const QString& path : m_recentFiles->GetImageSetPaths(index))
            if (CPreloadImagePtr image = MakeSingleImage(path))
                images.push_back(image);
        if (images.empty()) {
            ShowFileNotFound(m_recentFiles->GetEntryText(index));
            m_recentFiles->Remove(index);
            return true;
        }
        OpenImageList(images);
        return true;
    }
    const CString path = m_recentFiles->GetPath(index);
    if (IsSequence(path.toQString())) {
        OpenSequenceFile(path);
        return true;
    }
    CString reason;
    if (CPreloadImagePtr image = MakeSingleImage(path.toQString(), reason, KeepPicture::Keep)) {
        OpenImageList({image});
        return true;
    }
    if (!reason.IsEmpty())
        ShowOpenFailure(path, reason);
    else if (QFileInfo::exists(path.toQString()))
        ShowOpenMessage(0);
    else
        ShowFileNotFound(path);
    m_recentFiles->Remove(index);
    return true;
}

ImageOpening::OpenRequest ImageOpening::OpenRequest::FromText(const QString& text)
{
    OpenRequest request;
    const QStringList lines = text.split(QLatin1Char('\n'));
    request.path = CString(lines.value(0));
    for (int i = 1; i < lines.size() && i <= int(request.extraLines.size()); ++i)
        request.extraLines[std::size_t(i - 1)] = CString(lines[i]);
    return request;
}

bool ImageOpening::OpenRequestedFrames(const std::vector<OpenRequest>& requests)
{
    if (requests.empty() || !CanOpenImages())
        return false;
    std::vector<CPreloadImagePtr> images;
    std::pair<CString, CString> firstUnreadable; // the first image file that could not be read, and why
    {
        WaitScope wait(GetWaitBox());
        const int count = int(requests.size());
        for (int i = 0; i < count; ++i) {
            const KeepPicture keep = images.empty() ? KeepPicture::Keep : KeepPicture::Release;
            const QString path = AbsolutePath(requests[std::size_t(i)].path.toQString());
            CString reason;
            if (CPreloadImagePtr image = MakeSingleImage(path, reason, keep)) {
                images.push_back(image);
            } else if (!reason.IsEmpty()) {
                SystemLog::Instance().Warning(requests[std::size_t(i)].path + " cannot be read: " + reason,
                                              CDateTime::GetUTCSystemTime());
                if (firstUnreadable.first.IsEmpty())
                    firstUnreadable = {CString(path), reason};
            }
            if (!wait.Update(100 * i / count))
                break; // cancelled: what was collected is opened
        }
    }
    if (images.empty() && !firstUnreadable.first.IsEmpty()) {
        ShowOpenFailure(firstUnreadable.first, firstUnreadable.second);
        return false;
    }
    return OpenImageList(images);
}

CPreloadImagePtr ImageOpening::MakeReadableImage(const QString& path, CString& reason)
{
    return MakeSingleImage(AbsolutePath(path), reason, KeepPicture::Keep);
}

} // namespace tessaro
