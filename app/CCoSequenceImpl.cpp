/*
 * Opens images and sequences for automation clients and moves through the frames of the open
 * document. Questions about frames go to AutomationDocumentService; opening goes through
 * ImageOpening, after the paths are checked and cleaned and OpeningForRequest has agreed. While an
 * opening runs, m_openRunning turns further open requests away, and a CallerReport, made before
 * the attempt, supplies the reason if it fails. Most methods return nothing, so an in-process
 * caller must read GetLastError to learn of a failure.
 */
#include "app/CCoSequenceImpl.h"

#include "app/AutomationDocumentService.h"
#include "app/CCoApplicationImpl.h"
#include "app/ImageDocumentService.h"
#include "app/ImageOpening.h"
#include "platform/norvaly/CNorvalySqManager.h"

#include <QDir>
#include <QFileInfo>
#include <QScopedValueRollback>

namespace tessaro {

CCoSequenceImpl::CCoSequenceImpl(CCoApplicationImpl& application) : AutomationObject(&application) {}

bool CCoSequenceImpl::CheckReadablePath(const QString& path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return Fail(AutomationErrors::BadPath,
                    QStringLiteral("The path must be absolute: \"%1\".").arg(path));
    // isFile follows links, so a link to a file passes, while a folder or a link without a target
    // is refused.
    if (!QFileInfo(path).isFile())
        return Fail(AutomationErrors::BadPath, QStringLiteral("There is no file \"%1\".").arg(path));
    return true;
}

ImageOpening* CCoSequenceImpl::OpeningForRequest()
{
    ImageOpening* opening = ImageOpening::Current();
    if (!opening || !opening->CanOpenImages()) {
        Fail(AutomationErrors::NotAvailable,
             QStringLiteral("Images can be opened only in the Analysis mode."));
        return nullptr;
    }
    // This method only tests the flag; the caller sets it, and must do so before the opening
    // starts.
    if (m_openRunning) {
        Fail(AutomationErrors::NotAvailable, QStringLiteral("Another open request is still running."));
        return nullptr;
    }
    return opening;
}

void CCoSequenceImpl::FailOpen(const QString& what, const CString& reason)
{
    Fail(AutomationErrors::LoadFailed,
         reason.IsEmpty() ? QStringLiteral("%1 was not opened.").arg(what) : reason.toQString());
}

void CCoSequenceImpl::OpenSequence(const QString& sequencePath)
{
    BeginCall();
    if (!CheckReadablePath(sequencePath))
        return;
    // Cleaning makes the text comparison further down work: "/a/./b/../s" becomes "/a/s".
    const QString path = QDir::cleanPath(sequencePath);
    if (!CNorvalySqManager::IsSequence(CString(path))) {
        Fail(AutomationErrors::BadPath, QStringLiteral("\"%1\" is no image sequence.").arg(path));
        return;
    }
    ImageOpening* opening = OpeningForRequest();
    if (!opening)
        return;
    // Restores the flag on every way out, so a failed open does not block the next one.
    const QScopedValueRollback<bool> running(m_openRunning, true);
    const ImageOpening::CallerReport report(*opening);
    if (opening->OpenSequenceFile(CString(path)))
        return;
    // Opening a sequence that is open already does nothing, and is no failure.
    const ImageDocumentService* images = ImageDocumentService::Get();
    // The first frame's source path stands for the sequence file. It is made absolute and cleaned
    // as `path` was, because the two are compared as text.
    if (images && images->HasDocument() &&
        QDir::cleanPath(QFileInfo(images->GetFirstFrameSourcePath().toQString()).absoluteFilePath()) == path)
        return;
    FailOpen(QStringLiteral("The sequence \"%1\"").arg(path), report.GetReason());
}

void CCoSequenceImpl::OpenFrames(const QStringList& frameArray)
{
    BeginCall();
    if (frameArray.isEmpty()) {
        Fail(AutomationErrors::InvalidArgs, QStringLiteral("No image was given."));
        return;
    }
    // Requests are gathered first and opened together: if the second of three paths is bad, the
    // third is not looked at and the first has only been noted here.
    std::vector<ImageOpening::OpenRequest> requests;
    requests.reserve(std::size_t(frameArray.size()));
    for (const QString& element : frameArray) {
        ImageOpening::OpenRequest request = ImageOpening::OpenRequest::FromText(element);
        if (!CheckReadablePath(request.path.toQString()))
            return; // nothing of the list is opened
        request.path = CString(QDir::cleanPath(request.path.toQString()));
        requests.push_back(std::move(request));
    }
    ImageOpening* opening = OpeningForRequest();
    if (!opening)
        return;
    const QScopedValueRollback<bool> running(m_openRunning, true);
    const ImageOpening::CallerReport report(*opening);
    if (!opening->OpenRequestedFrames(requests))
        FailOpen(QStringLiteral("The images"), report.GetReason());
}

void CCoSequenceImpl::Clear()
{
    BeginCall();
    if (AutomationDocumentService* document = AutomationDocumentService::GetWithDocument())
        document->CloseWithoutPrompts();
}

int CCoSequenceImpl::Length()
{
    BeginCall();
    const AutomationDocumentService* document = AutomationDocumentService::GetWithDocument();
    // An absent document counts as length 0 and records no failure, unlike in ActiveFrame.
    return document ? document->GetFrameCount() : 0;
}

int CCoSequenceImpl::ActiveFrame()
{
    BeginCall();
    const AutomationDocumentService* document = AutomationDocumentService::GetWithDocument();
    if (!document) {
        Fail(AutomationErrors::NoDocument, AutomationDocumentService::NoDocumentText());
        // With a document -1 is also a valid answer, so the last error is what tells the two cases
        // apart.
        return -1;
    }
    return document->GetActiveFrame();
}

void CCoSequenceImpl::LoadFrameByIndex(int index)
{
    BeginCall();
    AutomationDocumentService* document = AutomationDocumentService::GetWithDocument();
    if (!document) {
        Fail(AutomationErrors::NoDocument, AutomationDocumentService::NoDocumentText());
        return;
    }
    const int count = document->GetFrameCount();
    // With 5 frames, 0 to 4 pass; with 0 frames every index is refused.
    if (index < 0 || index >= count) {
        Fail(AutomationErrors::IndexOutOfRange,
             QStringLiteral("Frame %1 is outside the sequence of %2 frames.").arg(index).arg(count));
        return;
    }
    if (!document->SelectFrame(index))
        Fail(AutomationErrors::LoadFailed,
             QStringLiteral("Frame %1 cannot be shown: it cannot be read, or the document is busy.")
                 .arg(index));
}

void CCoSequenceImpl::LoadFrameByPath(const QString& framePath)
{
    BeginCall();
    if (!CheckReadablePath(framePath))
        return;
    const QString path = QDir::cleanPath(framePath);
    AutomationDocumentService* document = AutomationDocumentService::GetWithDocument();
    if (document) {
        // A file that is already a frame is only selected. This comes before OpeningForRequest, so
        // the Analysis mode is not required for it.
        const int index = document->FindFrameByPath(CString(path));
        if (index >= 0) {
            if (!document->SelectFrame(index))
                Fail(AutomationErrors::LoadFailed,
                     QStringLiteral("Frame %1 cannot be shown now.").arg(index));
            // Returns after a failed selection as well, so the file is not added a second time.
            return;
        }
    }
    ImageOpening* opening = OpeningForRequest();
    if (!opening)
        return;
    const QScopedValueRollback<bool> running(m_openRunning, true);
    const ImageOpening::CallerReport report(*opening);
    CString reason;
    // The image is read before AddImage or OpenImageList is called, so an unreadable file reaches
    // neither.
    const CPreloadImagePtr image = ImageOpening::MakeReadableImage(path, reason);
    if (!image) {
        Fail(AutomationErrors::LoadFailed,
             reason.IsEmpty() ? QStringLiteral("\"%1\" is no image the program can read.").arg(path)
                              : QStringLiteral("\"%1\" cannot be read: %2").arg(path, reason.toQString()));
        return;
    }
    // An open document gets the image as an addition; without one the image is opened as a list of
    // one.
    const bool loaded = document ? document->AddImage(image) : opening->OpenImageList({image});
    // The opening's own reason is preferred; the fallback wording depends on which of the two ways
    // was taken.
    if (!loaded)
        Fail(AutomationErrors::LoadFailed,
             !report.GetReason().IsEmpty() ? report.GetReason().toQString()
             : document                    ? QStringLiteral("\"%1\" cannot join the open images.").arg(path)
                                           : QStringLiteral("\"%1\" cannot be opened.").arg(path));
}

bool CCoSequenceImpl::SupportFrameStorage()
{
    BeginCall();
    return false;
}

} // namespace tessaro
