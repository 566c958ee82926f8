// Saving of the thermal image document: the analysed-image file and the image files of the image
// library, each keeping the document's analysis collection with it.
#include "app/SystemLog.h"
#include "document/CCollection.h"
#include "document/DocCorrectParameterScope.h"
#include "document/ImageConnexions.h"
#include "document/PreviewPictureWindow.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/AtomicFile.h"
#include "platform/dravune/COStreamText.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/WinApp.h"
#include "platform/norvaly/CImageStreamInfo.h"
#include "platform/norvaly/CImageStreamWriter.h"
#include "platform/norvaly/CNorvaly.h"

#include <QBuffer>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QWidget>

namespace tessaro {

namespace {

// Shows a wait cursor for the scope's lifetime unless messages are silenced.
class SaveWaitCursor
{
public:
    SaveWaitCursor()
        : m_shown(!PESilent(0, 0) && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    {
        if (m_shown)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~SaveWaitCursor()
    {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }
    SaveWaitCursor(const SaveWaitCursor&) = delete;
    SaveWaitCursor& operator=(const SaveWaitCursor&) = delete;

private:
    bool m_shown;
};

// A save error goes to the event log, and to a message box unless messages are silenced.
void ReportSaveError(const CString& text)
{
    SystemLog::Instance().Error(text, CDateTime::GetUTCSystemTime());
    if (!PESilent(0, 0))
        PEMessageBox(text, PE_MB_OK | PE_MB_ICONERROR);
}

QByteArray CollectionRecord(ThermoDoc& document)
{
    COStreamText out;
    if (!document.GetCollection().SaveStream(out))
        throw CCustomException(document.GetCollection().GetLastError());
    return QByteArray(out.GetString().GetString());
}

} // namespace

QByteArray ThermoDoc::WriteDocumentStream()
{
    CThermo* thermo = GetThermo();
    if (!thermo || IsPlaceholderImage())
        throw CCustomException("There is no image to save.");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CImageStreamWriter writer(buffer);
    writer.WriteBlock(CImageStreamInfo::OriginalPathKey, GetImageSourceName().toQString().toUtf8());
    writer.WriteBlock(CImageStreamInfo::OriginalFileNameKey, thermo->GetFileName().toQString().toUtf8());
    writer.WriteNorvalyImage(*thermo);
    // One record per visual preview window, before the collection, which comes last.
    for (PreviewPictureWindow* window : FindPreviewPictureWindows(1)) {
        COStreamText out;
        window->Save(out);
        writer.WriteBlock(ImageConnexions::PreviewKey, QByteArray(out.GetString().GetString()));
    }
    writer.WriteBlock(ImageConnexions::CollectionKey, CollectionRecord(*this));
    return bytes;
}

bool ThermoDoc::OnSaveDocument(const CString& path)
{
    CThermo* thermo = GetThermo();
    if (!thermo || IsPlaceholderImage()) {
        // Nothing real is shown: writing an empty file and reporting success would lose nothing
        // visible but mislead the user.
        ReportSaveError(CString("There is no image to save."));
        return false;
    }
    SaveWaitCursor wait;
    const QString suffix = QFileInfo(path.toQString()).suffix();
    try {
        if (suffix.compare(CImageStreamInfo::GetImageStreamFileExt().toQString(), Qt::CaseInsensitive) == 0) {
            AtomicFile::WriteAll(path.toQString(), WriteDocumentStream(), AtomicFile::Folder::MustExist);
        } else {
            // The image keeps its analysis: inside our own image file, written with the image in
            // one go so that a failure leaves the old file whole; beside a TIFF.
            const QByteArray record = CollectionRecord(*this);
            const QByteArray preview = WriteVisualPreviewRecord();
            CString error;
            bool saved = false;
            {
                DocCorrectParameterScope scope(*thermo, *this);
                saved = CNorvaly::Save(*thermo, path, nullptr, error,
                                       ImageConnexions::FileBlocks(record, preview));
            }
            if (!saved)
                throw CCustomException(error);
            if (!CNorvaly::KeepsConnexions(path) &&
                !ImageConnexions::WriteFileConnexions(path, record, {}, error))
                throw CCustomException(error);
        }
    } catch (const CException& error) {
        ReportSaveError(error.GetErrorMessage());
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool ThermoDoc::SaveAs(const CString& path, bool addToRecentFiles, bool notifyWorkflow)
{
    if (!OnSaveDocument(path))
        return false;
    if (notifyWorkflow)
        if (ImageWorkflow* workflow = GetWorkflow())
            workflow->OnSavedAs(*this, path);
    if (addToRecentFiles)
        if (WinApp* app = WinApp::Current())
            app->AddToRecentFileList(path);
    return true;
}

} // namespace tessaro
